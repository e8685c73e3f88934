// MIVOIVP1's print and reprint, MIVOIVP2's detail pages and MIVOIVP3's
// viewer.
#include "printrun/print_runs.h"

#include <algorithm>
#include <cstdlib>

#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/print_engine.h"
#include "recman/status_codes.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "records/printed_list.h"
#include "records/record_fields.h"
#include "runtime/random_file.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "screenlib/message_box.h"

namespace printrun {
namespace {

const char kFrontEnd[] = "MIVOIVPT.EXE";
const char kViewer[] = "MIVOIVP3.EXE";
namespace status = recman::status;
// The run-time error of a device the viewer has no file for.
constexpr int kCaseElseExpected = 39;

const records::Field& HeaderField(std::string_view name) { return *records::InvoiceHeaderLayout().Find(name); }

std::string& Master(forms::FormsCommon& a) { return a.RmData[static_cast<size_t>(a.MasterFile)]; }

std::string HeaderText(forms::FormsCommon& a, std::string_view name) {
  const records::Field& f = HeaderField(name);
  return records::GetText(Master(a), f.pos, f.width);
}

std::string StatusNumber(int16_t status) { return "  Btrieve error number " + std::to_string(status) + "~"; }

std::string AfterPrinting(const forms::FormsCommon& a) { return a.OutputDevice == kPrinter ? kFrontEnd : kViewer; }

int16_t PostAsLetter(const forms::FormsCommon& a) { return a.PostTransAs.empty() ? ' ' : a.PostTransAs[0]; }

std::string Mark(const forms::FormsCommon& a) { return a.OutputDevice == kScreen ? "S" : "P"; }

// An invoice's pages count as printed once the channel has taken them.
int Printed(PrintEngine& e, int error) { return error != 0 ? error : e.channel.Flush(); }

// One run's output, list and form files, and the end steps every way out
// of the run takes.
class Run {
 public:
  Run(forms::FormsCommon& area, bool summary) : e(area, summary), a(area) {}

  PrintEngine e;
  forms::FormsCommon& a;
  bool list_open = false;

  // The network printer, the output channel and the start string; "" or
  // the program to hand control to when the run cannot start.
  std::string OpenOutput() {
    int16_t status = 0;
    CheckNetworkPrinter(a, status);
    if (status != 0) {
      screen::ErrorBox("Your network printer is not responding~");
      return kFrontEnd;
    }
    if (const int error = e.channel.Open(a)) return OutputError(error);
    if (const int error = SendControl(e, 1)) return OutputError(error);
    return "";
  }

  // The error trap of an output error.
  std::string OutputError(int error) {
    // A disk output the user may not write (or something other than a file
    // in its place) is no printer's fault.
    const bool refused = error == rt::kErrPermission && a.OutputDevice != kPrinter;
    screen::ErrorBox(error == rt::kErrPathNotFound ? "Output path not found.~"
                     : refused ? "Output file access denied.~~Please check the output file and try again.~"
                               : "The printer has indicated an error condition.~~Please check output device and try again.~");
    e.channel.Close();
    int16_t status = 0;
    CloseFormFiles(e, status);
    CloseList();
    CancelNetworkPrinter(a);
    return kFrontEnd;
  }

  int OpenList() {
    // The list path comes with the hand-over: only the user's own list is
    // written, never another file it might name.
    if (!forms::IsPrintedListPath(a.PrintListPath)) return rt::kErrPermission;
    const int error = RtOpenRandom(kPrintListFile, a.PrintListPath, records::kPrintedListRecordLength);
    list_open = error == 0;
    return error;
  }
  void CloseList() {
    if (list_open) RtCloseRandom(kPrintListFile);
    list_open = false;
  }

