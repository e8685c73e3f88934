// Change and Delete act only on the invoice that was read: the header's
// 1200 bytes as read (InvoiceEntryState::LoadedHeader) and the TRANS
// number of the load (LoadedTrans) are kept until the invoice is cleared,
// deleted or another is read.
#pragma once

#include <cstdint>

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

// No stored invoice is on the screens any more (the invoice was cleared,
// or an inquiry found none): Change and Delete are refused until the next
// read.
void ForgetLoadedInvoice(InvoiceEntryState& s);

// Just before a Change or a Delete: the loaded invoice is read again by
// key 1 (its TRANS number). Returns 0 when it is stored as it was read;
// the record manager then stands on it. Otherwise the status to report,
// with MessageText its text: 4 and NotFoundText ("RECORD NOT FOUND") when
// no invoice is loaded, the read's status when it is gone, the update
// conflict status when another user changed it since.
int16_t CheckLoadedInvoice(frame::Frame& f, InvoiceEntryState& s);

// Change (RecordOp 3, update) or Delete (4) of the loaded invoice:
// CheckLoadedInvoice, then SaveInvoice; the saved key and key number of
// the read are put back into KeyBuffer and KeyNumber. After a Change the
// bytes stored become the loaded copy; after a Delete no invoice is
// loaded. Returns the status (0 done); for any other, MessageText is its
// text and nothing was written.
int16_t WriteLoadedInvoice(frame::Frame& f, InvoiceEntryState& s);

}  // namespace billing
