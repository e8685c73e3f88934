// The layouts of every record-manager file of the installation, the
// suite's own and those of the modules around it, as far as the suite
// reads or writes them: the record types' layouts, the receivables and
// ledger code files, and the files no program of the suite reads yet
// (their lengths and keys only).
#pragma once

#include <string_view>
#include <vector>

#include "records/field_table.h"

namespace records {

// Every file, the record types' layouts included.
const std::vector<FileLayout>& FileLayouts();
// The layout of file `name`; nullptr when there is none.
const FileLayout* FindFileLayout(std::string_view name);

}  // namespace records