  records::PrintedListHead ReadHead() {
    std::string record;
    RtGetRecord(kPrintListFile, 1, record);
    return records::Unpack(records::PrintedListHeadLayout(), record);
  }
  int WriteHead(int count, const std::string& post_as) {
    return RtPutRecord(kPrintListFile, 1,
                       records::Pack(records::PrintedListHeadLayout(),
                                     {static_cast<int16_t>(count), post_as}));
  }
  records::PrintedListEntry ReadEntry(long n) {
    std::string record;
    RtGetRecord(kPrintListFile, n, record);
    return records::Unpack(records::PrintedListEntryLayout(), record);
  }
  int WriteEntry(long n, const records::PrintedListEntry& entry) {
    return RtPutRecord(kPrintListFile, n, records::Pack(records::PrintedListEntryLayout(), entry));
  }

  bool OpenFiles() {
    int16_t status = 0;
    OpenFormFiles(e, status);
    if (status == 0) return true;
    e.channel.Close();
    CloseList();
    CancelNetworkPrinter(a);
    return false;
  }

  // The end string, the form's files, the list, the channel and the
  // network redirection.
  int End() {
    int error = SendControl(e, 2);
    int16_t status = 0;
    CloseFormFiles(e, status);
    CloseList();
    const int closed = e.channel.Close();
    CancelNetworkPrinter(a);
    return error != 0 ? error : closed;
  }
};

bool HeldByAnotherUser(int16_t s) { return s == status::kRecordInUse || s == status::kFileInUse; }

// How the walk over the headers goes on.
enum class Walk { kRead, kEnd, kInUse, kFailed };

// Reads the next header of the walk with a lock. A read that fails for
// another reason than the end of the file or a header in use by another
// user gives its message in `message`.
Walk ReadHeader(forms::FormsCommon& a, bool first, std::string& message) {
  int16_t status = 0;
  if (first) {
    forms::RmSetKey(a, a.MasterFile, 0);
    forms::RmGetFirst(a, a.MasterFile, kNoWaitLock, status);
  } else {
    forms::RmGetNext(a, a.MasterFile, kNoWaitLock, status);
  }
  if (status == 0) return Walk::kRead;
  if (status == status::kEndOfFile) return Walk::kEnd;
  if (HeldByAnotherUser(status)) return Walk::kInUse;
  message = "Unable to read the next invoice file record~~" + StatusNumber(status);
  return Walk::kFailed;
}

// Whether the current header is due: not held back, selected when only
// the selected are printed, dated by the billing date.
bool Selected(forms::FormsCommon& a) {
  const std::string status = HeaderText(a, "status");
  if (a.PrintWhich.find("SELECTED") != std::string::npos && status[0] != 'S') return false;
  if (status[0] == 'H') return false;
  return DueByBillingDate(HeaderText(a, "invoice_date"), a.BillingDateKey);
}

void Abort(forms::FormsCommon& a) {
  int16_t status = 0;
  forms::RmAbortTransaction(a, status);
}

// Opens the transaction of the next invoice; "" or the message of why it
// could not.
std::string Begin(forms::FormsCommon& a) {
  // Another user's transaction that kept the store past the store's wait
  // (85) is waited for as a lock is.
  const rt::Settings& settings = rt::CurrentSettings();
  int16_t status = 0;
  for (int t = 0;; ++t) {
    forms::RmBeginTransaction(a, status);
    if (!HeldByAnotherUser(status) || t >= settings.lock_retry_limit) break;
    RtAwaitLockHolder(settings.lock_delay_count);
  }
  return status == 0 ? "" : "Unable to begin storing the next invoice~~" + StatusNumber(status);
}

// What became of the invoice at hand.
struct Given {
  bool listed = false;
  int output_error = 0;  // its page failed: the run ends through the error trap
  std::string message;   // a record-manager failure ended the run
};

// Gives the invoice at hand (the master file's current record, locked,
// inside the transaction `Begin` opened) its number, prints its summary
// page and writes its list entry `entry_record`, then ends the
// transaction: the number, the header, "R9" and the entry are given
// together or not at all. When `numbering`, the number comes from "R9",
// else it is `number` as it comes. `former` is the entry a reprint
// rewrites, put back when the transaction cannot end.
Given GiveAndPrint(Run& r, bool numbering, std::string number, const std::string& position,
                   long entry_record, const std::string& former) {
  forms::FormsCommon& a = r.a;
  const std::string next_before = a.NextInvoiceNo;
  // Undoes the invoice and lets go of its header: another user's
  // transaction may be waiting for it while this run shows its message.
  auto undone = [&](Given given) {
    Abort(a);
    int16_t unlocked = 0;
    forms::RmUnlock(a, a.MasterFile, unlocked);
    a.NextInvoiceNo = next_before;
    return given;
  };
  if (numbering) {
    // "R9" held by another user is tried again after the installation's
    // lock delay, up to its retry limit. The holder may be waiting to write
    // it, and another user's transaction for the header, so this run lets
    // go of both meanwhile and reads the header again in a new
    // transaction.
    const rt::Settings& settings = rt::CurrentSettings();
    std::string message;
    bool held_elsewhere = false;
    for (int t = 0;; ++t) {
      message = TakeNextInvoiceNumber(a, number, held_elsewhere);
      if (!held_elsewhere || t >= settings.lock_retry_limit) break;
      Abort(a);
      int16_t status = 0;
      forms::RmUnlock(a, a.MasterFile, status);
      RtAwaitLockHolder(settings.lock_delay_count);
      if (const std::string begun = Begin(a); !begun.empty()) return undone({false, 0, begun});
      forms::RmGetDirect(a, a.MasterFile, position, kNoWaitLock, status);
      if (status != 0) return undone({false, 0, "INVOICES IN USE BY ANOTHER USER~"});
    }
    if (!message.empty()) return undone({false, 0, message});
  }
  const records::Field& invoice_number = HeaderField("invoice_number");
  records::PutText(Master(a), invoice_number.pos, invoice_number.width, number);
  int16_t status = 0;
  forms::RmUpdate(a, a.MasterFile, status);
  if (status != 0)
    return undone({false, 0, "Unable to store the invoice number " + number + " in the invoice file record~~" +
                                 StatusNumber(status)});
  BuildSummarySystemRecord(r.e, 1);
  if (const int error = Printed(r.e, PrintInvoiceSummary(r.e))) return undone({false, error, ""});
  if (const int error = r.WriteEntry(entry_record, {number, position, Mark(a)})) return undone({false, error, ""});
  forms::RmEndTransaction(a, status);
  if (status != 0) {
    if (!former.empty()) RtPutRecord(kPrintListFile, entry_record, former);
    return undone({false, 0, "Unable to store invoice " + number + "~~" + StatusNumber(status)});
  }
  return {true, 0, ""};
}

std::string PrintInvoices(Run& r) {
  forms::FormsCommon& a = r.a;
  if (const std::string to = r.OpenOutput(); !to.empty()) return to;
  if (const int error = r.OpenList()) return r.OutputError(error);
  RtPutRecord(kPrintListFile, 1, records::EmptyPrintedListHead());
  long n = 1;
  if (!r.OpenFiles()) return kFrontEnd;
  forms::ShowWaitLine("PRINTING");
  const std::string letter(1, static_cast<char>(PostAsLetter(a)));
  bool printed = false;
  // Each header is read inside the transaction that gives it its number,
  // so no other user's write comes between. A message is shown only once
  // the transaction has ended: a box waits for the user.
  std::string message;
  Walk walk = Walk::kRead;
  // An Esc typed while the invoices print ends the walk between headers.
  for (bool first = true; first || !RtEscWaiting(); first = false) {
    message = Begin(a);
    if (!message.empty()) break;
    walk = ReadHeader(a, first, message);
    if (walk != Walk::kRead) {
      Abort(a);
      break;
    }
    ShowCurrentInvoice(HeaderText(a, "customer_name"));
    ShowStatus("SELECTING");
    int16_t status = 0;
    if (!Selected(a)) {
      forms::RmUnlock(a, a.MasterFile, status);
      forms::RmEndTransaction(a, status);
      continue;
    }
    if (n - 1 >= records::kPrintedListLimit) {
      forms::RmUnlock(a, a.MasterFile, status);
      Abort(a);
      message = "The printed-invoice list is full: " + std::to_string(records::kPrintedListLimit) +
                " invoices.~~Please post them before printing more.~";
      break;
    }
    std::string position;
    forms::RmGetPosition(a, a.MasterFile, position, status);
    const Given given = GiveAndPrint(r, letter != "I", HeaderText(a, "trans"), position, n + 1, "");
    if (given.output_error != 0) {
      // What the list holds so far was printed in full: it stays listed.
      r.WriteHead(static_cast<int>(n - 1), letter);
      return r.OutputError(given.output_error);
    }
    if (!given.listed) {
      message = given.message;
      break;
    }
    ++n;
    printed = true;
    a.InvoicesPrinted = -1;
  }
  if (walk == Walk::kInUse) message = "INVOICES IN USE BY ANOTHER USER~";
  screen::ErrorBox(message);
  r.WriteHead(static_cast<int>(n - 1), letter);
  if (const int error = r.End()) return r.OutputError(error);
  if (!printed) {
    if (message.empty()) screen::ErrorBox("NO INVOICES ON FILE DUE FOR BILLING~");
    return kFrontEnd;
  }
  return AfterPrinting(a);
}

std::string Reprint(Run& r) {
  forms::FormsCommon& a = r.a;
  if (const std::string to = r.OpenOutput(); !to.empty()) return to;
  if (const int error = r.OpenList()) return r.OutputError(error);
  const int count = r.ReadHead().count;
  if (!r.OpenFiles()) return kFrontEnd;
  forms::ShowWaitLine("PRINTING");
  const std::string from = rt::IsBlank(a.ReprintFrom) ? "00000" : a.ReprintFrom;
  const std::string to = rt::IsBlank(a.ReprintTo) ? "99999" : a.ReprintTo;
  const bool by_trans = PostAsLetter(a) == 'I';
  bool printed = false;
  for (long i = 1; i <= count; ++i) {
    ShowStatus("SELECTING");
    records::PrintedListEntry entry = r.ReadEntry(i + 1);
    if (entry.invoice_number < from || entry.invoice_number > to) continue;
    // A renumbered invoice is read inside the transaction that numbers it.
    if (!by_trans) {
      if (const std::string message = Begin(a); !message.empty()) {
        screen::ErrorBox(message);
        break;
      }
    }
    int16_t status = 0;
    forms::RmGetDirect(a, a.MasterFile, entry.position, kNoWaitLock, status);
    if (status != 0) {
      if (!by_trans) Abort(a);
      screen::ErrorBox("Unable to retrieve invoice file record~");
      r.End();
      return kFrontEnd;
    }
    ShowCurrentInvoice(HeaderText(a, "customer_name"));
    if (!by_trans) {
      std::string former;
      RtGetRecord(kPrintListFile, i + 1, former);
      const Given given = GiveAndPrint(r, true, "", entry.position, i + 1, former);
      if (given.output_error != 0) return r.OutputError(given.output_error);
      if (!given.listed) {
        screen::ErrorBox(given.message);
        break;
      }
      printed = true;
      continue;
    }
    forms::RmUnlock(a, a.MasterFile, status);
    // A previewed invoice printed now is posted like any printed one.
    if (entry.mark == "S" && a.OutputDevice != kScreen) {
      entry.mark = "P";
      r.WriteEntry(i + 1, entry);
    }
    BuildSummarySystemRecord(r.e, 1);
    if (const int error = Printed(r.e, PrintInvoiceSummary(r.e))) return r.OutputError(error);
    printed = true;
  }
  if (const int error = r.End()) return r.OutputError(error);
  if (!printed) {
    screen::ErrorBox("NO INVOICES IN SELECTED RANGE DUE FOR BILLING~");
    return kFrontEnd;
  }
  return AfterPrinting(a);
}

const std::string kAnotherRunNumbers =
    "ANOTHER USER IS PRINTING INVOICES           <Enter>=Retry,   <Esc>=Abort/Exit";

// The one run of the installation that numbers invoices: the numbering
// file held open alone while it runs, let go when the run ends however it
// ends (the record manager lets it go with the process).
class NumberingRun {
 public:
  explicit NumberingRun(forms::FormsCommon& area) : a_(area) {}
  ~NumberingRun() {
    int16_t status = 0;
    if (held_) forms::RmClose(a_, kNumberingRunFile, status);
  }
  // The user is told at once when another run numbers; Enter tries again
  // (up to the installation's retry limit, each try after its lock
  // delay), Esc leaves. False when the user left or the file cannot be
  // opened (its box was shown).
  bool Take() {
    const rt::Settings& settings = rt::CurrentSettings();
    for (int tries = 1;;) {
      int16_t status = status::kFileInUse;
      for (int t = 0; t < tries && status == status::kFileInUse; ++t) {
        if (tries > 1) RtAwaitLockHolder(settings.lock_delay_count);
        forms::RmOpenAlone(a_, kNumberingRunFile, records::kNumberingRunFileName, status);
      }
      if (status != status::kOk && status != status::kFileInUse) return false;
      held_ = status == status::kOk;
      if (held_) return true;
      tries = std::max(settings.lock_retry_limit, 1);
      RtBeep();
      RtMessageLine(3, kAnotherRunNumbers);
      std::string key;
      do {
        RtExt15(key);
      } while (key != "\r" && key != "\x1b");
      RtMessageLine(1, "");
      if (key == "\x1b") return false;
    }
  }

