// The start and the end of a stream. A process has one open at a time.
#pragma once

#include "integ/db2/libzr4db2/vendor_session.h"

namespace zr4 {

/// Opens what DB2's action asks for, and gives DB2's code. Only SQLUV_OK leaves anything open, and
/// a handle in `output`. The input must have its DB2_session.
int OpenStream(const Init_input& input, Init_output& output);

/// Closes what is open, innermost first and to the end whatever fails, and releases the context and
/// the handle. 0, or the stream's first failure.
int cleanup(Owned<VendorSession> session);

}  // namespace zr4
