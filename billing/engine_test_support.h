// Fixtures of the billing engine's tests and benchmark: a throw-away
// installation for the whole process (SUITE_HOME is set before the first
// run-time call; its record manager honours armed test faults), the files
// invoice entry reads and writes, created empty and open under MIVO's file
// numbers, the scratch line file, and a frame over a
// hand-over area with a job-number structure and the built-in cost types.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/jobcost_area.h"

namespace billing::testing {

// Makes the process's installation without test faults, so that no record
// call looks for an armed fault (the benchmarks measure the calls alone).
// Takes effect only before the first fixture; gives true.
bool WithoutFaultInjection();

// The job numbers of the example company: levels 6, 4, 0, 0, 2, so that
// level 5 (the change order) stands at 11-12.
inline constexpr const char* kBaseJob = "1002000010";      // area 0010 of job 100200
inline constexpr const char* kChangeOrder1 = "100200001001";
inline constexpr const char* kChangeOrder2 = "100200001002";
inline constexpr const char* kOtherArea = "1002000020";    // area 0020 of the same job
inline constexpr const char* kNextJob = "1003000010";

// One formula line of a test format: description, formula, J/C flag,
// UNDR flag.
struct TestLine {
  std::string description;
  std::string formula;
  std::string jc = " ";
  std::string undr = " ";
};

// The first 89 characters of a scratch line record: job number, date,
// cost type, description, document, reference, units and amount texts.
std::string LineText(const std::string& job, const std::string& date, const std::string& type,
                     const std::string& description, const std::string& document,
                     const std::string& reference, const std::string& units,
                     const std::string& amount);

class BillingFixture {
 public:
  BillingFixture();
  ~BillingFixture();
  BillingFixture(const BillingFixture&) = delete;
  BillingFixture& operator=(const BillingFixture&) = delete;

  frame::JobCostArea area;
  frame::Frame f;

  // The job-number structure (lengths of levels 1-5, as "R2" gives them)
  // and the billing level ("R9"), read by the frame's configuration
  // readers into the tail; the cost types are the built-in ones.
  void SetJobLevels(const std::array<int, 5>& lengths, int billing_level);
  // Inserts a record into an open file (fails the test on a status).
  void Insert(int file, const std::string& record);
  // Many inserts in one transaction.
  void InsertAll(int file, const std::vector<std::string>& records);
  // The cost filter file of `billing_key` beside the customer file.
  void WriteCostFilter(const std::string& billing_key, const std::vector<std::string>& lines);
  // Arms a test fault of the record manager: the next `count` calls of
  // `operation` on data file `name` give `status`.
  void ArmFault(const std::string& name, int operation, int status, int count = 1);
  // Closes the holding file: slot 21 free, HoldFileOpen 0.
  void CloseHoldFile();
  // Scratch record n (100 bytes).
  std::string ScratchRecord(long n) const;
  long ScratchRecordCount() const;
  // The example company's job income, cost transactions, holding
  // records, cost totals and level descriptions (see the tests for the
  // figures).
  void InsertExampleJob();
  // A billing format: the example rows' variable names (CONTR/CCONT,
  // PCT/CPCT, INC/CINC, RET/CRET, BILL/CBILL, RTD/CRTD, LAB/CLAB,
  // MAT/CMAT, EQ/CEQ, ADM/CADM, SUB/CSUB, BUR/CBUR, LU/CLU, MU/CMU,
  // EU/CEU, OVH/COVH, K1/K2), the flags (original detail, change detail,
  // accumulate), the row-17 constants and the lines.
  void InsertFormat(const std::string& key, const std::string& flags, double k1, double k2,
                    const std::vector<TestLine>& lines);
  // Host path of a file below the installation.
  static std::string HostPath(const std::string& relative);

 protected:
  // Creates data file `name` empty and opens it in slot `number`; it is
  // closed when the fixture ends.
  void MakeFile(int number, const std::string& name, const std::string& description,
                int length);

 private:
  std::vector<int> open_;
  std::vector<std::string> filter_files_;
};

}  // namespace billing::testing