 private:
  forms::FormsCommon& a_;
  bool held_ = false;
};

int YearOf(const std::string& yy) { return (yy < "50" ? 2000 : 1900) + std::stoi(yy); }

bool AllDigits(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void ShowIllegalActionCode(int code) {
  RtConsoleSel(-1);
  RtSetColours(7, 0);
  RtPrintAt(1, 1, "Illegal action code:" + std::to_string(code));
}

bool DueByBillingDate(const std::string& invoice_date, const std::string& billing_date_key) {
  const std::string date = rt::Fit(invoice_date, 6);
  const std::string key = date.substr(4, 2) + date.substr(0, 4);
  if (AllDigits(key) && AllDigits(billing_date_key)) {
    const int invoice_year = YearOf(key.substr(0, 2));
    const int billing_year = YearOf(billing_date_key.substr(0, 2));
    if (invoice_year != billing_year) return invoice_year < billing_year;
    return key.substr(2) <= billing_date_key.substr(2);
  }
  return key <= billing_date_key;
}

std::string TakeNextInvoiceNumber(forms::FormsCommon& a, std::string& number, bool& held_elsewhere) {
  const int file = a.ArOneFile;
  std::string& record = a.RmData[static_cast<size_t>(file)];
  int16_t status = 0;
  forms::RmSetKey(a, file, 0);
  forms::RmGetEqual(a, file, "R9", kNoWaitLock, status);
  held_elsewhere = HeldByAnotherUser(status);
  if (status != 0 && status != status::kKeyNotFound)
    return "Unable to read the next invoice number~~" + StatusNumber(status);
  const records::InvoiceCounter counter = records::ReadInvoiceCounter(record, status);
  if (counter.damaged)
    return "The next invoice number is damaged:~  " + records::InvoiceCounterText(record) +
           "~~No invoice was numbered; please correct it first.~";
  // The number typed on the front end counts when it is higher: the
  // counter never moves backwards.
  const float typed = static_cast<float>(std::strtol(a.NextInvoiceNo.c_str(), nullptr, 10));
  const float given = std::clamp(typed, counter.next, 99999.0f);
  const float next = records::InvoiceCounterAfter(given);
  const records::Field& field = *records::ReceivablesControlLayout().Find("next_invoice");
  const bool insert = status == status::kKeyNotFound;
  if (insert) {
    record = "R9";
    record.resize(static_cast<size_t>(std::max<int>(a.RmRecLen[static_cast<size_t>(file)], field.pos + 3)), ' ');
  }
  records::PutSingle(record, field.pos, next);
  if (insert) {
    forms::RmInsert(a, file, status);
  } else {
    forms::RmUpdate(a, file, status);
  }
  if (status != 0) return "Unable to store the next invoice number~~" + StatusNumber(status);
  number = forms::ZeroPadNumber(std::to_string(static_cast<long>(given)), 5);
  a.NextInvoiceNo = forms::ZeroPadNumber(std::to_string(static_cast<long>(next)), 5);
  return "";
}

std::string RunSummaryPrint(forms::FormsCommon& area) {
  int16_t work = 0;
  RtExt09(work);
  if (area.ActionCode != 1 && area.ActionCode != 2) {
    ShowIllegalActionCode(area.ActionCode);
    return "";
  }
  // Numbering invoices writes them (and the numbering record): a user the
  // settings give only the right to read gets no run that numbers. A
  // reprint under the TRANS numbers gives no number.
  const bool numbers = area.ActionCode == 1 || PostAsLetter(area) != 'I';
  if (numbers && rt::CurrentSettings().user_right == "R") {
    screen::ErrorBox("Access Denied~");
    return kFrontEnd;
  }
  NumberingRun numbering(area);
  if (numbers && !numbering.Take()) return kFrontEnd;
  Run r(area, true);
  ClearCombineLines(r.e);
  r.e.PageNumber = 1;
  return area.ActionCode == 1 ? PrintInvoices(r) : Reprint(r);
}

std::string RunDetailPrint(forms::FormsCommon& area) {
  int16_t work = 0;
  RtExt09(work);
  Run r(area, false);
  ClearCombineLines(r.e);
  if (area.ActionCode != 3) {
    ShowIllegalActionCode(area.ActionCode);
    return "";
  }
  SetUpSumFields(r.e);
  if (const std::string to = r.OpenOutput(); !to.empty()) return to;
  if (const int error = r.OpenList()) return r.OutputError(error);
  const int count = r.ReadHead().count;
  if (!r.OpenFiles()) return kFrontEnd;
  forms::ShowWaitLine("PRINTING");
  bool read = false;
  for (long i = 1; i <= count; ++i) {
    ShowStatus("SELECTING");
    const records::PrintedListEntry entry = r.ReadEntry(i + 1);
    int16_t status = 0;
    forms::RmGetDirect(area, area.MasterFile, entry.position, forms::kNoLock, status);
    if (status != 0) {
      screen::ErrorBox("Unable to retrieve invoice file record~");
      r.End();
      return kFrontEnd;
    }
    ShowCurrentInvoice(HeaderText(area, "customer_name"));
    SetLineKey(r.e);
    if (const int error = Printed(r.e, PrintInvoiceDetail(r.e))) return r.OutputError(error);
    read = true;
  }
  if (const int error = r.End()) return r.OutputError(error);
  if (!read) {
    screen::ErrorBox("NO INVOICES IN SELECTED RANGE DUE FOR BILLING~");
    return kFrontEnd;
  }
  return AfterPrinting(area);
}

std::string RunViewer(forms::FormsCommon& area) {
  int16_t work = 0;
  RtExt09(work);
  if (area.OutputDevice < kScreen || area.OutputDevice > kDesktop) {
    std::string key;
    RtErrorWindow(kCaseElseExpected, 0, "", "MIVOIVP3", "\r", "\x1b", key);
    return "";
  }
  const std::string path = ViewedFilePath(area);
  if (!path.empty()) {
    int16_t status = 0;
    RtRunCommand("KASPEL " + path, status);
    if (area.OutputDevice == kScreen) RtDeleteFile(path);
  }
  return kFrontEnd;
}

}  // namespace printrun
