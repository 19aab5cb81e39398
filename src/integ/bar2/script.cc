#include "integ/bar2/script.h"

#include <algorithm>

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

struct Command {
  PathText path;
  Text arguments;
};

Command Split(std::string_view text) {
  TakeRun(text, " \t");
  const bool quoted = TakeChar(text, '\'');
  const Text name(TakeThrough(text, quoted ? "'" : " "));

  Command command;
  PathConcat(command.path.buffer(), cmnKivBin.c_str(), name.c_str());
  command.arguments = text;
  return command;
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

  const auto [path, argument_text] = Split(command);
  DbgTrace(dbg::kIntegration, "[%s] Modified script: '%s' | '%s'", __func__, path, argument_text);
  Arguments arguments;
  if (StrToArg(path.c_str(), argument_text.c_str(), arguments) < 0) {
    return call.Finish(bar::kSystemFailure);
  }

  ErhTell(ErhLevel::kNormal, pre_exec ? msg::kPreExecStarted : msg::kPostExecStarted, path);
  int exit_value = 0;
  const int result =
      CmnRunScriptExAsUser(nullptr, std::span(arguments.argv, arguments.argc), nullptr,
                           std::max(timeout, 0), 0, user, nullptr, &exit_value);
  if (result == script::kEnded && exit_value == 0) {
    ErhTell(ErhLevel::kNormal, msg::kScriptSucceeded);
    return bar::kOk;
  }

  DbgTrace(dbg::kIntegration, "[%s] result = %d, retVal = %d", __func__, result, exit_value);
  ErhTell(pre_exec ? ErhLevel::kMajor : ErhLevel::kMinor, FailureMessage(result), exit_value);
  return call.Finish(result != script::kEnded ? result : -1);
}

}  // namespace zr4
