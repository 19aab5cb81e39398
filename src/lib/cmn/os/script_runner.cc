#include "lib/cmn/os/script_runner.h"

#include <fcntl.h>
#include <pthread.h>

#include <array>
#include <cstdlib>

#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/os/script_child.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/text/env_readers.h"

namespace zr4 {
namespace {

/// A longer output line is handed on in pieces.
constexpr std::size_t kLongestLine = 1022;

/// The name under which the steps of a run are traced.
constexpr const char* kRunner = "CmnRunScriptExAsUser";

struct Pipe {
  Descriptor readEnd;
  Descriptor writeEnd;
};

/// A daemon may have closed its standard descriptors, and the child is about to overwrite them.
Descriptor AboveStandard(Descriptor fd) {
  if (!fd || fd.get() > STDERR_FILENO) return fd;
  return Descriptor(fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

bool OpenPipe(Pipe& pipe) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  pipe = {AboveStandard(Descriptor(ends[0])), AboveStandard(Descriptor(ends[1]))};
  return pipe.readEnd && pipe.writeEnd;
}

/// In a pipe that nobody reads, output would stall the child.
bool OpenSink(Pipe& pipe) {
  pipe.writeEnd = AboveStandard(Descriptor(open("/dev/null", O_WRONLY | O_CLOEXEC)));
  return static_cast<bool>(pipe.writeEnd);
}

void CloseEnd(Descriptor& end, Format<const char*> failure) {
  if (end.Close() != 0) DbgTrace(dbg::kDetail, failure, kRunner);
}

/// A write into a pipe that the child has closed raises SIGPIPE in the writing thread. Our host
/// owns the process's signal actions, and its other threads may change them at any moment, so the
/// signal is held back in this thread alone for the length of the writes, and one that they raised
/// is taken away before the thread's own mask comes back.
class HeldBrokenPipe {
 public:
  HeldBrokenPipe() {
    const sigset_t broken_pipe = BrokenPipe();
    pthread_sigmask(SIG_BLOCK, &broken_pipe, &previous_mask_);
    sigset_t pending;
    sigpending(&pending);
    due_before_ = sigismember(&pending, SIGPIPE) == 1;
  }
  HeldBrokenPipe(const HeldBrokenPipe&) = delete;
  ~HeldBrokenPipe() { pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr); }

  /// After a write has failed with EPIPE. A signal that was due before is not ours to take.
  void Discard() const {
    if (due_before_) return;
    const KeptErrno kept;
    const sigset_t broken_pipe = BrokenPipe();
    const timespec no_wait = {};
    sigtimedwait(&broken_pipe, nullptr, &no_wait);
  }

 private:
  static sigset_t BrokenPipe() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    return signals;
  }

  sigset_t previous_mask_ = {};
  bool due_before_ = false;
};

/// The input on its way to the child. It goes in while the output is drained, for a child may
/// fill its output pipe before it has read all of its input.
class InputFeed {
 public:
  InputFeed() = default;
  InputFeed(Descriptor pipe, std::string_view text) : pipe_(std::move(pipe)), rest_(text) {
    if (pipe_ && fcntl(pipe_.get(), F_SETFL, O_NONBLOCK) != 0) failure_ = errno;
  }

  /// -1 once all has gone in, or the feed has failed; poll leaves it out.
  int fd() const { return pipe_.get(); }
  /// The errno of a failed feed, else 0.
  int failure() const { return failure_; }

  /// Writes what the pipe takes, and closes it after the last byte. False, with errno set, when
  /// the child takes no more.
  bool Write() {
    if (failure_ != 0) return Fail(failure_);
    const HeldBrokenPipe held;
    while (!rest_.empty()) {
      const ssize_t count = write(pipe_.get(), rest_.data(), rest_.size());
      if (count < 0 && errno == EPIPE) held.Discard();
      if (count < 0) return errno == EAGAIN || Fail(errno);
      rest_.remove_prefix(count);
    }
    CloseEnd(pipe_, "[%s] close(pipeToChild[1]) failed.");
    return true;
  }

  /// The child has ended. False, with errno set, when it has not taken all of its input: what
  /// it started may hold the pipe, but nobody who would read it is left.
  bool ChildEnded() { return pipe_.get() < 0 || Fail(EPIPE); }

 private:
  bool Fail(int cause) {
    DbgTrace(dbg::kDetail, "Write to pipe failed! err=%d", cause);
    pipe_.Close();
    failure_ = errno = cause;
    return false;
  }

