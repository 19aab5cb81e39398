// Variants in files. A file that begins with a UTF-16 byte-order mark is converted when read. One
// that cannot be read gives an empty list or array, and the failure stays in the error record.
// The writers give 0 or -1.
#pragma once

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// A list in its text form, without the outer braces.
int CmnVarPutFile(const CmnVar* list, const char* path);
CmnVar CmnVarGetFile(const char* path);

/// Either way the bytes of a line are taken as they are.
enum class VarFileText { kAscii = 0, kUtf8 = 1 };

/// An array of the file's lines. Empty lines are left out, but a final line break gives one.
CmnVar CmnVarLoadFile(const char* path, VarFileText encoding);
/// Writes the texts of an array as lines.
int CmnVarSaveFile(const CmnVar* array, const char* path);

/// A list in its INI form; see ini_form.h.
CmnVar CmnVarLoadIniFile(const char* path, VarFileText encoding);
int CmnVarSaveIniFile(const CmnVar* list, const char* path);

}  // namespace zr4
