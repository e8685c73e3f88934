// Fields of fixed-length records, as the suite's files hold them: texts
// left-justified and blank-filled, 2-byte integers, 4-byte and 8-byte IEEE
// reals, all little-endian. Positions are 1-based, as the record layouts
// count them. A field that lies beyond the end of the record reads as
// blanks (texts) or 0 (numbers); writing grows the record with blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// `width` characters from `pos`, blank-padded when the record is shorter.
std::string GetText(std::string_view record, int pos, int width);
// `text` cut or blank-padded to `width`, written at `pos`.
void PutText(std::string& record, int pos, int width, std::string_view text);

// One byte, and a 2-byte unsigned word, as numbers (0-255, 0-65535).
int GetByte(std::string_view record, int pos);
void PutByte(std::string& record, int pos, uint8_t value);
int GetWord(std::string_view record, int pos);
void PutWord(std::string& record, int pos, uint16_t value);

int16_t GetInt16(std::string_view record, int pos);
void PutInt16(std::string& record, int pos, int16_t value);

float GetSingle(std::string_view record, int pos);
void PutSingle(std::string& record, int pos, float value);

// The 8-byte real at `pos`; eight blanks (a field never written) read as 0.
double GetReal(std::string_view record, int pos);
void PutReal(std::string& record, int pos, double value);

}  // namespace records
