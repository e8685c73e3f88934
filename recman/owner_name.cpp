#include "recman/owner_name.h"

#include <sodium.h>

namespace recman {

namespace {

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::string_view OwnerNameInBuffer(std::string_view data_buffer) {
  const std::size_t end = data_buffer.find('\0');
  return end == std::string_view::npos ? data_buffer : data_buffer.substr(0, end);
}

std::string HashOwnerName(std::string_view name) {
  if (!SodiumReady()) return {};
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, name.data(), name.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

bool OwnerNameMatches(const std::string& hash, std::string_view name) {
  if (!SodiumReady() || hash.empty()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), name.data(), name.size()) == 0;
}

}  // namespace recman
