/*
 * Moves field texts between the entry records and the screen. A screen and field number give one
 * index into the tail's parallel field tables, a screen and row number give the entry record, and
 * reading, replacing and showing a field all go through these two lookups. Callers must pass
 * numbers that the tables hold.
 */
#include "billing/entry_fields.h"

#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "records/record_fields.h"

namespace billing {
namespace {

size_t At(int screen, int field) { return static_cast<size_t>(frame::FieldIndex(screen, field)); }

}  // namespace

int SelectEntryRecord(const frame::MivoTail& tail, int screen, int row) {
  return screen + row + static_cast<int>(tail.ScreenRecordBase[static_cast<size_t>(screen)]);
}

int FieldLengthOf(const frame::MivoTail& tail, int screen, int field) {
  return static_cast<int>(tail.FieldLength[At(screen, field)]);
}

std::string FieldText(const frame::MivoTail& tail, int screen, int field, int row) {
  const size_t i = At(screen, field);
  return records::GetText(tail.EntryRecord[static_cast<size_t>(SelectEntryRecord(tail, screen, row))],
                          static_cast<int>(tail.FieldStart[i]), static_cast<int>(tail.FieldLength[i]));
}

void SetFieldText(frame::MivoTail& tail, int screen, int field, int row, const std::string& text) {
  const size_t i = At(screen, field);
  records::PutText(tail.EntryRecord[static_cast<size_t>(SelectEntryRecord(tail, screen, row))],
                   static_cast<int>(tail.FieldStart[i]), static_cast<int>(tail.FieldLength[i]), text);
}

// Replaces CursorRow, CursorColumn and MessageText, so a caller that still needs the old
// MessageText has to copy it first.
void PrintAt(frame::Frame& f, int row, int column, const std::string& text) {
  f.CursorRow = static_cast<int16_t>(row);
  f.CursorColumn = static_cast<int16_t>(column);
  f.MoveCursor();
  f.MessageText = text;
  f.ShowText();
}

void ShowFieldText(frame::Frame& f, int screen, int field, int row, ValuePair pair, bool full) {
  const frame::MivoTail& tail = f.area.mivo;
  const size_t i = At(screen, field);
  const int length = static_cast<int>(tail.FieldLength[i]);
  // A length of 10 with a FieldExtraB of 2 shows 8 characters. A negative result is taken as 0
  // below, because as a size_t it would become a huge count and show the whole field.
  const int shown = full ? length : length - static_cast<int>(tail.FieldExtraB[i]);
  f.ChosenColourA = pair.a;
  f.ChosenColourB = pair.b;
  f.UseChosenColours();
  PrintAt(f, static_cast<int>(tail.FieldRow[i] + static_cast<float>(row - 1)),
          static_cast<int>(tail.FieldValueCol[i]),
          FieldText(tail, screen, field, row).substr(0, static_cast<size_t>(shown > 0 ? shown : 0)));
}

}  // namespace billing
