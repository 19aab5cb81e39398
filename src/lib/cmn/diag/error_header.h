// An error as it travels in a MSG_RESULT, in four fields: the code (0 for success), the level, the
// function that marked it and the system's error text.
#pragma once

namespace zr4 {

struct StrMsg;

/// Appends the marked error to the message and clears it. 0 or -1.
int ErhPackMsgL(StrMsg& message);
int ErhPackMsg();

/// Reads the next four fields and marks the error that they hold. Its code, 0 when they hold none,
/// or -1 when they are missing or the code is no number.
int ErhUnpackMsgL(StrMsg& message);
int ErhUnpackMsg();

}  // namespace zr4
