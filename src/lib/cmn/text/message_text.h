// The text of a string message: a decimal code and a NUL; for each field a separator byte, its
// text and a NUL; and one more NUL. These calls need a message that is closed in this way, as
// every message that a StrMsg holds or hands over is.
#pragma once

#include <cstddef>
#include <span>

namespace zr4 {

inline constexpr char kFieldSeparator = ' ';
/// Stands for a NUL while a message travels as one field of another.
inline constexpr char kNestedNul = '\x03';

/// The size of a message with its final NUL; 0 for null.
int StrMsgTSize(const char* text);
/// The code of a message, or -1 when it has none.
int StrMsgCode(const char* text);
/// 0, or -1 with nothing copied when the message does not fit.
int StrMsgCopy(std::span<char> target, const char* text);

/// Makes one text of a message, in place, so that it can be a field of another.
void MsgConvertNullToChar(char* text);
/// The same, but the NUL of the last field is replaced too.
void MsgConvertNullToCharWithZeros(char* text);

/// The way back, for a nested message that is still closed by two NULs.
void MsgConvertCharToNull(char* text);
/// The way back for a plain text. The result is a message only if a second NUL follows the
/// text; StrParseNestedL needs none.
void StrConvertCharToNull(char* text);

}  // namespace zr4
