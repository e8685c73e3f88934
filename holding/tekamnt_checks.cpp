// TEKAMNT's checks and look-ups: the job levels laid onto the job-number
// entries, the check of each entry type, the look-ups of jobs, levels and
// units, the single-character choices, and the input verification before
// an Add or a Change.
#include <algorithm>
#include <cstdlib>

#include "records/calendar_date.h"
#include "frame/common_functions.h"
#include "records/jobcost_files.h"
#include "records/record_fields.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "holding/tekamnt.h"

namespace holding {
namespace {

using namespace recman::op;
using recman::status::kEndOfFile;
using recman::status::kOk;

constexpr int kJobLevels = 5;
constexpr int kJobNumberWidth = 20;
constexpr int kDescriptionLength = 30;
// Look-up codes 1 to 5 are the job levels themselves, so the unit takes the next one.
constexpr int kUnitLookUp = 6;

// The column is held within 1 to 80, as the callers compute it from field-table positions and
// level lengths.
void Print(int row, int column, const std::string& text) {
  screen::ScreenEngine::PrintClipped(row, std::clamp(column, 1, 80), text);
}

}  // namespace

// Packs the levels in use onto consecutive entries and keeps the job number 20 characters wide in
// the image. With level lengths 6, 0, 4, 0, 0 and first entry 3, entry 3 gets 6 characters and
// entry 4 gets 4; entry 5 takes the remaining 10 as a display-only filler, and entries 6 and 7 get
// length 0. The level lengths may add up to 20 at most, or the filler's length would be negative.
void Tekamnt::ApplyJobLevels() {
  const int first_entry = selection->first_job_entry;
  int k = first_entry;
  int placed = 0;
  int last_placed = 0;
  longest_level = 0;
  for (int level = selection->first_job_level; level <= kJobLevels; ++level) {
    const int length = config.LevelLength[static_cast<size_t>(level)];
    // A level without a length uses up no entry, so k stands still and the next level moves up.
    if (length < 1) continue;
    FieldTableEntry& d = table[k];
    d.label = rt::Fit(config.LevelShortCaption[static_cast<size_t>(level)], static_cast<int>(d.label.size()));
    d.length = length;
    // The look-up goes by the level and not by the entry: in the example above entry 4 looks up
    // level 3.
    d.lookup_code = level;
    d.image_position = table[first_entry].image_position + placed;
    placed += length;
    longest_level = std::max(longest_level, length);
    last_placed = k;
    ++k;
  }
  bool box_moved = false;
  for (int slot = k; slot <= first_entry + 4; ++slot) {
    FieldTableEntry& d = table[slot];
    // The first unused entry carries the rest of the 20 characters, so the fields behind the job
    // number keep their places in the image and the record.
    d.length = slot == k ? kJobNumberWidth - placed : 0;
    d.label.clear();
    d.row = 5;
    d.label_column = last_placed > 0 ? table[last_placed].label_column : d.label_column;
    d.value_column = 79 - d.length;
    d.type = kText;
    d.group_code = kShownOnly;
    d.lookup_code = 0;
    d.image_position = table[first_entry].image_position + placed;
    for (GroupBox& b : table.boxes) {
      // A group box that ended on an unused entry is drawn back to the last used one; box_moved
      // lets this happen once.
      if (!box_moved && b.last == slot && last_placed > 0) {
        b.last = last_placed;
        box_moved = true;
      }
    }
  }
}

// Entries past the last one are left out, so a count of 3 is allowed near the end of the table.
// Normal colours are set again on return.
void Tekamnt::RedisplayEntries(int e, int count, bool in_error) {
  if (in_error) {
    RtSetColours(f.common.AltForegroundB, f.common.NormalForeground);
  } else {
    f.UseNormalColours();
  }
  for (int k = e; k < e + count && k <= LastEntry(); ++k) PrintEntry(k);
  f.UseNormalColours();
}

// Checks entry e and may rewrite its text in standard form. Types 1 to 4 pass unchecked. A date is
// three entries with the date type on the third, so the date check looks back at e - 2 and e - 1.
// On a bad date it sets error and moves current to the first of the three.
void Tekamnt::CheckFieldByType(int e) {
  error = false;
  const FieldTableEntry& d = table[e];
  if (d.type >= 1 && d.type <= 4) return;
  std::string text = Text(e);
  // The date shortcut: Enter on an empty month gives today's date (or, for
  // an optional date with the next-field key, leaves it empty).
  if (e + 2 <= LastEntry() && (table[e + 2].type == kDate || table[e + 2].type == kOptionalDate) &&
      current == e + 1 && records::GetText(image, d.image_position, 6) == std::string(6, ' ')) {
    const int next_field_key = screen::field_key::kNextField;
    if (last_key == f.common.KeyEnter) {
      records::PutText(image, d.image_position, 6, today);
      RedisplayEntries(e, 3, false);
      // The cursor goes past all three date entries, or to the last entry when the date ends the
      // table.
      current = std::min(e + 3, LastEntry());
      return;
    }
    if (table[e + 2].type == kOptionalDate && last_index == next_field_key) {
      current = std::min(e + 3, LastEntry());
      return;
    }
  }
  const bool blank = rt::IsBlank(text);
  // The first character decides: with a digit or blank there, the leading number is padded with
  // zeros, otherwise the whole entry becomes zeros. In two characters, 7 becomes 07, blank becomes
  // 00 and X1 becomes 00.
  const auto zero_fill = [&] {
    const char c0 = text[0];
    if (std::string(" 0123456789").find(c0) == std::string::npos) {
      text.assign(text.size(), '0');
    } else {
      text = frame::ZeroPadNumber(std::to_string(std::strtoll(text.c_str(), nullptr, 10)), d.length);
    }
    SetText(e, text);
    RedisplayEntries(e, 1, false);
  };
  // NormaliseKey works on f.KeyBuffer, so the text is lent to it there and the key is put back
  // afterwards.
  const auto normalise = [&] {
    const std::string key = f.KeyBuffer;
    f.KeyBuffer = text;
    f.NormaliseKey();
    SetText(e, f.KeyBuffer);
    f.KeyBuffer = key;
    RedisplayEntries(e, 1, false);
  };
  switch (d.type) {
    case kDate:
    case kOptionalDate: {
      // An optional date may be left out as a whole; with just one or two parts filled it is
      // checked like any other.
      if (d.type == kOptionalDate && blank && rt::IsBlank(Text(e - 1)) && rt::IsBlank(Text(e - 2))) return;
      if (!blank) zero_fill();
      // Moving backwards skips the calendar check, so the user can return to an earlier part and
      // correct it.
      if (direction == -1) return;
      const std::string date = records::GetText(Text(e - 2), 1, 2) + records::GetText(Text(e - 1), 1, 2) +
                               records::GetText(Text(e), 1, 2);
      if (!records::IsCalendarDate(date)) {
        error = true;
        f.PrepareWarning();
        current = e - 2;
      }
      return;
    }
    // Types 7 and 9 are converted even when blank, while 8 and 10 stay blank. Type 12 depends on
    // the entry before it: it is converted when that one is filled.
    case 7: zero_fill(); return;
    case 8: if (!blank) zero_fill(); return;
    case 9: normalise(); return;
    case 10: if (!blank) normalise(); return;
    case 12: if (!rt::IsBlank(Text(e - 1))) normalise(); return;
    default: return;
  }
}

// Runs the type checks over all data entries first, because they rewrite texts that the look-ups
// then use as keys. The first bad entry is reported and ends the check with current on it.
bool Tekamnt::VerifyInput() {
  error = false;
  f.MessageLineMode = 1;
  f.MessageText = "";
  f.MessageLine();
  RtSetColours(f.common.NormalForeground, f.common.NormalBackground);
  RtPrintAt(25, 1, "VERIFYING INPUT");
  f.UseNormalColours();
  // An earlier backward move would otherwise still switch off the date check.
  direction = 1;
  for (int e = FirstDataEntry(); e <= LastEntry(); ++e) {
    // Besides marking the entry, this keeps the today shortcut off, as that needs current to be e
    // + 1.
    current = e;
    CheckFieldByType(e);
    if (error) {
      ReportInvalidInput();
      return false;
    }
  }
  VerifyLookUps();
  return !error;
}

// Serves two callers. With verify off, the first failed look-up is reported and error stays set
// for VerifyInput. With verify on, every entry is looked up to show its description, and failures
// are forgotten at the end.
void Tekamnt::VerifyLookUps() {
  direction = 1;
  for (int e = FirstDataEntry(); e <= LastEntry(); ++e) {
    current = e;
    AfterFieldLookUp(e);
    if (!verify && error) {
      current = e;
      ReportInvalidInput();
      return;
    }
  }
  if (verify) error = false;
}

void Tekamnt::ReportInvalidInput() {
  const int e = current;
  const int count = e + 2 <= LastEntry() && table[e + 2].type == kDate ? 3 : 1;
  // The walk back passes entries with a group code, so the message names the entry that heads the
  // group, or at the latest the first data entry.
  int named = e;
  while (named > FirstDataEntry() && table[named].group_code != 0) --named;
  RedisplayEntries(named, count, true);
  f.MessageText = "Input Error - Invalid " + table[named].label;
  ShowMessageAndWait();
  RedisplayEntries(named, count, false);
  current = e;
}

// Looks up the entry just left, unless the user moved back out of it; then error is cleared, so a
// wrong code does not hold the cursor. A browse request is carried out in either case, and its
// flags are used up here.
void Tekamnt::AfterFieldLookUp(int e) {
  const bool browsing = browse_prior || browse_next;
  const auto& keys = f.common.FieldKeyTable;
  const bool moved_back = last_key == keys[14] || last_key == keys[13] || last_key == keys[11];
  // last_key is emptied after use, and an empty one must not count as a move back even if a slot
  // of the key table is empty too.
  if (!(moved_back && !browsing && !last_key.empty())) {
    if (table[e].lookup_code != 0) {
      LookUpByCode(e);
    } else if (browsing) {
      // Browsing was asked for on an entry that has nothing to look up.
      f.PrepareWarning();
    }
  } else {
    error = false;
  }
  if (browsing) {
    browse_prior = browse_next = false;
    position = 1;
  }
  if (!verify) last_key.clear();
}

// Codes 1 to 6 go to the job files and codes beyond 50 on either side of zero to the choice sets;
// with other codes the entry passes.
void Tekamnt::LookUpByCode(int e) {
  error = false;
  const int code = table[e].lookup_code;
  if (code == 1) return LookUpJob(e, true);
  if (code >= 2 && code <= 6) return LookUpJob(e, false);
  if (std::abs(code) > kChoiceCodeBase) CodeChoiceField(e);
}

void Tekamnt::LookUpJob(int e, bool job) {
  if (!job_files_open) return;
  const FieldTableEntry& d = table[e];
  const int code = d.lookup_code;
  // Level descriptions start two columns behind the longest level, so they line up whatever the
  // single lengths: with value column 20 and longest level 6 they start at 28.
  const int column = code == kUnitLookUp ? d.value_column + 3 : d.value_column + longest_level + 2;
  const bool browsing = browse_prior || browse_next;
  bool blank = false;
  if (!browsing && (rt::IsBlank(Text(e)) || clearing)) {
    f.UseNormalColours();
    Print(d.row, column, std::string(kDescriptionLength, ' '));
    blank = true;
  }
  // A blank level or unit is accepted without a read. A blank job number still goes to the file,
  // except while clearing or showing a record.
  if (blank && (!job || clearing || verify)) return;
  if (job) {
    LookUpReferenceCode(e, kJobFile, 0, 21, column);
  } else {
    // Codes 2 to 5 use keys 0 to 3 of the level file, and the unit uses key 4.
    LookUpReferenceCode(e, kLevelFile, static_cast<int16_t>(code == kUnitLookUp ? 4 : code - 2), 89, column);
  }
  // A failed look-up blanks the buffer, so that no earlier record's data is taken for this code.
  if (error) f.RecordBuffer(job ? kJobFile : kLevelFile).assign(f.RecordBuffer(job ? kJobFile : kLevelFile).size(), ' ');
}

// Reads the entry's code in another file and prints its description, or the neighbouring record
// when browsing. The current file, key and key number are saved at the top and put back at the
// end; a return in between would leave the kept file's key lost to the action loop.
void Tekamnt::LookUpReferenceCode(int e, int file, int16_t key_number, int description_position,
                                  int description_column) {
  error = false;
  const int kept_file = f.CurrentFile;
  const std::string kept_key = f.KeyBuffer;
  const int16_t kept_number = f.KeyNumber;
  f.UseNormalColours();
  f.CurrentFile = file;
  f.KeyNumber = key_number;
  f.KeyBuffer = Text(e);
  f.NormaliseKey();
  engine.browse_previous = browse_prior;
  engine.browse_next = browse_next;
  if (browse_prior || browse_next) {
    // From the record of the typed key when there is one, else from the
    // end of the file.
    const int16_t browse_op = f.RecordOp;
    const std::string key = f.KeyBuffer;
    // The exact read gives the browse its starting record. It may change the key and uses
    // RecordOp, so both are put back before the browse itself.
    f.RecordOp = kGetEqual;
    f.CallRecordManager();
    f.KeyBuffer = key;
    f.RecordOp = browse_op;
    if (f.RecordStatus != kOk) engine.SelectFallbackSearchOp();
    const std::string typed = rt::TrimRight(key);
    // A key of zeros alone counts as no starting point: backward takes the last record, forward
    // the first one above it.
    if (!typed.empty() && typed.find_first_not_of('0') == std::string::npos) {
      f.RecordOp = browse_prior ? kGetLast : kGetGreater;
    } else if (position > 1) {
      f.RecordOp = browse_prior ? kGetLessOrEqual : kGetGreaterOrEqual;
    }
  } else {
    f.RecordOp = kGetEqual;
  }
  f.CallRecordManager();
  const int16_t op = f.RecordOp;
  std::string description;
  // With these operations end of file means there is no record to show, so the description is left
  // blank and no error is raised.
  if (f.RecordStatus == kEndOfFile &&
      (op == kGetFirst || op == kGetLast || op == kGetLessOrEqual || op == kGetGreaterOrEqual)) {
    description = std::string(kDescriptionLength, ' ');
  } else {
    if (f.RecordStatus == kEndOfFile) {
      // Running off the end while stepping gets a second try with the engine's fallback operation.
      engine.SelectFallbackSearchOp();
      f.CallRecordManager();
    }
    if (f.RecordStatus == kOk) {
      description = records::GetText(f.RecordBuffer(file), description_position, kDescriptionLength);
    } else {
      description = key_not_found_text.substr(0, kDescriptionLength);
      error = true;
      current = e;
      f.PrepareWarning();
    }
  }
  engine.browse_previous = engine.browse_next = false;
  // The key now in the buffer goes into the entry, so after a browse it shows the record that was
  // reached.
  SetText(e, records::GetText(f.KeyBuffer, 1, table[e].length));
  PrintEntry(e);
  RtSetColours(f.common.AltForegroundA, f.common.NormalForeground);
  Print(table[e].row, description_column, description);
  f.CurrentFile = kept_file;
  f.KeyBuffer = kept_key;
  f.KeyNumber = kept_number;
  f.UseNormalColours();
}

// Checks the entry's character against its choice set, or steps through the set when browsing, and
// prints the matching caption behind it.
void Tekamnt::CodeChoiceField(int e) {
  const FieldTableEntry& d = table[e];
  // Code 51 or -51 means set 1; a number outside the sets leaves the entry alone.
  const int s = std::abs(d.lookup_code) - kChoiceCodeBase;
  if (s < 1 || s > kChoiceSets) return;
  const ChoiceSet& set = choices.set[static_cast<size_t>(s)];
  const int n = static_cast<int>(set.allowed.size());
  if (clearing) {
    const size_t width = set.captions.empty() ? 0 : set.captions[0].size();
    f.UseNormalColours();
    Print(d.row, d.value_column + 1, std::string(width, ' '));
    return;
  }
  char c = Text(e)[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const size_t at = set.allowed.find(c);
  // p counts from 1, and 0 stands for a character not in the set.
  int p = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  // Stepping wraps at both ends: in a set of 2, back from 1 gives 2 and on from 2 gives 1. From a
  // character not allowed, back gives the last and on gives the first.
  if (browse_prior && n > 0) p = p - 1 < 1 ? n : p - 1;
  if (browse_next && n > 0) p = p + 1 > n ? 1 : p + 1;
  std::string shown;
  if (p >= 1 && p <= n) {
    shown = std::string(1, set.allowed[static_cast<size_t>(p - 1)]);
    SetText(e, shown);
  } else {
    // Place n + 1 holds the caption for a refused character. Only the screen shows a blank; the
    // image keeps what was typed.
    p = n + 1;
    shown = " ";
    error = true;
  }
  f.UseNormalColours();
  Print(d.row, d.value_column, shown);
  // An empty set has no captions at all, so the index is checked and nothing is printed for it.
  const std::string caption =
      static_cast<size_t>(p - 1) < set.captions.size() ? set.captions[static_cast<size_t>(p - 1)] : "";
  RtSetColours(set.colour, f.common.NormalForeground);
  Print(d.row, d.value_column + 1, caption);
  f.UseNormalColours();
  if (error) {
    f.PrepareWarning();
    current = e;
  }
}

}  // namespace holding
