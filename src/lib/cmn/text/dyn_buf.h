// How the buffer of a StrMsg grows: in size classes, up to a limit.
#pragma once

#include <cstddef>

#include "lib/cmn/text/str_msg.h"

namespace zr4 {

extern int dynBufMax;       ///< The largest buffer, and so the largest message.
extern int dynBufOpt;       ///< The smallest size class.
extern int dynBufOversize;  ///< A receive asks for this many times the bytes that it needs.

/// Reads the three settings from the environment; those that it does not set take their defaults.
void StrMsgConfigure();

/// The size class of a request, or -1.
int DynBufOptimizeSize(std::ptrdiff_t request);

enum class DynBufRequest : unsigned {
  kGrow = 0,
  kReceive = 1,  ///< See StrMsgReceiveRoomL.
  kFresh = 2,    ///< The content may be lost.
  kKeep = 4,
  kOwn = 8,  ///< A borrowed buffer is replaced, where the others fail when it is too small.
  kOwnFresh = 10,
};

/// Makes the buffer fit the request. Its size, or -1.
int DynBufChkSizeL(StrMsg& msg, std::ptrdiff_t request, DynBufRequest kind);

/// The NULs that follow bytes from outside. They close a message wherever it broke off, even
/// in the middle of a UTF-16 unit.
inline constexpr int kSealSize = 5;

/// Makes the first `length` bytes of the buffer its message, and closes it. Fails when the buffer
/// cannot grow to hold the seal.
int DynBufSeal(StrMsg& msg, int length);

/// Whether an address lies in the object's buffer.
bool DynBufHolds(const StrMsg& msg, const char* address);

/// Leaves the object without a buffer, and hands that over if it was owned.
OwnedText DynBufTake(StrMsg& msg);

}  // namespace zr4
