// libFuzzer entry: any bytes as a settings file. The reader either gives
// settings or an error naming the settings file; it never stops on its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto settings = rt::ParseSettings(text, "/fuzz", "/fuzz/suite.toml", error);
  if (!settings && error.rfind("Settings file /fuzz/suite.toml", 0) != 0) std::abort();
  return 0;
}
