// The printers the print front end offers: the list and the definitions
// of HOBSCAN (name, output device, network server and queue) and the
// nineteen forms control strings of NIRVOSTE, turned into the bytes the
// print runs send. Both files are read through file number 30.
#pragma once

#include <string>
#include <vector>

#include "formslib/forms_area.h"

namespace forms {

inline constexpr int kPrinterListLimit = 50;

struct PrinterEntry {
  std::string name;  // without trailing blanks
  std::string code;  // 2
};

// The printers of HOBSCAN in key order, at most 50 (the records after the
// 50th are not read); empty when the file cannot be opened.
std::vector<PrinterEntry> LoadPrinterList(FormsCommon& area);

// The choice offered when no printer is defined.
inline const char kDefaultPrinterName[] = "DEFAULT PRINTER";
inline const std::string kDefaultPrinterCode = "\xFF\xFF";

// Sets PrinterPort, NetServer and PrinterControl(0) from the printer's
// HOBSCAN record (a missing record gives empty texts) and
// PrinterControl(1..19) from its NIRVOSTE record: each string's bytes, or
// "" when it does not parse. When NIRVOSTE cannot be opened the control
// strings keep their values. Safety rules on what the files hold: a port
// that is not one of the installation's printer ports (IsPrinterPort) is
// stored as "", and a server or queue that is not a network name
// (IsNetworkName) as "", so that neither ever reaches a path or a command.
// `status` is that of the last open.
void LoadPrinterDefinition(FormsCommon& area, const std::string& code, int16_t& status);

// True for a device name of the fixed port table ("LPT1" to "LPT3",
// "COM1", "COM2", "PRN", each with or without its ":", any case) that the
// installation settings map to an output.
bool IsPrinterPort(const std::string& port);

// True for a server or queue name: 1-16 letters, digits, ".", "_" and "-".
bool IsNetworkName(const std::string& name);

// Control strings: tokens separated by ","; a token is quoted text ('...'
// or "..."), "H" or "h" and hexadecimal pairs, or a decimal code 0-255.
// Errors: 1 "'" or 2 '"' after other characters of a token; 3 a decimal
// token with a non-digit; 4 a decimal token longer than 3 or above 255;
// 5 a hexadecimal token with a non-hex digit; 6 an odd number of hex
// digits; 7 a quoted token shorter than 3; 8 an empty token or a text
// that ends with ","; 9 a quoted token that does not end with its quote.
// On an error `bytes` holds what was parsed before it.
void ParseControlCodeList(const std::string& text, std::string& bytes, int& error);
// One token (emptied afterwards).
void ParseControlToken(std::string& token, std::string& bytes, int& error);
void ParseHexCodes(const std::string& digits, std::string& bytes, int& error);
void ParseDecimalCode(const std::string& digits, std::string& bytes, int& error);
// The character of two hexadecimal digits (upper case).
char HexPairToChar(const std::string& pair);

}  // namespace forms
