// The open state of every file number, carried across a hand-over in the
// session image: a versioned binary blob closed by a BLAKE2b
// checksum, so that a damaged blob is refused whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recman/open_file.h"

namespace recman {

struct SavedHandle {
  int file_number = 0;
  std::string location;
  std::int64_t file_id = 0;
  int mode = kOpenNormal;
  bool owner_accepted = true;
  Currency currency;
};

struct SavedSession {
  std::string directory;  // the set-directory path
  std::vector<SavedHandle> handles;
};

std::string EncodeSession(const SavedSession& session);

// False (session untouched) for a blob EncodeSession did not make.
bool DecodeSession(std::string_view blob, SavedSession* session);

}  // namespace recman
