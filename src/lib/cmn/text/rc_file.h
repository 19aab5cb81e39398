// The installation's ".vornrc": NAME=value lines and # comments.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Cuts the next line out of the text and moves `position` on. The value is null for a line
/// without '='. 0, or -1 at the end.
int ParseVornRcFormat(char*& position, char*& name, char*& value);

/// Null when there is no such file.
OwnedText ReadVornrcFile();

/// Puts the file's variables into the environment.
void ExportVornRcVariables();

/// The value of the first line of that name; false and null without one.
bool GetVornrcVar(const char* name, OwnedText& value);

}  // namespace zr4
