// MIVOIVP1's print and reprint, MIVOIVP2's detail pages and MIVOIVP3's
// viewer.
#include "printrun/print_runs.h"

#include <algorithm>

#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/print_engine.h"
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
constexpr int16_t kEndOfFile = 9;
constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kRecordLocked = 84;
constexpr int16_t kFileLocked = 85;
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

// Reads the next header of the walk with a lock; a status other than end
// of file shows a box naming it. False ends the walk.
bool ReadHeader(forms::FormsCommon& a, bool first) {
  int16_t status = 0;
  if (first) {
    forms::RmSetKey(a, a.MasterFile, 0);
    forms::RmGetFirst(a, a.MasterFile, kNoWaitLock, status);
  } else {
    forms::RmGetNext(a, a.MasterFile, kNoWaitLock, status);
  }
  if (status == 0) return true;
  if (status != kEndOfFile) screen::ErrorBox("Unable to read the next invoice file record~~" + StatusNumber(status));
  return false;
}

// Whether the current header is due: not held back, selected when only
// the selected are printed, dated by the billing date.
bool Selected(forms::FormsCommon& a) {
  const std::string status = HeaderText(a, "status");
  if (a.PrintWhich.find("SELECTED") != std::string::npos && status[0] != 'S') return false;
  if (status[0] == 'H') return false;
  return DueByBillingDate(HeaderText(a, "invoice_date"), a.BillingDateKey);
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
  // An Esc typed while the invoices print ends the walk between headers.
  for (bool more = ReadHeader(a, true); more; more = !RtEscWaiting() && ReadHeader(a, false)) {
    ShowCurrentInvoice(HeaderText(a, "customer_name"));
    ShowStatus("SELECTING");
    int16_t status = 0;
    if (!Selected(a)) {
      forms::RmUnlock(a, a.MasterFile, status);
      continue;
    }
    std::string number = HeaderText(a, "trans");
    if (letter != "I") {
      number = a.NextInvoiceNo;
      AdvanceNextInvoiceNumber(a);
    }
    const records::Field& invoice_number = HeaderField("invoice_number");
    records::PutText(Master(a), invoice_number.pos, invoice_number.width, number);
    forms::RmUpdate(a, a.MasterFile, status);
    std::string position;
    forms::RmGetPosition(a, a.MasterFile, position, status);
    BuildSummarySystemRecord(r.e, 1);
    if (const int error = Printed(r.e, PrintInvoiceSummary(r.e))) {
      // What the list holds so far was printed in full: it stays listed.
      r.WriteHead(static_cast<int>(n - 1), letter);
      return r.OutputError(error);
    }
    ++n;
    r.WriteEntry(n, {number, position, Mark(a)});
    printed = true;
    a.InvoicesPrinted = -1;
  }
  r.WriteHead(static_cast<int>(n - 1), letter);
  if (const int error = r.End()) return r.OutputError(error);
  if (!printed) {
    screen::ErrorBox("NO INVOICES ON FILE DUE FOR BILLING~");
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
    int16_t status = 0;
    forms::RmGetDirect(a, a.MasterFile, entry.position, kNoWaitLock, status);
    if (status != 0) {
      screen::ErrorBox("Unable to retrieve invoice file record~");
      r.End();
      return kFrontEnd;
    }
    ShowCurrentInvoice(HeaderText(a, "customer_name"));
    if (!by_trans) {
      const records::Field& invoice_number = HeaderField("invoice_number");
      records::PutText(Master(a), invoice_number.pos, invoice_number.width, a.NextInvoiceNo);
      forms::RmUpdate(a, a.MasterFile, status);
      r.WriteEntry(i + 1, {a.NextInvoiceNo, entry.position, Mark(a)});
      AdvanceNextInvoiceNumber(a);
    } else {
      forms::RmUnlock(a, a.MasterFile, status);
      // A previewed invoice printed now is posted like any printed one.
      if (entry.mark == "S" && a.OutputDevice != kScreen) {
        entry.mark = "P";
        r.WriteEntry(i + 1, entry);
      }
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

void AdvanceNextInvoiceNumber(forms::FormsCommon& a) {
  const int next = static_cast<int>(forms::ZeroPadNumber(a.NextInvoiceNo, 5) == "99999"
                                        ? 0
                                        : std::stoi(forms::ZeroPadNumber(a.NextInvoiceNo, 5)) + 1);
  a.NextInvoiceNo = forms::ZeroPadNumber(std::to_string(next), 5);
  const int file = a.ArOneFile;
  const records::Field& counter = *records::ReceivablesControlLayout().Find("next_invoice");
  int16_t status = 0;
  const int tries = std::max(rt::CurrentSettings().lock_retry_limit, 1);
  forms::RmSetKey(a, file, 0);
  for (int t = 0; t < tries; ++t) {
    forms::RmGetEqual(a, file, "R9", kNoWaitLock, status);
    if (status != kRecordLocked && status != kFileLocked) break;
  }
  std::string& record = a.RmData[static_cast<size_t>(file)];
  if (status == kKeyNotFound) {
    record = "R9";
    record.resize(static_cast<size_t>(std::max<int>(a.RmRecLen[static_cast<size_t>(file)], counter.pos + 3)), ' ');
    records::PutSingle(record, counter.pos, static_cast<float>(next));
    forms::RmInsert(a, file, status);
  } else if (status == 0) {
    if (static_cast<float>(next) > records::InvoiceCounterFromControlRecord(record, 0)) {
      records::PutSingle(record, counter.pos, static_cast<float>(next));
      forms::RmUpdate(a, file, status);
    } else {
      forms::RmUnlock(a, file, status);
    }
  }
  if (status != 0) screen::ErrorBox("Unable to store the next invoice number~~" + StatusNumber(status));
}

std::string RunSummaryPrint(forms::FormsCommon& area) {
  int16_t work = 0;
  RtExt09(work);
  if (area.ActionCode != 1 && area.ActionCode != 2) {
    ShowIllegalActionCode(area.ActionCode);
    return "";
  }
  // Numbering invoices writes them (and the numbering record): a user the
  // settings give only the right to read gets no run that numbers.
  const bool numbers = area.ActionCode == 1 || PostAsLetter(area) != 'I';
  if (numbers && rt::CurrentSettings().user_right == "R") {
    screen::ErrorBox("Access Denied~");
    return kFrontEnd;
  }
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