  Descriptor pipe_;
  std::string_view rest_;
  int failure_ = 0;
};

/// Feeds the whole input to a child whose output goes elsewhere. False, with errno set, unless
/// all of it went in.
bool FeedAll(InputFeed& feed, int timeout) {
  while (feed.fd() >= 0) {
    pollfd pipe = {feed.fd(), POLLOUT, 0};
    const PipeEvent event = WaitForPipes({&pipe, 1}, SetAlarm(timeout));
    if (event == PipeEvent::kChildEnded) return feed.ChildEnded();
    if (event == PipeEvent::kTimedOut) errno = ETIMEDOUT;
    if (event != PipeEvent::kReady || !feed.Write()) return false;
  }
  return true;
}

/// The exec's errno in the child's last words.
int ParseCookie(const Text& line) {
  DbgTrace(dbg::kDetail, "COOKIE STR received, str=%s", line);
  const std::size_t blank = line.find(' ');
  if (blank == Text::npos) {
    DbgTrace(dbg::kDetail, "WRONG FORMAT OF COOKIE STR!!");
    return -1;
  }
  DbgTrace(dbg::kDetail, "Error in str=%s", &line[blank]);
  const int cause = std::atoi(&line[blank]);
  DbgTrace(dbg::kDetail, "error parsed: %d", cause);
  return cause;
}

/// Cuts the child's output into lines. It ends when the pipe does, or when the child has ended and
/// the pipe is empty: something that the script started may keep it open for days.
class OutputLines {
 public:
  OutputLines(int fd, int timeout, InputFeed& feed) : fd_(fd), timeout_(timeout), feed_(feed) {}

  /// The next line with its line feed; empty at the end.
  Text Next() {
    ScriptAlarm alarm = SetAlarm(timeout_);
    while (!ended_ && LineLength() == 0) Receive(alarm);
    const std::size_t length = LineLength() != 0 ? LineLength() : pending_.size();
    Text line = pending_.substr(0, length);
    pending_.erase(0, length);
    return line;
  }

  /// Why the output ended.
  ScriptOutcome outcome() const { return outcome_; }

 private:
  /// 0 while the first line is incomplete.
  std::size_t LineLength() const {
    const std::size_t line_feed = pending_.find('\n');
    if (line_feed < kLongestLine) return line_feed + 1;
    return pending_.size() >= kLongestLine ? kLongestLine : 0;
  }

  /// Input that goes in counts as a sign of life, as output does.
  void Receive(ScriptAlarm& alarm) {
    std::array<pollfd, 2> pipes = {{{fd_, POLLIN, 0}, {feed_.fd(), POLLOUT, 0}}};
    const PipeEvent event = WaitForPipes(pipes, alarm);
    if (event == PipeEvent::kTimedOut) {
      DbgTrace(dbg::kDetail, "[%s] TIMEOUT!", "ReadFromPipe");
      return End({script::kTimedOut});
    }
    if (event == PipeEvent::kChildEnded) {
      DbgTrace(dbg::kDetail, "Child died, quitting read...");
      if (!feed_.ChildEnded()) return End({script::kFailed, errno});
      return End({});
    }
    if (event == PipeEvent::kReady && pipes[1].revents != 0) {
      if (!feed_.Write()) return End({script::kFailed, errno});
      alarm = SetAlarm(timeout_);
    }
    if (event == PipeEvent::kReady && pipes[0].revents == 0) return;

    char piece[kLongestLine];
    const ssize_t count = event == PipeEvent::kReady ? read(fd_, piece, sizeof piece) : -1;
    if (count < 0) {
      End({script::kFailed, errno});
      DbgTrace(dbg::kDetail, "File error, errno=%d", outcome_.returnValue);
    } else if (count == 0) {
      // The child may still be reading.
      fd_ = -1;
      if (feed_.fd() < 0) End({});
    } else {
      pending_.append(piece, count);
    }
  }

  void End(ScriptOutcome outcome) {
    ended_ = true;
    outcome_ = outcome;
  }

