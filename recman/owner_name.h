// Owner names are secrets: the store keeps only a salted, slow hash of
// one (libsodium's crypto_pwhash_str with its interactive limits), and no
// routine here logs or returns the name itself.
#pragma once

#include <string>
#include <string_view>

namespace recman {

// The owner name an open's data buffer carries: its bytes up to the first
// zero byte (the whole buffer when it has none).
std::string_view OwnerNameInBuffer(std::string_view data_buffer);

// The hash to store for a name; empty when hashing failed (out of memory).
std::string HashOwnerName(std::string_view name);

// True when name is the one hash was made from.
bool OwnerNameMatches(const std::string& hash, std::string_view name);

}  // namespace recman
