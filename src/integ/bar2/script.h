// The commands that a user has run before and after a backup.
#pragma once

#include "integ/bar2/context/bar_context.h"

namespace zr4 {

enum class ScriptPhase { kPostExec = 0, kPreExec = 1 };

/// Runs a program of the product's bin directory as `user`, and reports its start and its outcome.
/// `command` is the program's name, in single quotes if it holds a blank, and its arguments; an
/// empty one runs nothing. The password is not used. 0, -1 for an exit status other than 0, or a
/// negative result of CmnRunScriptExAsUser, whose time-out this is.
int ZR4_ExecuteScript(BarContext* context, const char* command, ScriptPhase phase, const char* user,
                      const char* password, int timeout);

}  // namespace zr4
