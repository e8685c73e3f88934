/*
 * Builds the state in which invoice entry's tests start: a headless screen without waiting keys,
 * the field tables, the header screen current and one blank detail page. The helpers read and
 * write header fields through those tables, so the constructor has to build them first.
 */
#include "billing/entry_test_support.h"

#include <stdexcept>

#include "billing/entry_fields.h"
#include "frame/entry_field_tables.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"

namespace billing::testing {

EntryFixture::EntryFixture() {
  std::string error;
  if (!rt::InitHeadlessScreen("", "", error)) throw std::runtime_error(error);
  area.common.KeyEnter = "\r";
  area.common.KeyEscape = "\x1b";
  frame::MivoTail& tail = area.mivo;
  frame::BuildEntryScreenTables(tail);
  frame::FitHeaderJobFields(tail);
  frame::FitDetailColumns(tail);
  tail.CurrentScreen = kHeaderScreen;
  tail.ScreenPage[kDetailScreen] = 1;
  tail.ScreenPageCount[kDetailScreen] = 1;
  // The two header parts add up to 1200 bytes. The entry records below must have these lengths,
  // since fields are positions within them.
  tail.HeaderPartOneLength = 317;
  tail.HeaderPartTwoLength = 883;
  tail.LinePartLength = 89;
  tail.EntryRecord[1] = std::string(317, ' ');
  tail.EntryRecord[2] = std::string(883, ' ');
}

void EntryFixture::SetHeaderField(int field, const std::string& text) {
  SetFieldText(area.mivo, kHeaderScreen, field, 1, text);
}

std::string EntryFixture::HeaderField(int field) const {
  return FieldText(area.mivo, kHeaderScreen, field, 1);
}

// Walks until the first non-zero status, so end of file and an error both end the list.
std::vector<std::string> EntryFixture::Records(int file) {
  std::vector<std::string> found;
  frame::RecordWalk walk(f, file, 0);
  for (int16_t status = walk.First(recman::op::kGetFirst, ""); status == 0;
       status = walk.Next())
    found.push_back(walk.record());
  return found;
}

std::string EntryFixture::ScreenRow(int row) {
  std::string text;
  for (int c = 1; c <= 80; ++c) text += static_cast<char>(RtScreenFn(row, c, 0));
  return text;
}

}  // namespace billing::testing
