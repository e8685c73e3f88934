// The file numbers under which MIVO opens the files of invoice entry and
// leaves them open for MIVOBILL; the billing engine and the invoice entry
// program reach the files by these numbers.
#pragma once

namespace frame {

inline constexpr int kCustomerFile = 1;  // its directory holds the cost filter files
// The receivables code files the menu opens before MIVO runs.
inline constexpr int kClassFile = 5;
inline constexpr int kTerritoryFile = 6;
inline constexpr int kSalespersonFile = 7;
inline constexpr int kCommentFile = 11;
inline constexpr int kJobCostControlFile = 13;  // JCONE while MIVO reads it, then JCJOBMST
inline constexpr int kJobMasterFile = 13;
inline constexpr int kLevelFile = 14;
inline constexpr int kJobIncomeFile = 15;
inline constexpr int kCostMasterFile = 16;
inline constexpr int kTransactionFile = 17;
inline constexpr int kCostTotalsFile = 18;
inline constexpr int kScratchFile = 20;
inline constexpr int kHoldFile = 21;
inline constexpr int kReceivablesControlFile = 22;
inline constexpr int kDefaultsFile = 23;
inline constexpr int kFormatHeaderFile = 25;
inline constexpr int kFormatDetailFile = 26;
inline constexpr int kInvoiceHeaderFile = 27;
inline constexpr int kInvoiceLineFile = 28;

}  // namespace frame
