#include "lib/cmn/os/script_child.h"

#include <sys/wait.h>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/os/descriptors.h"
#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/os/script_runner.h"
#include "lib/cmn/os/user.h"

namespace zr4 {

namespace msg {
inline constexpr MessageId kCannotRunAsUser{61, 10004};  ///< user
}

namespace {

using std::chrono::seconds;

/// A signal that slips in just before a sleep is noticed this much later.
constexpr std::chrono::milliseconds kSleepSlice{250};

// Shared with the signal handler.
volatile pid_t chldPid = 0;
volatile int chldStatus = 0;
volatile int chldErrno = 0;
volatile std::sig_atomic_t chldExitFlag = 0;

void MaskChildSignal(int how, sigset_t* previous = nullptr) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGCHLD);
  sigprocmask(how, &signals, previous);
}

void ChildExit(int /*signal_number*/) {
  const KeptErrno kept;
  const pid_t child = chldPid;
  DbgTrace(dbg::kChildSignal, "Caught SIGCHLD! Waiting for pid %d", child);
  if (chldExitFlag) {
    DbgTrace(dbg::kChildSignal, "[%s] chldExitFlag is already set -> ignoring... ", __func__);
    return;
  }

  // The signal may be about another child of the process, so the wait must not block.
  int status = 0;
  const pid_t reaped = child > 0 ? waitpid(child, &status, WNOHANG) : 0;
  if (reaped == 0) return;
  if (reaped < 0) chldErrno = errno;
  chldStatus = status;
  chldExitFlag = 1;
}

/// A short poll that the child's end cuts shorter.
int SleepOn(std::span<pollfd> descriptors) {
  MaskChildSignal(SIG_UNBLOCK);
  const Deferred block_again([] { MaskChildSignal(SIG_BLOCK); });
  return ClockPoll(descriptors, chldExitFlag ? seconds(0) : kSleepSlice);
}

ScriptOutcome CheckStatus(int reap_errno, int status) {
  if (reap_errno != 0) {
    DbgTrace(dbg::kDetail, "CheckStatus 1");
    return {script::kFailed, reap_errno};
  }
  if (WIFSIGNALED(status)) return {script::kFailed, script::kSignalBase + WTERMSIG(status)};
  DbgTrace(dbg::kDetail, "CheckStatus 2: sys_err:%d", WEXITSTATUS(status));
  return {script::kEnded, WEXITSTATUS(status)};
}

void Redirect(int from, int to) {
  if (dup2(from, to) >= 0) return;
  const int cause = errno;
  DbgTrace(dbg::kDetail, "%sdup failed, err=%d", to == STDERR_FILENO ? "STDERR " : "", cause);
  _exit(cause);
}

/// Goes past stdio, whose buffers hold a copy of the parent's unwritten output.
[[noreturn]] void ExitSaying(std::string_view last_words, int status) {
  [[maybe_unused]] const ssize_t sent = write(STDOUT_FILENO, last_words.data(), last_words.size());
  _exit(status);
}

void BecomeUser(const char* user) {
  DbgTrace(dbg::kDetail, "Username to start script: %s", user != nullptr ? user : "NULL");
  if (user == nullptr) return;
  const UserSwitch switched = CmnSetUid(user);
  if (switched == UserSwitch::kDone) return;
  DbgTrace(dbg::kDetail, "CmnSetUid() returns %d, err=%d!", switched, errno);
  ExitSaying(NlsGetMessage(msg::kCannotRunAsUser, user), script::kCannotSwitchUser);
}

