#pragma once

/// A call of the integration API gives 0 or a count, or one of these.
namespace zr4::bar {

inline constexpr int kOk = 0;
inline constexpr int kFailed = -2;   ///< A service underneath failed; see the error record.
inline constexpr int kRefused = -3;  ///< A session is still open, or encryption is not offered.
inline constexpr int kBadArgument = -4;
inline constexpr int kOutOfOrder = -5;
inline constexpr int kEndOfData = -6;
inline constexpr int kSystemFailure = -7;  ///< No memory, or a callback or a close failed.
inline constexpr int kNoRight = -8;
inline constexpr int kAborted = -17;  ///< By the session manager.
inline constexpr int kQueryFailed = -18;
inline constexpr int kTimedOut = -19;
inline constexpr int kNoContext = -21;
inline constexpr int kContextExists = -22;

}  // namespace zr4::bar
