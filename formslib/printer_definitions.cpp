#include "formslib/printer_definitions.h"

#include <algorithm>
#include <cctype>

#include "formslib/record_layer.h"
#include "records/forms_records.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace forms {
namespace {

constexpr int kPrinterFile = 30;

// The device names a printer definition may give; the installation's
// settings say which of them exist and where each one writes.
constexpr const char* kPortTable[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "PRN"};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

void CloseQuietly(FormsCommon& area) {
  int16_t ignored = 0;
  RmClose(area, kPrinterFile, ignored);
}

}  // namespace

std::vector<PrinterEntry> LoadPrinterList(FormsCommon& area) {
  std::vector<PrinterEntry> list;
  int16_t status = 0;
  RmOpen(area, kPrinterFile, 0, "HOBSCAN", "", status);
  if (status != 0) return list;
  RmGetFirst(area, kPrinterFile, kNoLock, status);
  while (status == 0 && list.size() < kPrinterListLimit) {
    const records::PrinterRecord p = records::Unpack(records::PrinterLayout(), area.RmData[kPrinterFile]);
    list.push_back({rt::TrimRight(p.name), p.code});
    RmGetNext(area, kPrinterFile, kNoLock, status);
  }
  CloseQuietly(area);
  return list;
}

bool IsPrinterPort(const std::string& port) {
  std::string name = port;
  if (name.ends_with(":")) name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto* end = std::end(kPortTable);
  if (std::find(std::begin(kPortTable), end, name) == end) return false;
  return rt::CurrentSettings().printer_ports.contains(name);
}

bool IsNetworkName(const std::string& name) { return rt::IsQueueName(name); }

void LoadPrinterDefinition(FormsCommon& area, const std::string& code, int16_t& status) {
  RmOpen(area, kPrinterFile, 0, "HOBSCAN", "", status);
  if (status != 0) return;
  int16_t read = 0;
  RmGetEqual(area, kPrinterFile, code, kNoLock, read);
  const records::PrinterRecord p = records::Unpack(records::PrinterLayout(), area.RmData[kPrinterFile]);
  const std::string port = rt::TrimRight(p.port);
  const std::string server = rt::TrimRight(p.server);
  const std::string queue = rt::TrimRight(p.queue);
  area.PrinterPort = IsPrinterPort(port) ? port : "";
  area.NetServer = IsNetworkName(server) ? server : "";
  area.PrinterControl[0] = IsNetworkName(queue) ? queue : "";
  CloseQuietly(area);

  RmOpen(area, kPrinterFile, 0, "NIRVOSTE", "", status);
  if (status != 0) return;
  RmGetEqual(area, kPrinterFile, code, kNoLock, read);
  for (size_t k = 1; k <= kControlStrings; ++k) area.PrinterControl[k].clear();
  if (read == 0) {
    const records::ControlStringRecord c =
        records::Unpack(records::ControlStringLayout(), area.RmData[kPrinterFile]);
    for (size_t k = 1; k <= kControlStrings; ++k) {
      std::string bytes;
      int error = 0;
      ParseControlCodeList(rt::TrimRight(c.strings[k]), bytes, error);
      if (error == 0) area.PrinterControl[k] = bytes;
    }
  }
  CloseQuietly(area);
}

void ParseControlCodeList(const std::string& text, std::string& bytes, int& error) {
  bytes.clear();
  error = 0;
  std::string token;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      token += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == ',') {
      ParseControlToken(token, bytes, error);
      if (error != 0) break;
    } else if (IsQuote(c)) {
      if (!token.empty()) {
        error = c == '\'' ? 1 : 2;
        break;
      }
      quote = c;
      token += c;
    } else {
      token += c;
    }
  }
  if (error == 0 && !token.empty()) ParseControlToken(token, bytes, error);
  if (text.ends_with(",")) error = 8;
}

void ParseControlToken(std::string& token, std::string& bytes, int& error) {
  error = 0;
  if (token.empty()) {
    error = 8;
  } else if (IsQuote(token.front())) {
    if (token.size() < 3) {
      error = 7;
    } else if (token.back() != token.front()) {
      error = 9;
    } else {
      bytes += token.substr(1, token.size() - 2);
    }
  } else if (token.front() == 'H' || token.front() == 'h') {
    ParseHexCodes(token.substr(1), bytes, error);
  } else {
    ParseDecimalCode(token, bytes, error);
  }
  token.clear();
}

void ParseHexCodes(const std::string& digits, std::string& bytes, int& error) {
  std::string upper = digits;
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  error = 0;
  if (!std::all_of(upper.begin(), upper.end(), IsHexDigit)) {
    error = 5;
  } else if (upper.size() % 2 != 0) {
    error = 6;
  } else {
    for (size_t i = 0; i < upper.size(); i += 2) bytes += HexPairToChar(upper.substr(i, 2));
  }
}

void ParseDecimalCode(const std::string& digits, std::string& bytes, int& error) {
  error = 0;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    error = 3;
  } else if (digits.size() > 3 || std::stoi(digits) > 255) {
    error = 4;
  } else {
    bytes += static_cast<char>(std::stoi(digits));
  }
}

char HexPairToChar(const std::string& pair) {
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  return static_cast<char>(16 * value(pair[0]) + value(pair[1]));
}

}  // namespace forms