  int fd_;
  int timeout_;
  InputFeed& feed_;
  Text pending_;
  bool ended_ = false;
  ScriptOutcome outcome_;
};

ScriptOutcome ReadFromPipe(pid_t child, Descriptor pipe, InputFeed& feed, int timeout,
                           unsigned flags) {
  DbgTrace(dbg::kDetail, "%s: pid %d", __func__, child);
  OutputLines lines(pipe.get(), timeout, feed);
  for (Text line = lines.Next(); !line.empty(); line = lines.Next()) {
    if (!(flags & script::kUntracedOutput)) DbgTrace(dbg::kDetail, "Got -%s-", line);
    if (line.starts_with(kExecFailedCookie)) return {script::kNotExecutable, ParseCookie(line)};
    ErhToConsole(line.c_str());
  }
  return lines.outcome();
}

/// Input that did not go in is the answer, whatever the child does next. Its end is awaited as
/// after input that went in: within the time-out, or it would stay in our host as a zombie; and not
/// at all without one, when the call is answered at once.
ScriptOutcome FeedFailed(int cause, int timeout) {
  if (timeout != script::kNoWait) WaitForSigChld(timeout);
  return {script::kFailed, cause};
}

ScriptOutcome FollowChild(pid_t child, Descriptor output, InputFeed& feed, int timeout,
                          unsigned flags) {
  const bool waits = timeout != script::kNoWait;
  if (flags & script::kNoCapture) {
    if (!FeedAll(feed, timeout)) return FeedFailed(errno, timeout);
    return waits ? WaitForPid(child) : ScriptOutcome{};
  }

  const ScriptOutcome reading = ReadFromPipe(child, std::move(output), feed, timeout, flags);
  if (feed.failure() != 0) return FeedFailed(feed.failure(), timeout);
  if (reading.result == script::kTimedOut) {
    DbgTrace(dbg::kDetail, "[%s] Timeout in ReadFromPipe.", kRunner);
    return reading;
  }
  if (!waits) return reading;
  const ScriptOutcome ending = WaitForSigChld(timeout);
  return reading.result == 0 || ending.result == script::kTimedOut ? ending : reading;
}

/// Traces errno behind the arguments, and makes it the return value of a failure.
template <typename... Args>
ScriptOutcome Failed(Format<Args..., int> format, const Args&... args) {
  DbgTrace(dbg::kDetail, format, args..., errno);
  return {script::kFailed, errno};
}

ScriptOutcome ForkAndExecute(const ScriptCommand& command, const char* input, int timeout,
                             unsigned flags) {
  Pipe to_parent;
  Pipe to_child;
  const bool has_output = flags & script::kNoCapture ? OpenSink(to_parent) : OpenPipe(to_parent);
  if (!has_output || (input != nullptr && !OpenPipe(to_child))) {
    return Failed("[%s] pipe() failed, err=%d", kRunner);
  }
  if (timeout >= 0) EnvReadInt("ZR4EXECTIMEOUT", timeout);

  const ChildWatch watch(timeout != script::kNoWait);
  const pid_t child = StartChild(command, to_child.readEnd.get(), to_parent.writeEnd.get());
  if (child < 0) return Failed("[%s] fork() failed, err=%d", kRunner);
  CloseEnd(to_parent.writeEnd, "[%s] close(pipeToParent[1] failed.");

  InputFeed feed;
  if (input != nullptr) {
    CloseEnd(to_child.readEnd, "[%s] close(pipeToChild[0]) failed.");
    feed = InputFeed(std::move(to_child.writeEnd), input);
  }
  return FollowChild(child, std::move(to_parent.readEnd), feed, timeout, flags);
}

Text ProgramPath(const char* directory, const char* program) {
  if (directory != nullptr) return Formatted("%s/%s", directory, program);
  return program[0] == '/' ? Text(program) : Formatted("%s/%s", cmnKivLBin, program);
}

const char* Shown(const char* text) { return text != nullptr ? text : "<null>"; }

void TraceRequest(const char* directory, const char* program,
                  std::span<const char* const> arguments) {
  DbgPlain(dbg::kDetail, "\tDirectory: %s, executable: %s", Shown(directory), Shown(program));
  DbgPlain(dbg::kDetail, "\tNumber of arguments = %zu", arguments.size());
  DbgPlain(dbg::kDetail, "\tArgument list:");
  for (const char* argument : arguments) DbgPlain(dbg::kDetail, "\t%s", Shown(argument));
}

}  // namespace

int CmnRunScriptExAsUser(const char* directory, std::span<const char* const> arguments,
                         const char* input, int timeout, unsigned flags, const char* user,
                         const void* /*reserved*/, int* return_value) {
  const char* program = arguments.empty() ? nullptr : arguments.front();
  DbgTrace(dbg::kDetail, "[%s] Entering...", __func__);
  TraceRequest(directory, program, arguments);
  if (!(flags & script::kUntracedInput)) {
    DbgPlain(dbg::kDetail, "\tStdin parms=\n\t%s", Shown(input));
  }

  ScriptOutcome outcome = {script::kNoProgram};
  if (program != nullptr) {
    const Text path = ProgramPath(directory, program);
    const ScriptCommand command = {path.c_str(), arguments, user};
    if (flags & RUN_SCRIPT_SAME_PROCESS) {
      DbgTrace(dbg::kDetail, "[%s] RUN_SCRIPT_SAME_PROCESS...", __func__);
      ExecuteScript(command);
      outcome = {script::kNotExecutable, errno};
    } else {
      DbgTrace(dbg::kDetail, "[%s] fork & exec...", __func__);
      outcome = ForkAndExecute(command, input, timeout, flags);
    }
  }

  DbgTrace(dbg::kDetail, "[%s] Exiting (res=%d, retVal=%d)", __func__, outcome.result,
           outcome.returnValue);
  if (return_value != nullptr) *return_value = outcome.returnValue;
  return outcome.result;
}

int CmnRunScriptEx(const char* directory, std::span<const char* const> arguments, const char* input,
                   int timeout, unsigned flags, int* return_value) {
  return CmnRunScriptExAsUser(directory, arguments, input, timeout, flags, nullptr, nullptr,
                              return_value);
}

}  // namespace zr4
