// A stream from DB2 to the suite.
#pragma once

#include "integ/db2/libzr4db2/vendor_options.h"
#include "integ/db2/libzr4db2/vendor_session.h"

namespace zr4 {

/// Opens the session, the object and the item. SQLUV_OK or SQLUV_INIT_FAILED.
int OpenBackup(VendorSession& session, const DB2_info& db2, const VendorOpts& options);

/// Takes the whole buffer. SQLUV_OK or SQLUV_IO_ERROR.
int WriteBuffer(VendorSession& session, Data& data);

/// Closes what is open, as failed if the session has a failure by then. Notes any further one.
void CloseBackup(VendorSession& session);

}  // namespace zr4
