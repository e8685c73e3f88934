// MIVOPOST, the posting program: posts every invoice that the print run
// listed as printed to receivables and job cost and removes its header and
// lines. Each invoice is posted inside one record-manager transaction:
// every write of it, the removal of its header included, commits together
// or not at all, so an interrupted run leaves each invoice either posted
// and removed or untouched.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "frame/frame.h"
#include "frame/jobcost_area.h"
#include "posting/posting_values.h"
#include "records/printed_list.h"

namespace posting {

// The files of the posting program by their file numbers: the receivables
// files the menu opened, then the program's own.
inline constexpr int kCustomerFile = 1;
inline constexpr int kReceivablesTransactionFile = 2;
inline constexpr int kBalanceFile = 4;
inline constexpr int kTerritoryFile = 6;
inline constexpr int kSalespersonFile = 7;
inline constexpr int kDistributionFile = 12;
inline constexpr int kHeaderFile = 13;
inline constexpr int kFormatDetailFile = 14;
inline constexpr int kJobCostControlFile = 17;
inline constexpr int kHoldFile = 18;
inline constexpr int kJobCostTransactionFile = 19;
inline constexpr int kReceivablesControlFile = 25;
inline constexpr int kLineFile = 26;
inline constexpr int kJobIncomeFile = 27;
inline constexpr int kListFile = 28;
inline constexpr int kDefaultsFile = 31;

class PostingProgram {
 public:
  // The program over `area`, which must outlive it.
  explicit PostingProgram(frame::JobCostArea& area);

  frame::Frame f;
  // Called after each record write of an invoice that succeeded (a test
  // stops the process there).
  std::function<void()> after_write;

  // `PostInvoices`: the whole run, from ProgramStart to TransferControl.
  [[noreturn]] void PostInvoices();

  // The steps of the run between start and end, for a caller that has
  // made the start (the benchmark, which also keeps the process).
  // Refuses a user with the right to read only (false).
  bool AllowedToPost();
  // JCONE's "R2" and "R3", then the files of the program, in order.
  void OpenPostingFiles();
  // Posts the list's entries; false when an invoice's transaction had to
  // be aborted (what failed is then in failure()).
  bool PostList();
  // Shows why the invoice could not be posted and ends the run.
  [[noreturn]] void EndAfterFailure();

  // What a run did.
  long posted() const { return posted_; }
  long skipped() const { return skipped_; }
  bool completed() const { return completed_; }

 private:
  struct Failure {
    int file = 0;
    int16_t op = 0;
    int16_t status = 0;
    bool conflict = false;
    std::string message;  // what stopped the invoice, for the user (not a status)
  };

  std::string ListRecord(long n);
  bool PostListEntry(long record_number);
  bool ReadListedHeader(const records::PrintedListEntry& entry);
  bool PostHeaderEntries();
  bool PostBillingAmount(int k);
  bool CreateCustomerFromHeader();
  bool PostBalance();
  bool PostReceivablesTransaction();
  bool AddToCodeTotals(int file, const std::string& code);
  bool NextRetentionInvoiceNumber(std::string& number);
  bool WriteDistributionLines();
  bool WriteJournalLine(const std::string& account, double amount, int k);
  bool WriteJobCostTransaction();
  bool DeletePostedInvoiceLines();
  bool UpdateJobIncome();
  bool PutJobIncome(const std::string& job, int column, bool only_if_missing);
  int16_t TermsDays();

  bool Write(int file, int16_t op);
  // The record of `key` read with a lock for an update, unless this
  // invoice wrote it already (0 then): the file's buffer and current
  // record are still that record as written, and its lock holds until the
  // invoice ends, so nobody else can have changed it.
  int16_t ReadForUpdate(int file, const std::string& key);
  // Notes that the invoice wrote the record of `key` of file.
  void Wrote(int file, const std::string& key);
  void BeginInvoice();
  bool EndInvoice();
  void AbortInvoice();
  void SkipEntry(const std::string& invoice_number, int16_t status);
  void ShowAt(int row, int column, const std::string& text);
  // A warning on the message line that stays until the user presses Enter.
  void ShowUntilEnter(const std::string& text);

  PostingConfig config_;
  records::PrintedListHead head_;
  std::string invoice_number_;     // the list's invoice number
  std::string invoice_reference_;  // its 6-character key form
  PostingHeader invoice_;
  int16_t terms_days_ = 0;
  // The entry being posted: its number (the invoice's or a retention
  // number) and class key, per entry k as each was posted.
  std::array<std::string, kEntries + 1> entry_number_{};
  std::array<std::string, kEntries + 1> entry_class_{};
  int entry_ = 0;
  double signed_amount_ = 0;

  // The key of the record each file's buffer holds as this invoice wrote
  // it (files the invoice wrote to, by file number).
  std::map<int, std::string> written_;

  bool in_transaction_ = false;
  bool completed_ = false;
  long posted_ = 0;
  long skipped_ = 0;
  Failure failure_;
};

}  // namespace posting
