#pragma once

namespace zr4 {

/// A code in the error record. Peers send codes of their own, so this is no enum. The text of
/// each is the catalogue message of the same number in set 12.
using ErrorCode = int;

/// The codes of the runtime, and those that several floors share. Each floor adds its own.
namespace err {
inline constexpr ErrorCode kBadObjectType = 1001;
inline constexpr ErrorCode kInternal = 1007;
inline constexpr ErrorCode kSyntax = 1008;
inline constexpr ErrorCode kBadEncoding = 1009;
inline constexpr ErrorCode kFileAccess = 1012;
inline constexpr ErrorCode kNoMemory = 1024;
inline constexpr ErrorCode kSystem = 1026;  ///< Its text is the system's.
inline constexpr ErrorCode kNoHomeDirectory = 1040;
inline constexpr ErrorCode kNoCatalog = 1041;
inline constexpr ErrorCode kNoBrandLibrary = 1042;
inline constexpr ErrorCode kBadItemName = 1620;
inline constexpr ErrorCode kNoManagerHost = 2000;
inline constexpr ErrorCode kNoCellServerHost = 2001;
inline constexpr ErrorCode kBadArgument = 8002;
}  // namespace err

}  // namespace zr4
