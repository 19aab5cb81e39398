#pragma once

#include "lib/cmn/diag/error_codes.h"

/// Codes with which the IDB closes a query that went well and has nothing more to list.
namespace zr4::err {

inline constexpr ErrorCode kIdbNothingFound = 1245;
inline constexpr ErrorCode kIdbNoMoreRows = 1252;

}  // namespace zr4::err
