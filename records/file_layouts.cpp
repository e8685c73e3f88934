#include "records/file_layouts.h"

#include <string>

#include "records/billing_format_record.h"
#include "records/control_records.h"
#include "records/inventory_files.h"
#include "records/invoice_record.h"
#include "records/jobcost_files.h"
#include "records/printed_list.h"
#include "records/receivables_records.h"

namespace records {
namespace {

using N = NoMembers;

Member<N> T(std::string name, int pos, int width) { return TextAt<N>(std::move(name), pos, width); }
Member<N> Real8(std::string name, int pos) { return RealAt<N>(std::move(name), pos); }

FileLayout Plain(std::string name, int length, std::string keys, std::vector<Member<N>> fields = {}) {
  return Describe(Layout<N>{std::move(name), length, std::move(keys), std::move(fields)});
}

// A code file of the receivables module: a code and its description.
FileLayout CodeFile(std::string name, int length, int code_width, int description_width,
                    std::vector<Member<N>> more = {}) {
  std::vector<Member<N>> f = {T("code", 1, code_width), T("description", 1 + code_width, description_width)};
  for (Member<N>& m : more) f.push_back(std::move(m));
  return Plain(std::move(name), length, "key 1+" + std::to_string(code_width), std::move(f));
}

}  // namespace

const std::vector<FileLayout>& FileLayouts() {
  static const std::vector<FileLayout> files = [] {
    Layout<CostTransactionRecord> current = CostTransactionRecord::Table();
    current.name = CostTransactionRecord::kCurrentFileName;
    return std::vector<FileLayout>{
        Describe(JobCostControlLayout()),
        Describe(ReceivablesControlLayout()),
        Describe(JobMasterRecord::Table()),
        Describe(LevelDescriptionRecord::Table()),
        Describe(JobIncomeRecord::Table()),
        Plain("JCCSTMST", 87, "key 1+20 dup", {T("job", 1, 20)}),
        Describe(CostTransactionRecord::Table()),
        Describe(CostTotalsRecord::Table()),
        Describe(current),
        Describe(HoldRecord::Table()),
        // The terms, FOB and ship-via codes stand at 1, 2 and 3; a record
        // is of the kind whose code it fills.
        Plain("ARDEFLTS", 140, "key 1+1 dup key 2+1 dup key 3+1 dup",
              {T("terms", 1, 1), T("fob", 2, 1), T("ship_via", 3, 1), T("text", 6, 15),
               Int16At<N>("days", 21)}),
        Describe(CustomerRecord::Table()),
        CodeFile("ARCLASS", 40, 5, 30),
        CodeFile("ARTERR", 60, 5, 30, {Real8("total1", 36), Real8("total2", 44)}),
        CodeFile("ARSLSMN", 80, 5, 30, {Real8("total1", 59), Real8("total2", 67)}),
        CodeFile("ARCOMMNT", 70, 2, 60),
        Plain("GLACCT", 60, "key 1+8", {T("account", 1, 8), T("description", 9, 30)}),
        Describe(ReceivablesTransactionRecord::Table()),
        Describe(BalanceRecord::Table()),
        Describe(DistributionRecord::Table()),
        Describe(ReceivablesHoldRecord::Table()),
        Describe(FormatHeaderLayout()),
        Describe(FormatDetailLayout()),
        Describe(InvoiceHeaderLayout()),
        Describe(InvoiceLineLayout()),
        Plain(kNumberingRunFileName, kNumberingRunRecordLength, "key 1+2"),
        // The inventory files of inventory-to-job-cost entry.
        Describe(InventoryTransaction::Table()),
        Describe(ItemRecord::Table()),
        Describe(LocationRecord::Table()),
        Describe(ItemLocationRecord::Table()),
        Describe(InventoryDefaultsRecord::Table()),
        // Inventory files no program of the suite reads yet.
        Plain("IVCLASS", 40, "key 1+5"),
        Plain("IVTRANS", 128, "key 1+18 dup"),
    };
  }();
  return files;
}

const FileLayout* FindFileLayout(std::string_view name) {
  for (const FileLayout& f : FileLayouts())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace records
