#pragma once

namespace zr4 {

/// The name with a slash for each backslash; empty for null and for one of more than 1023
/// characters. Valid until the next call of either.
const char* DB2_fNameFormatNative(const char* name);
const char* DB2_fNameFormatIDB(const char* name);

}  // namespace zr4
