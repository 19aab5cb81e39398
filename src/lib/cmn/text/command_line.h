// Command lines: splitting, expanding variables, and spotting what a shell would act on.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// An argument vector as exec takes it. It owns its texts, and a null pointer follows them.
struct Arguments {
  Arguments() = default;
  Arguments(const Arguments&) = delete;
  ~Arguments();

  int argc = 0;
  char** argv = nullptr;
};

enum class FirstArgument { kName = 0, kNone = 1 };

/// Splits at blanks, behind a copy of `name`. Single or double quotes keep a word together; a
/// doubled quote inside stays as it is. 0, or -1 without memory.
int StrToArgEx(const char* name, const char* text, Arguments& arguments, FirstArgument first);
int StrToArg(const char* name, const char* text, Arguments& arguments);
void FreeStrToArg(Arguments& arguments);

/// Whether the command holds one of ; ` $( & | > < and "..".
bool StrExecIsNotSecure(const char* command);

/// The value of a variable, or null.
using VariableLookup = OwnedText (*)(const char* name, void* argument);

/// Replaces $NAME, ${NAME} and %NAME% by their values, an unknown one by nothing.
OwnedText StrExpandString(const char* text, VariableLookup lookup, void* argument);
OwnedText StrExpandEnvironmentStrings(const char* text);

}  // namespace zr4
