#pragma once

#include "lib/cmn/diag/error_codes.h"

/// The codes of the cell-server client. The cell server's refusals arrive with codes of its own.
namespace zr4::err {

inline constexpr ErrorCode kTooManyEntries = 1000;  ///< The session or the server table is full.
inline constexpr ErrorCode kOutOfRange = kBadObjectType;
inline constexpr ErrorCode kNotPermitted = 1002;
inline constexpr ErrorCode kUnknownHandle = 1004;
inline constexpr ErrorCode kNoSuchEntry = 1005;  ///< Also the word for a lost session.
inline constexpr ErrorCode kWrongMessage = kBadEncoding;
inline constexpr ErrorCode kCommunication = 1011;
inline constexpr ErrorCode kEmptyMessage = kFileAccess;
inline constexpr ErrorCode kListUnchanged = 1013;
inline constexpr ErrorCode kNoCellServerThere = 1601;
inline constexpr ErrorCode kServiceUnreachable = 1602;
inline constexpr ErrorCode kPortQueryFailed = 1603;
inline constexpr ErrorCode kCellServerUnreachable = 1604;
inline constexpr ErrorCode kClientRunning = 1612;
inline constexpr ErrorCode kClientNotRunning = 1613;
inline constexpr ErrorCode kSessionInterrupted = 1617;
inline constexpr ErrorCode kCellHasOtherMom = 1949;

}  // namespace zr4::err
