// What DB2 has handed us, for the trace. No password or other secret is shown.
#pragma once

#include "integ/db2/libzr4db2/vendor_options.h"
#include "platform/db2.h"

namespace zr4 {

void PrintVendorOpts(const VendorOpts& options);
/// The input must have its DB2_session.
void PrintInput(const Init_input& input);
void PrintData(const Data& data);

}  // namespace zr4
