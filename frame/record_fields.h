// The record field helpers under the names the screen engine and MIVOMNT
// still use; the helpers are records/record_fields.h and runtime/text.h.
#pragma once

#include "records/record_fields.h"
#include "runtime/text.h"

namespace frame {

using records::GetInt16;
using records::GetReal;
using records::GetSingle;
using records::GetText;
using records::PutInt16;
using records::PutReal;
using records::PutSingle;
using records::PutText;
using rt::Fit;

}  // namespace frame
