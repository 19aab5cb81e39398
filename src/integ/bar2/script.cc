#include "integ/bar2/script.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/script_runner.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/command_line.h"
#include "lib/cmn/text/paths.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

/// The longest program name that a command may give.
constexpr std::size_t kLongestProgramName = 1022;

struct Command {
  Text name;
  Text arguments;
};

Command Split(std::string_view text) {
  TakeRun(text, " \t");
  const bool quoted = TakeChar(text, '\'');
  Command command;
  command.name = TakeThrough(text, quoted ? "'" : " ");
  command.arguments = text;
  return command;
}

/// Only a program of the bin directory may run, and only the one named: a name that leaves the
/// directory, or a path that would be cut, is refused. The errno of the refusal, else 0.
int ProgramPath(const Text& name, PathText& path) {
  if (name.size() > kLongestProgramName) return ENAMETOOLONG;
  if (name.starts_with('/')) return EACCES;
  for (std::string_view rest = name; !rest.empty();) {
    if (TakeThrough(rest, "/") == "..") return EACCES;
  }
  return PathConcat(path.buffer(), cmnKivBin.c_str(), name.c_str()) != nullptr ? 0 : ENAMETOOLONG;
}

MessageId FailureMessage(int result) {
  switch (result) {
    case script::kFailed:
      return msg::kScriptBrokeOff;
    case script::kTimedOut:
      return msg::kScriptTimedOut;
    case script::kNoProgram:
      return msg::kScriptNotNamed;
    default:
      return msg::kScriptFailed;
  }
}

/// The level of a failure's report: higher before a backup than after it.
ErhLevel FailureLevel(bool pre_exec) { return pre_exec ? ErhLevel::kMajor : ErhLevel::kMinor; }

}  // namespace

int ZR4_ExecuteScript(BarContext* context, const char* command, ScriptPhase phase, const char* user,
                      const char* /*password*/, int timeout) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  const bool pre_exec = phase == ScriptPhase::kPreExec;
  DbgTrace(dbg::kIntegration, "[%s] context: %p, script: %s, pre-exec: %s, user: %s, timeout: %d",
           __func__, call.context(), OrEmpty(command), pre_exec ? "YES" : "NO", OrEmpty(user),
           timeout);
  if (View(command).empty()) {
    DbgTrace(dbg::kIntegration, "[%s] No script.", __func__);
    return bar::kOk;
  }

  const auto [name, argument_text] = Split(command);
  PathText path;
  if (const int refusal = ProgramPath(name, path); refusal != 0) {
    DbgTrace(dbg::kIntegration, "[%s] Refused program '%s': %s", __func__, name,
             std::strerror(refusal));
    ErhTell(FailureLevel(pre_exec), FailureMessage(script::kNotExecutable), refusal);
    return call.Finish(script::kNotExecutable);
  }
  DbgTrace(dbg::kIntegration, "[%s] Modified script: '%s' | '%s'", __func__, path, argument_text);
  Arguments arguments;
  if (StrToArg(path.c_str(), argument_text.c_str(), arguments) < 0) {
    return call.Finish(bar::kSystemFailure);
  }

  ErhTell(ErhLevel::kNormal, pre_exec ? msg::kPreExecStarted : msg::kPostExecStarted,
          PlainText(path));
  int exit_value = 0;
  const int result =
      CmnRunScriptExAsUser(nullptr, std::span(arguments.argv, arguments.argc), nullptr,
                           std::max(timeout, 0), 0, user, nullptr, &exit_value);
  if (result == script::kEnded && exit_value == 0) {
    ErhTell(ErhLevel::kNormal, msg::kScriptSucceeded);
    return bar::kOk;
  }

  DbgTrace(dbg::kIntegration, "[%s] result = %d, retVal = %d", __func__, result, exit_value);
  ErhTell(FailureLevel(pre_exec), FailureMessage(result), exit_value);
  return call.Finish(result != script::kEnded ? result : -1);
}

}  // namespace zr4
