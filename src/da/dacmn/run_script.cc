/*
 * Decides whether a command line may run on this host, checks that its program exists, and turns
 * the way it ended into a single number. DaRunScript settles the time-out and the policy before it
 * splits the line, and Run is reached only when no check has refused.
 */
#include "da/dacmn/run_script.h"

#include <cerrno>

#include "da/dacmn/dacmn_messages.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/file_status.h"
#include "lib/cmn/os/script_runner.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/command_line.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {
namespace {

constexpr int kDefaultTimeout = 86400;  // seconds

constexpr int kAllowAll = 0;
constexpr int kAllowSecure = 2;

int EffectiveTimeout(int timeout) {
  // Tested again below because the variable may hold an unusable value too: a time-out of 0 with
  // ZR4SCRIPTTIMEOUT=-5 gives 86400.
  if (timeout < 1) EnvReadInt("ZR4SCRIPTTIMEOUT", timeout);
  return timeout < 1 ? kDefaultTimeout : timeout;
}

void LogRefusal(int policy, const char* command) {
  DbgLogTo("inet.log", "ZR4OEXECOFF=%d, command \"%s\" specified but not executed.", policy,
           command);
}

bool HasNoDirectory(const char* program) {
  const char* cleaned = StrCleanPathname(program);
  return StrBasename(cleaned) == cleaned;
}

int Run(const Arguments& words, int timeout) {
  int value = 0;
  const int result =
      CmnRunScriptEx(nullptr, {words.argv, words.argv + words.argc}, nullptr, timeout, 0, &value);
  // A death by signal comes as kFailed with the signal in value, and is passed on like an exit
  // status. Other failures keep their own result.
  const bool killed = result == script::kFailed && value > script::kSignalBase;
  return result == script::kEnded || killed ? value : result;
}

}  // namespace

int DaRunScript(const char* command, int timeout) {
  DbgTrace(dbg::kDetail, "[%s] Entering (cmd: %s, timeout %d)", __func__, OrEmpty(command),
           timeout);
  ErhAssertM(__func__, command != nullptr);
  timeout = EffectiveTimeout(timeout);

  int policy = kAllowAll;
  EnvReadInt("ZR4OEXECOFF", policy);
  // Values such as 1 or 3 forbid everything, and the caller sees the same 0 as after a successful
  // command.
  if (policy != kAllowAll && policy != kAllowSecure) {
    ErhTell(ErhLevel::kWarning, msg::kScriptsForbidden);
    LogRefusal(policy, command);
    return 0;
  }

  Arguments words;
  if (StrToArgEx(nullptr, command, words, FirstArgument::kNone) < 0) return -1;
  const char* program = words.argc > 0 ? words.argv[0] : "";
  const bool bare = HasNoDirectory(program);
  // The whole command line is examined, not just the program's name.
  if (policy == kAllowSecure && (!bare || StrExecIsNotSecure(command))) {
    ErhTell(ErhLevel::kMinor, msg::kScriptRefused, PlainText(command));
    LogRefusal(policy, command);
    return kScriptNotSecure;
  }

  const Text path = bare ? Formatted("%s/%s", cmnKivLBin, program) : Text(program);
  if (ZR4_StatFile(path.c_str(), nullptr) != 0) {
    // Saved at once, since tracing may change errno.
    const int cause = errno;
    DbgTrace(dbg::kDetail, "[%s] Exiting (stat returns %d)!", __func__, cause);
    ErhTell(ErhLevel::kCritical, msg::kScriptMissing, ErhSysErrnoToText(cause), PlainText(path));
    return -1;
  }
  return Run(words, timeout);
}

}  // namespace zr4
