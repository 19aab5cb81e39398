// Texts in a form that is safe as a file name, or printable.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Writes " * / : < > ? \ | as %XX, and % as %%. Null for null. Valid until the next call of this
/// or of StrFromUrl.
const char* StrToUrl(const char* text);
/// The way back; null also for a bad digit.
const char* StrFromUrl(const char* text);

/// Four printable characters for three bytes, without lengths, lines or padding. 0 or -1.
int uuencode(const char* text, OwnedText& out);
int uudecode(const char* text, OwnedText& out);

}  // namespace zr4
