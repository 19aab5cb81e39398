// The records in which DB2 takes our answers.
#pragma once

#include "platform/db2.h"

namespace zr4 {

/// What DB2 is told where it has no code for the failure.
inline constexpr int kUnnamedFailure = -1;

/// Writes the code into the record, if there is one, and passes it on.
int Answer(Return_code* result, int code);
void FillReturnCode(Return_code* result);

/// Gives DB2 a new, empty Vendor_info, which we never free. False without memory.
bool FillOutput(Init_output& output);

}  // namespace zr4
