// The names under which the library's traces and reports appear: those of DB2's calls, and of the
// two steps of a stream that have names of their own.
#pragma once

namespace zr4::vendor_call {

inline constexpr const char* kInit = "sqluvint";
inline constexpr const char* kPut = "sqluvput";
inline constexpr const char* kGet = "sqluvget";
inline constexpr const char* kDelete = "sqluvdel";
inline constexpr const char* kCleanup = "cleanup";

}  // namespace zr4::vendor_call
