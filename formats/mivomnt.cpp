// MIVOMNT's body: start-up, the main loop and the actions on the action bar.
#include "formats/mivomnt.h"

#include <cmath>
#include <functional>

#include "frame/program_forms.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "screenlib/status_text.h"

namespace formats {
namespace {

using recman::op::kAbortTransaction;
using recman::op::kBeginTransaction;
using recman::op::kDelete;
using recman::op::kEndTransaction;
using recman::op::kGetEqual;
using recman::op::kGetFirst;
using recman::op::kGetGreaterOrEqual;
using recman::op::kGetLast;
using recman::op::kGetNext;
using recman::op::kGetPrevious;
using recman::op::kInsert;
using recman::op::kUpdate;
using recman::status::kConflict;
using recman::status::kDuplicateKey;
using recman::status::kEndOfFile;
using recman::status::kOk;

const char* const kRecordNotFound = "RECORD NOT FOUND";
const char* const kNoKeyGiven = "NO KEY GIVEN";


// The screen fields of a format, each with the member of the records it
// stands for: texts (with their offset in a two-part account) and numbers.
struct FormatFields {
  records::BillingFormatHeader& h;
  records::BillingFormatDetail& d;

  void Visit(const std::function<void(int s, int n, std::string& text, int offset)>& text,
             const std::function<void(int s, int n, double& number)>& number) {
    text(1, 2, h.billing_key, 0);
    text(1, 3, h.description, 0);
    text(1, 4, h.load_original, 0);
    text(1, 5, h.load_change_orders, 0);
    text(1, 6, h.accumulate_detail, 0);
    int n = 1;
    for (int row = 1; row <= records::kVariableRows; ++row) {
      records::VariableRow& v = h.rows[static_cast<size_t>(row)];
      text(2, n++, v.name, 0);
      text(2, n++, v.contract_name, 0);
      text(2, n++, v.change_name, 0);
      if (row >= 16) {
        number(2, n++, v.actual);
        number(2, n++, v.change_order);
      }
    }
    for (int line = 1; line <= records::kFormulaLines; ++line) {
      records::FormulaLine& l = d.lines[static_cast<size_t>(line)];
      const int base = 8 * (line - 1);
      text(3, base + 1, l.description, 0);
      text(3, base + 2, l.formula, 0);
      text(3, base + 3, l.undr, 0);
      text(3, base + 4, l.jc, 0);
      text(3, base + 5, l.debit_account, 0);
      text(3, base + 6, l.debit_account, 4);
      text(3, base + 7, l.credit_account, 0);
      text(3, base + 8, l.credit_account, 4);
    }
  }
};

}  // namespace

BillingFormatProgram::BillingFormatProgram(frame::Frame& frame) : f(frame), engine(frame, *this) {
  header_buffer = std::string(records::kFormatHeaderLength, ' ');
  detail_buffer = std::string(records::kFormatDetailLength, ' ');
}

void BillingFormatProgram::UnpackFormatRecords() {
  DetailCall(kGetEqual);
  shown_has_detail = f.RecordStatus == kOk;
  detail_buffer = shown_has_detail ? rt::Fit(f.RecordBuffer(kDetailFile), records::kFormatDetailLength)
                                   : std::string(records::kFormatDetailLength, ' ');
  records::BillingFormatHeader h = records::UnpackFormatHeader(header_buffer);
  records::BillingFormatDetail d = records::UnpackFormatDetail(detail_buffer);
  FormatFields{h, d}.Visit(
      [&](int s, int n, std::string& text, int offset) {
        engine.FieldString(s, n) =
            records::GetText(text, offset + 1, engine.Field(s, n).length);
        engine.FormatFieldForDisplay(s, n);
      },
      [&](int s, int n, double& number) {
        engine.FieldNumber(s, n) = number;
        engine.FormatFieldForDisplay(s, n);
      });
}

void BillingFormatProgram::PackFormatRecords() {
  records::BillingFormatHeader h;
  records::BillingFormatDetail d;
  FormatFields{h, d}.Visit(
      [&](int s, int n, std::string& text, int offset) {
        records::PutText(text, offset + 1, engine.Field(s, n).length,
                       engine.FieldString(s, n));
      },
      [&](int s, int n, double& number) { number = engine.FieldNumber(s, n); });
  d.billing_key = h.billing_key;
  header_buffer = records::PackFormatHeader(h);
  detail_buffer = records::PackFormatDetail(d);
}

void BillingFormatProgram::Request(int file, int16_t op) {
  f.CurrentFile = file;
  f.RecordOp = op;
  f.CallRecordManager();
}

// The detail record is read and written under its own key, so that the
// key that Next and Prior follow (the header's key path) stays as it was.
void BillingFormatProgram::DetailCall(int16_t op) {
  const std::string key = f.KeyBuffer;
  const int16_t number = f.KeyNumber;
  f.KeyBuffer = header_buffer.substr(0, 2);
  f.KeyNumber = 0;
  Request(kDetailFile, op);
  f.KeyBuffer = key;
  f.KeyNumber = number;
}

bool BillingFormatProgram::WriteFailed() const { return f.RecordStatus != kOk || f.UpdateConflictMet; }

void BillingFormatProgram::AbortWrite(int status) {
  const int16_t op = f.RecordOp;
  Request(kHeaderFile, kAbortTransaction);
  f.RecordOp = op;
  f.MessageText = screen::RecordManagerStatusText(status);
}

std::string BillingFormatProgram::FieldLabel(int n) const {
  std::string label = engine.Field(1, n).label;
  const size_t end = label.find_last_not_of(' ');
  label.erase(end == std::string::npos ? 1 : end + 1);
  return label;
}

void BillingFormatProgram::ShowRecord() {
  header_buffer = rt::Fit(f.RecordBuffer(kHeaderFile), records::kFormatHeaderLength);
  UnpackFormatRecords();
  shown_key = header_buffer.substr(0, 2);
  engine.screen = 1;
  engine.ShowAllFields(1);
}

void BillingFormatProgram::Inquire() {
  shown_key.clear();
  key_field = engine.BuildKeyFromFields();
  if (f.KeyNumber == screen::kNoKey) {
    f.MessageText = kNoKeyGiven;
    return;
  }
  const std::string search = f.KeyBuffer;
  Request(kHeaderFile, kGetGreaterOrEqual);
  if (f.RecordStatus != kOk && f.RecordStatus != kEndOfFile) {
    f.MessageText = screen::RecordManagerStatusText(f.RecordStatus);
    return;
  }
  if (f.RecordStatus == kEndOfFile) {
    f.MessageText = kRecordNotFound;
    return;
  }
  const size_t n = rt::TrimRight(search).size();
  if (search.compare(0, n, f.KeyBuffer, 0, n) != 0) {
    f.MessageText = kRecordNotFound;
    return;
  }
  ShowRecord();
}

void BillingFormatProgram::Add() {
  f.RunAttempt([this] { AddAttempt(); });
}

void BillingFormatProgram::AddAttempt() {
  PackFormatRecords();
  if (engine.Field(1, 2).type == screen::kTextField && rt::IsBlank(engine.FieldString(1, 2))) {
    f.MessageText = "BAD " + engine.Field(1, 2).label;
    return;
  }
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  f.KeyNumber = 0;
  Request(kHeaderFile, kBeginTransaction);
  f.RecordBuffer(kHeaderFile) = header_buffer;
  Request(kHeaderFile, kInsert);
  if (WriteFailed()) return AbortWrite(f.UpdateConflictMet ? kConflict : f.RecordStatus);
  f.RecordBuffer(kDetailFile) = detail_buffer;
  DetailCall(kInsert);
  if (f.RecordStatus == kDuplicateKey) {
    // A detail left without its header by an older failure: this format's
    // detail takes its place.
    DetailCall(kGetEqual);
    if (f.RecordStatus == kOk) {
      f.RecordBuffer(kDetailFile) = detail_buffer;
      DetailCall(kUpdate);
    }
  }
  if (WriteFailed()) return AbortWrite(f.UpdateConflictMet ? kConflict : f.RecordStatus);
  Request(kHeaderFile, kEndTransaction);
  shown_key = header_buffer.substr(0, 2);
  shown_has_detail = true;
}

void BillingFormatProgram::Change() {
  f.RunAttempt([this] { ChangeAttempt(); });
}

void BillingFormatProgram::ChangeAttempt() {
  if (shown_key.empty()) {
    f.MessageText = kRecordNotFound;
    return;
  }
  PackFormatRecords();
  Request(kHeaderFile, kBeginTransaction);
  f.RecordBuffer(kHeaderFile) = header_buffer;
  Request(kHeaderFile, kUpdate);
  if (WriteFailed()) return AbortWrite(f.UpdateConflictMet ? kConflict : f.RecordStatus);
  DetailCall(kGetEqual);
  const bool has_detail = f.RecordStatus == kOk;
  f.RecordBuffer(kDetailFile) = detail_buffer;
  DetailCall(has_detail ? kUpdate : kInsert);
  if (WriteFailed()) return AbortWrite(f.UpdateConflictMet ? kConflict : f.RecordStatus);
  Request(kHeaderFile, kEndTransaction);
  shown_has_detail = true;
}

void BillingFormatProgram::Delete() {
  f.RunAttempt([this] { DeleteAttempt(); });
}

void BillingFormatProgram::DeleteAttempt() {
  if (shown_key.empty() || engine.FieldText(1, 2) != shown_key) {
    f.MessageText = kRecordNotFound;
    return;
  }
  Request(kHeaderFile, kBeginTransaction);
  Request(kHeaderFile, kDelete);
  if (WriteFailed()) return AbortWrite(f.UpdateConflictMet ? kConflict : f.RecordStatus);
  DetailCall(kGetEqual);
  if (f.RecordStatus == kOk) {
    DetailCall(kDelete);
    if (WriteFailed()) return AbortWrite(f.UpdateConflictMet ? kConflict : f.RecordStatus);
  }
  Request(kHeaderFile, kEndTransaction);
  shown_key.clear();
  shown_has_detail = false;
}

void BillingFormatProgram::Browse(char action) {
  f.KeyBuffer = engine.KeptKeyText;
  f.KeyNumber = engine.KeptKeyNumber;
  if (rt::IsBlank(f.KeyBuffer)) {
    f.MessageText = kNoKeyGiven;
    return;
  }
  Request(kHeaderFile, action == 'N' ? kGetNext : kGetPrevious);
  if (f.RecordStatus == kOk) return ShowRecord();
  shown_key.clear();
  if (f.RecordStatus == kEndOfFile) {
    f.MessageText = std::string(action == 'N' ? "   END OF KEY - '" : "   START OF KEY - '") +
                    FieldLabel(key_field) + "'";
    return;
  }
  f.MessageText = screen::RecordManagerStatusText(f.RecordStatus);
}

void BillingFormatProgram::FirstOrLast(char action) {
  f.KeyBuffer = engine.KeptKeyText;
  f.KeyNumber = engine.KeptKeyNumber;
  if (rt::IsBlank(f.KeyBuffer)) key_field = engine.BuildKeyFromFields();
  if (f.KeyNumber == screen::kNoKey) {
    f.MessageText = kNoKeyGiven;
    return;
  }
  Request(kHeaderFile, action == 'L' ? kGetLast : kGetFirst);
  if (f.RecordStatus == kOk) return ShowRecord();
  shown_key.clear();
  f.MessageText = screen::RecordManagerStatusText(f.RecordStatus);
}

void BillingFormatProgram::ShowMessage() {
  const std::string message = f.MessageText;
  f.CursorRow = 25;
  f.CursorColumn = 1;
  f.MoveCursor();
  f.ShowText();
  f.MessageText = f.BlanksToLineEnd();
  f.ShowText();
  const double length = static_cast<double>(message.size());
  const int column = static_cast<int>(std::nearbyint(length + (53 - length) / 2 + 1));
  screen::ScreenEngine::PrintClipped(25, column,
                                     "Press <ENTER> to continue ." +
                                         f.common.FieldKeyTable[screen::field_key::kFieldEchoText]);
  f.PrepareWarning();
  do {
    f.GetPromptKey();
  } while (f.KeyAnswer != f.common.KeyEnter);
  f.CursorRow = 25;
  f.CursorColumn = 1;
  f.MoveCursor();
  f.MessageText = f.BlanksToLineEnd();
  f.ShowText();
}

void BillingFormatProgram::BillingFormatMain() {
  screen::ScreenEngine& e = engine;
  for (;;) {
    program_paint:
    PaintScreen(e);
    if (e.repaint) {
      e.repaint = false;
      e.ShowAllFields(e.screen);
    }
    for (;;) {
      e.MarkKeyFields();
      e.KeptKeyNumber = f.KeyNumber;
      e.KeptKeyText = f.KeyBuffer;
      e.EditFields();
      if (e.repaint) goto program_paint;
      const char action = e.Text(1)[0];
      f.MessageLineMode = 1;
      f.MessageText = "";
      f.MessageLine();
      if (e.last_key == f.common.KeyEscape) f.TransferControl();
      e.LoadFieldValues();
      const int from_screen = e.screen;
      if (f.UserIsReadOnly() && (action == 'A' || action == 'C' || action == 'D')) {
        f.AccessDenied();
        e.screen = 1;
      } else {
        f.CurrentFile = kHeaderFile;
        f.MessageText = "";
        f.Trapped(10, [&] {
          switch (action) {
            case 'I': Inquire(); break;
            case 'A': Add(); break;
            case 'C':
              Change();
              f.KeyNumber = e.KeptKeyNumber;
              f.KeyBuffer = e.KeptKeyText;
              break;
            case 'D':
              Delete();
              f.KeyNumber = e.KeptKeyNumber;
              f.KeyBuffer = e.KeptKeyText;
              break;
            case 'N':
            case 'P': Browse(action); break;
            case 'F':
            case 'L': FirstOrLast(action); break;
            default: f.MessageText = "INVALID ACTION CODE"; break;
          }
        });
        if (!f.MessageText.empty()) ShowMessage();
        e.screen = 1;
      }
      // An action processed from screen 2 or 3 comes back to screen 1
      // painted afresh.
      if (from_screen != 1) {
        e.repaint = true;
        goto program_paint;
      }
    }
  }
}

void RunMivomnt() {
  frame::JobCostArea area;
  frame::Frame f(area, frame::MivomntForm());
  f.ProgramStart();
  BillingFormatProgram p(f);
  f.Trapped(1, [&] { p.SetUpScreens(); });
  const struct {
    int number;
    const char* name;
    int length;
  } files[] = {{kHeaderFile, "MIVOBIL1", records::kFormatHeaderLength},
               {kDetailFile, "MIVOBIL2", records::kFormatDetailLength}};
  for (const auto& file : files) {
    f.OpenFile(file.number, file.name, -1, file.length);
    f.RecordBuffer(file.number) = std::string(static_cast<size_t>(file.length), ' ');
  }
  f.CurrentFile = kHeaderFile;
  p.engine.screen = 1;
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  p.BillingFormatMain();
}

}  // namespace formats
