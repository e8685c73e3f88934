// The engine's routines that reach beyond the screen: reference look-ups
// and browsing, the zoom window and record keys.
#include <algorithm>
#include <cmath>

#include "frame/common_functions.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "screenlib/screen_engine.h"
#include "screenlib/zoom_window.h"

namespace screen {
namespace {

using recman::op::kGetFirst;
using recman::op::kGetGreaterOrEqual;
using recman::op::kGetLast;
using recman::op::kGetLessOrEqual;
// Fifteen characters long; the look-up pads its result to at least 15, so a shorter
// description_length does not cut this text.
const char* const kNotFoundText = "** NOT FOUND **";

}  // namespace

// An empty text is not zeros: "000" gives true, "010" and "" give false.
bool OnlyZeros(std::string_view s) {
  return !s.empty() && s.find_first_not_of('0') == std::string_view::npos;
}

// A key of zeros gives no place to browse from, so previous takes the first record and next the
// last. With the cursor past position 1, the key's own value is the starting point. Otherwise op
// stands, such as the kGetNext that OnBrowse set.
int16_t SearchOp(std::string_view key, bool previous, bool next, int position, int16_t op) {
  if (OnlyZeros(key)) {
    if (previous) return kGetFirst;
    if (next) return kGetLast;
  } else if (position > 1) {
    if (previous) return kGetLessOrEqual;
    if (next) return kGetGreaterOrEqual;
  }
  return op;
}

// Wraps a browse that ran off the file: previous goes on from the last record, next from the
// first.
int16_t FallbackSearchOp(bool previous, bool next, int16_t op) {
  if (previous) return kGetLast;
  if (next) return kGetFirst;
  return op;
}

// Runs on arrival at a field and from OnBrowse. With an account in fields 3 and 4, arriving at 5
// makes FieldLeft 4, and field 3's type triggers the check; arriving at 4 does not, as the second
// part is still to be entered. A browse acts as if the cursor had already moved on, so it works
// from either part.
void ScreenEngine::AfterFieldCheck() {
  const bool browse = browse_previous || browse_next;
  if (browse) {
    browsing = true;
    browse_field = field;
    field = field + 1;
  }
  FieldLeft = field - 1;
  bool account = false;
  if (FieldLeft > 1 && FieldLeft <= FieldCount(screen)) {
    if (Field(screen, FieldLeft - 1).type == kAccountField ||
        (browsing && Field(screen, FieldLeft).type == kAccountField)) {
      program.CheckAccountField(*this);
      account = true;
    }
  }
  // Browsing has a meaning only on an account; on other fields it just warns.
  if (!account && browse) f.PrepareWarning();
  if (browse) {
    // The flags serve one browse only. Restoring field undoes both the step forward above and the
    // step back that a failed look-up makes.
    browse_previous = browse_next = false;
    browsing = false;
    position = 1;
    field = browse_field;
  }
}

// Works on FieldLeft, not field, and expects RecordOp to be set by the caller. An account's two
// parts are normalised separately and joined into one key.
void ScreenEngine::LookUpReferenceCode() {
  f.CurrentFile = reference_file;
  f.UseNormalColours();
  const FieldDefinition& d = Field(screen, FieldLeft);
  f.KeyBuffer = FieldText(screen, FieldLeft);
  f.NormaliseKey();
  // Kept so that the joined key can be split again: with 6 here, the second part starts at
  // character 7.
  const int first_length = static_cast<int>(f.KeyBuffer.size());
  const bool two_parts = d.type == kAccountField && FieldLeft + 1 <= FieldCount(screen);
  if (two_parts) {
    const std::string first = f.KeyBuffer;
    f.KeyBuffer = FieldText(screen, FieldLeft + 1);
    f.NormaliseKey();
    f.KeyBuffer = first + f.KeyBuffer;
  }
  const int key_length = static_cast<int>(f.KeyBuffer.size());
  SelectSearchOp();
  const bool browse = browse_previous || browse_next;
  lookup_made = false;
  lookup_found = false;
  // A zero key outside browsing means no code was entered: the description is blanked without a
  // search or a warning, and lookup_made stays false.
  if (!browse && OnlyZeros(f.KeyBuffer.substr(0, static_cast<size_t>(key_length)))) {
    lookup_description = std::string(static_cast<size_t>(description_length), ' ');
  } else {
    lookup_made = true;
    f.KeyNumber = 0;
    f.CallRecordManager();
    const int16_t op = f.RecordOp;
    // Only a plain step through the file wraps round, such as kGetNext to kGetFirst. The four
    // positioning operations are not retried, since their end of file is the final answer.
    if (f.RecordStatus == recman::status::kEndOfFile && browse && op != kGetFirst && op != kGetLast &&
        op != kGetLessOrEqual && op != kGetGreaterOrEqual) {
      SelectFallbackSearchOp();
      f.CallRecordManager();
    }
    if (f.RecordStatus == recman::status::kOk) {
      lookup_found = true;
      lookup_description =
          records::GetText(f.RecordBuffer(reference_file), description_position, description_length);
    } else {
      lookup_description = kNotFoundText;
      lookup_description.resize(
          static_cast<size_t>(std::max(description_length, 15)), ' ');
      // On arrival this sends the cursor back to the field just left, because EditFields goes on
      // with the changed field.
      field = field - 1;
      f.PrepareWarning();
    }
    // KeyBuffer is read back after the call, so that a browse puts the key it reached into the
    // fields. This also happens when nothing was found.
    const std::string key = records::GetText(f.KeyBuffer, 1, key_length);
    SetChosen(ValuePair::kNormal);
    f.UseChosenColours();
    SetFieldText(screen, FieldLeft, key.substr(0, static_cast<size_t>(first_length)));
    PrintClipped(d.row, d.value_column, FieldText(screen, FieldLeft));
    if (two_parts) {
      const FieldDefinition& e = Field(screen, FieldLeft + 1);
      SetFieldText(screen, FieldLeft + 1, records::GetText(key, first_length + 1, e.length));
      PrintClipped(e.row, e.value_column, FieldText(screen, FieldLeft + 1));
    }
  }
  if (!no_show) {
    f.UseHighlightColours();
    PrintClipped(d.row, d.value_column + description_offset, lookup_description);
  }
  // Suppresses the description for one look-up only, so it must be set again before each.
  no_show = false;
}

void ScreenEngine::SelectSearchOp() {
  f.RecordOp = SearchOp(f.KeyBuffer, browse_previous, browse_next, position, f.RecordOp);
}

void ScreenEngine::SelectFallbackSearchOp() {
  f.RecordOp = FallbackSearchOp(browse_previous, browse_next, f.RecordOp);
}

// A result longer than the field goes on into an account's second part;
// any other field takes the result's first characters.
bool ScreenEngine::ZoomField() {
  const FieldDefinition& d = Field(screen, field);
  const std::string name = program_name + frame::ZeroPadNumber(std::to_string(zoom_table), 3) +
                           frame::ZeroPadNumber(std::to_string(screen), 3) +
                           frame::ZeroPadNumber(std::to_string(field), 3);
  std::string result;
  std::string options;
  if (d.type == kAccountField) {
    const std::string& file = f.FileName(account_file);
    // The file name follows a one-byte length: a name of 8 characters gives "f", the byte 8, then
    // the name.
    options = "f" + std::string(1, static_cast<char>(file.size())) + file;
  }
  int16_t unused = 0;
  Zoom(name, FieldText(screen, field), result, options, unused);
  // Nothing has been changed yet, so OnZoom can simply show the field again.
  if (result.empty()) return false;
  TakeZoomResult(result);
  return true;
}

void ScreenEngine::TakeZoomResult(const std::string& result) {
  const FieldDefinition& d = Field(screen, field);
  SetFieldText(screen, field, result);
  if (d.type == kAccountField && static_cast<int>(result.size()) > d.length &&
      field + 1 <= FieldCount(screen)) {
    SetChosen(ValuePair::kNormal);
    f.UseChosenColours();
    PrintClipped(d.row, d.value_column, FieldText(screen, field));
    // With a first part of length 6, characters from the seventh on go here. Moving field lets
    // OnZoom continue after the whole account.
    field = field + 1;
    FieldLeft = field;
    SetFieldText(screen, field, result.substr(static_cast<size_t>(d.length)));
  }
}

// The first filled field from 2 on decides both key and KeyNumber; later ones are ignored. If all
// are blank, the key stays blank at field 2's length and 2 is returned.
int ScreenEngine::BuildKeyFromFields() {
  f.KeyBuffer = std::string(static_cast<size_t>(Field(1, 2).length), ' ');
  int key_field = 0;
  for (int n = 2; n <= FieldCount(1); ++n) {
    if (!rt::IsBlank(FieldText(1, n))) {
      key_field = n;
      break;
    }
  }
  if (key_field == 0) {
    f.KeyNumber = 0;
    return 2;
  }
  const FieldDefinition& d = Field(1, key_field);
  f.KeyNumber = static_cast<int16_t>(d.key_number);
  std::string value;
  const double number = FieldNumber(1, key_field);
  switch (d.type) {
    case kTextField:
    case kDateField:
      value = FieldString(1, key_field);
      break;
    case kIntegerField:
      // Numbers enter the key in binary form, not as typed; lround takes 2.5 to 3 and -2.5 to -3.
      records::PutInt16(value, 1, static_cast<int16_t>(std::lround(number)));
      break;
    case kSingleField:
      records::PutSingle(value, 1, static_cast<float>(number));
      break;
    default:
      records::PutReal(value, 1, number);
      break;
  }
  f.KeyBuffer = value;
  return key_field;
}

void ScreenEngine::NormaliseKeyField() {
  const FieldDefinition& d = Field(1, 2);
  f.KeyBuffer = FieldText(1, 2);
  f.NormaliseKey();
  // A key of zeros over the full length leaves the field's text as it was, though KeyBuffer keeps
  // the zeros.
  if (f.KeyBuffer == std::string(static_cast<size_t>(d.length), '0')) return;
  SetFieldText(1, 2, f.KeyBuffer);
  PrintClipped(d.row, d.value_column, FieldText(1, 2));
}

}  // namespace screen
