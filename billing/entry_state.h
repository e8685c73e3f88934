// The invoice entry program's own state beside the frame and the hand-over
// area: where the cursor stands, the result of the last field check, and
// what the persistence of the invoice keeps between a load and a save.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/invoice_record.h"

namespace billing {

inline constexpr int kHeaderScreen = 1;
inline constexpr int kBillingScreen = 2;
inline constexpr int kDetailScreen = 3;
inline constexpr int kBillingAmountFields = 34;  // screen-2 fields 1-34
inline constexpr int kFirstDescriptionField = kBillingAmountFields + 1;  // screen 2: 35-48

// Billing-page amount field n (1-34) holds the input of row (n + 1) / 2,
// column 1 (original contract) for odd n, 2 (change orders) for even n.
constexpr int AmountRow(int field) { return (field - 1) / 2 + 1; }
constexpr int AmountColumn(int field) { return (field - 1) % 2 + 1; }

struct InvoiceEntryState {
  // The current field of the current screen (area.mivo.CurrentScreen) and
  // the row the cursor is on (1 on screens 1 and 2).
  int CurrentField = 1;
  int CurrentRow = 1;
  // Set when a field check refused the field.
  bool CheckFailed = false;
  // The day after the last thru date billed for the job (MMDDYY), kept by
  // the job-income look-up; empty until that look-up ran.
  std::string NextFromDate;

  // The packed header between the record buffer of file 27 and the entry
  // records.
  std::string HeaderBuffer = std::string(records::kHeaderLength, ' ');
  // The TRANS number whose lines were loaded with the invoice (or stored
  // by its last save); empty when no invoice's lines are on the screens.
  std::string LoadedTrans;
  // The key that read the header: the saved key for browsing.
  std::string SavedKey;
  int16_t SavedKeyNumber = 0;
  int16_t InvoiceSign = 1;
  // Each screen-2 amount as the exact real it was gathered, computed or
  // read with (element n for field n): the value stored, whatever its text.
  std::array<double, kBillingAmountFields + 1> BillingAmounts{};
  // BillingResults(k), k = 1-14, as stored with the header.
  std::array<double, records::kBillingLines + 1> BillingResults{};
  bool BillingComputed = false;
  // The customer's balance and amount kept by the customer look-up.
  double CustomerBalance = 0;
  double CustomerAmount = 0;

  // The TRANS number proposed for the next Add: the receivables counter
  // as a key text (see ProposedTransText).
  std::string ProposedTrans;
  // The 1200 bytes of the header as it was read (or last changed); empty
  // while no stored invoice is on the screens. Change and Delete act only
  // on that invoice.
  std::string LoadedHeader;

  // ---- The field engine's pass ------------------------------------------
  // The last key read, and its FieldKeyTable index (1-16; 0 for a key in no
  // element), kept from one pass to the next.
  std::string LastKey;
  int KeyIndex = 0;
  // Set when a screen key ended the pass.
  bool ScreenSwitched = false;
  // The action the process key chose: the header text's first character.
  std::string ActionLetter;

  // ---- Leaving a field: look-ups and browsing -------------------------
  // The field whose text the look-up of the field arrived at reads.
  int FieldLeft = 0;
  // The character position of the cursor in the current field (above 1:
  // text was typed, so a browse starts from it).
  int CharPosition = 1;
  // Set by the browse keys: the look-up reads the previous or next record.
  bool BrowsePrevious = false;
  bool BrowseNext = false;
  // Set while the clear key blanks the look-ups' descriptions.
  bool Clearing = false;
  // Set while the job look-ups only show their descriptions.
  bool DisplayOnly = false;
  // The job's contract number, contract date and billing key as last taken
  // from the job master or the job income record.
  std::string JobContractNumber;
  std::string JobContractDate;
  std::string JobBillingKey;
  // The name prefix of a customer search by name ("" otherwise) and the
  // key number of the last customer look-up.
  std::string CustomerNamePrefix;
  int16_t LastCustomerKeyNumber = 0;
  // The job, from date, thru date and billing key of the header when the
  // bill of an invoice not yet stored was last computed (BillInputs); ""
  // before one.
  std::string BilledInputs;
};

}  // namespace billing