/// noexcept, so that the child never unwinds into its copy of the caller.
[[noreturn]] void RunChild(const ScriptCommand& command, int input, int output) noexcept {
  DbgTrace(dbg::kDetail, "Entering child");
  std::signal(SIGCHLD, SIG_DFL);
  // Ignored by our host, it would stay ignored through the exec, and a script's pipeline would
  // run on after its reader has gone.
  std::signal(SIGPIPE, SIG_DFL);
  // The mask of the host's thread that called us would stay through the exec, and a program that
  // is not a shell never clears it.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  Redirect(output, STDOUT_FILENO);
  Redirect(output, STDERR_FILENO);
  if (input >= 0) Redirect(input, STDIN_FILENO);
  // Whatever our host holds, close-on-exec or not, is none of the program's business, whichever
  // user it runs as. Our trace still needs its file on the way to the exec.
  CloseDescriptorsAtExec();
  BecomeUser(command.user);

  DbgTrace(dbg::kDetail, "execvp (%s)", command.path);
  ExecuteScript(command);

  const int cause = errno;
  TraceFailure("execvp failed! (%s) errno=%d\nArg list:", command.path, cause);
  for (const char* argument : command.arguments) DbgPlain(dbg::kUnexpected, "\t%s", argument);
  const Text cookie = Formatted("%s %d", kExecFailedCookie, cause);
  DbgTrace(dbg::kDetail, "Sending cookie str to parent: -%s-", cookie);
  ExitSaying(cookie, cause);
}

}  // namespace

void ExecuteScript(const ScriptCommand& command) {
  Vector<const char*> argv(command.arguments.begin(), command.arguments.end());
  argv.push_back(nullptr);
  // The path holds a '/', so PATH is not searched.
  execvp(command.path, const_cast<char* const*>(argv.data()));
}

ChildWatch::ChildWatch(bool status_wanted) {
  MaskChildSignal(SIG_BLOCK, &previous_mask_);
  chldStatus = 0;
  chldErrno = 0;
  chldExitFlag = 0;
  action_.emplace(SIGCHLD, status_wanted ? ChildExit : SIG_IGN);
  DbgTrace(dbg::kDetail, "SIGCHLD set to %s.\n", status_wanted ? "ChildExit" : "ignore");
}

ChildWatch::~ChildWatch() {
  chldPid = 0;
  action_.reset();
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
  DbgTrace(dbg::kDetail, "SIGCHLD reset.\n");
}

pid_t StartChild(const ScriptCommand& command, int input, int output) {
  const pid_t child = fork();
  if (child == 0) RunChild(command, input, output);
  if (child < 0) return -1;
  chldPid = child;
  DbgTrace(dbg::kDetail, "Parent: chldPid=%d", child);
  return child;
}

ScriptAlarm SetAlarm(int timeout) {
  return timeout > 0 ? ClockSteadyTime() + seconds(timeout) : ScriptAlarm::max();
}

PipeEvent WaitForPipes(std::span<pollfd> pipes, ScriptAlarm alarm) {
  for (;;) {
    // Read before the poll: all that the child wrote is then in the pipe.
    const bool ended = chldExitFlag;
    const int ready = SleepOn(pipes);
    if (ready > 0) return PipeEvent::kReady;
    if (ready < 0 && errno != EINTR) return PipeEvent::kFailed;
    if (ready == 0 && ended) return PipeEvent::kChildEnded;
    if (!chldExitFlag && ClockSteadyTime() >= alarm) return PipeEvent::kTimedOut;
  }
}

ScriptOutcome WaitForSigChld(int timeout) {
  DbgTrace(dbg::kDetail, "Waiting %d seconds for SIGCHLD\n", timeout);
  const auto start = ClockSteadyTime();
  while (!chldExitFlag) {
    if (std::chrono::floor<seconds>(ClockSteadyTime() - start).count() > std::max(timeout, 0)) {
      DbgTrace(dbg::kDetail, "SIGCHILD timeout");
      return {script::kTimedOut};
    }
    SleepOn({});
  }
  DbgTrace(dbg::kDetail, "SIGCHLD OK");
  return CheckStatus(chldErrno, chldStatus);
}

ScriptOutcome WaitForPid(pid_t child) {
  if (chldExitFlag) return CheckStatus(chldErrno, chldStatus);

  int status = 0;
  int reap_errno = 0;
  do {
    reap_errno = waitpid(child, &status, 0) < 0 ? errno : 0;
  } while (reap_errno == EINTR);

  const ScriptOutcome outcome = CheckStatus(reap_errno, status);
  DbgTrace(dbg::kDetail, "WaitForPid %d: sys_err:%d", outcome.result == script::kEnded ? 2 : 1,
           outcome.returnValue);
  return outcome;
}

}  // namespace zr4
