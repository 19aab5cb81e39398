#include "lib/cmn/os/script_runner.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdarg>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/options/global_options.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace {
bool kernel_lacks_close_range = false;
bool no_descriptor_list = false;
}  // namespace

// Linked in place of getdents64(2), so that a test can hide the list of a process's descriptors.
extern "C" ssize_t __real_getdents64(int fd, void* entries, size_t size);   // NOLINT
extern "C" ssize_t __wrap_getdents64(int fd, void* entries, size_t size) {  // NOLINT
  if (no_descriptor_list) {
    errno = ENOSYS;
    return -1;
  }
  return __real_getdents64(fd, entries, size);
}

// Linked in place of syscall(2), so that a test can run on a kernel without close_range.
extern "C" long __real_syscall(long number, ...);   // NOLINT(bugprone-reserved-identifier)
extern "C" long __wrap_syscall(long number, ...) {  // NOLINT(bugprone-reserved-identifier)
  if (number == SYS_close_range && kernel_lacks_close_range) {
    errno = ENOSYS;
    return -1;
  }
  std::va_list arguments;
  va_start(arguments, number);
  long words[6];
  for (long& word : words) word = va_arg(arguments, long);
  va_end(arguments);
  return __real_syscall(number, words[0], words[1], words[2], words[3], words[4], words[5]);
}

namespace zr4 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// The runner's result and return value.
using Outcome = std::pair<int, int>;

struct Call {
  const char* input = nullptr;
  int timeout = 600;
  unsigned flags = 0;
  const char* user = nullptr;
};

class Scripts : public testing::Test {
 protected:
  static Outcome Run(std::vector<const char*> arguments, Call call = {}) {
    int value = -99;
    const int result = CmnRunScriptExAsUser(nullptr, arguments, call.input, call.timeout,
                                            call.flags, call.user, nullptr, &value);
    return {result, value};
  }
  static Outcome Shell(const std::string& commands, Call call = {}) {
    return Run({"/bin/sh", "-c", commands.c_str()}, call);
  }

  /// A named pipe that this process holds open at both ends, and so the only writer of. A program
  /// inherits none of our descriptors, so it opens the pipe by its name, whichever user it runs as.
  static Descriptor OpenFifo(const std::string& path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    chmod(path.c_str(), 0666);
    return Descriptor(open(path.c_str(), O_RDWR | O_CLOEXEC));
  }

  /// A command that blocks until the test ends: it reads a pipe whose only writer this process
  /// holds.
  std::string Hang() {
    chmod(fifos_.path().c_str(), 0711);
    const std::string fifo = fifos_ / std::to_string(hangs_.size());
    hangs_.push_back(OpenFifo(fifo));
    return "cat " + fifo;
  }

  /// Ends what hangs, and reaps the children that the runner left when it stopped waiting: every
  /// child of this process is a script of this test's.
  ~Scripts() override {
    if (hangs_.empty()) return;
    hangs_.clear();
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
  }

  test::TempDir fifos_;
  std::vector<Descriptor> hangs_;
  test::Runtime runtime{"1-199"};
  test::CapturedOutput output;
};

/// The child of the latest call, as the runner traced it, or -1.
pid_t LatestChild(const std::string& trace) {
  const std::string_view mark = "Parent: chldPid=";
  const std::size_t at = trace.rfind(mark);
  return at == std::string::npos ? -1 : std::atoi(&trace[at + mark.size()]);
}

TEST_F(Scripts, OutputReachesTheConsoleInOrderAndInBoundedLines) {
  test::WriteFile(runtime / "lbin/pre",
                  "#!/bin/sh\necho $1; echo two >&2; printf %01030d 0; exit 2");
  chmod((runtime / "lbin/pre").c_str(), 0755);
  EXPECT_EQ(Run({"pre", "one"}), Outcome(script::kEnded, 2));
  EXPECT_THAT(output.console, ElementsAre("one\n", "two\n", std::string(1022, '0'), "00000000"));
}

TEST_F(Scripts, EachWayToFailHasItsResult) {
  EXPECT_EQ(Run({nullptr}), Outcome(script::kNoProgram, 0));
  EXPECT_EQ(Run({"missing"}), Outcome(script::kNotExecutable, ENOENT));
  EXPECT_EQ(Run({"missing"}, {.flags = RUN_SCRIPT_SAME_PROCESS}),
            Outcome(script::kNotExecutable, ENOENT));
  EXPECT_EQ(Shell("kill -9 $$"), Outcome(script::kFailed, 109));
  EXPECT_EQ(Shell("kill -9 $$", {.flags = script::kNoCapture}), Outcome(script::kFailed, 109));
  EXPECT_THAT(output.console, testing::IsEmpty());
}

TEST_F(Scripts, TheTimeOutBoundsSilenceAndThenTheWaitForTheEnd) {
  const test::HurriedWaits hurried(50);
  const test::ScopedEnv zr4exectimeout("ZR4EXECTIMEOUT", "5");
  EXPECT_EQ(Shell("exec " + Hang(), {.timeout = 1'000'000}), Outcome(script::kTimedOut, 0));
  EXPECT_EQ(Shell("exec >&- 2>&-; exec 3>/dev/null; " + Hang() + " >&3"),
            Outcome(script::kTimedOut, 0));
}

TEST_F(Scripts, ADaemonThatKeepsThePipeOpenDoesNotHoldTheCall) {
  EXPECT_EQ(Shell(Hang() + " & printf started; exit 4"), Outcome(script::kEnded, 4));
  EXPECT_THAT(output.console, ElementsAre("started"));
}

TEST_F(Scripts, WithoutWaitingNoStatusComesBackAndTheHostKeepsItsHandler) {
  const auto hosts_handler = +[](int) {};
  signal(SIGCHLD, hosts_handler);
  const test::ScopedEnv zr4exectimeout("ZR4EXECTIMEOUT", "600");
  EXPECT_EQ(Shell("exit 3"), Outcome(script::kEnded, 3));
  EXPECT_EQ(Shell("echo hello; exit 5", {.timeout = script::kNoWait}), Outcome(script::kEnded, 0));
  EXPECT_THAT(output.console, ElementsAre("hello\n"));
  // Reaped by the system if it ended within the call, else as the host would.
  const pid_t child = LatestChild(runtime.Trace());
  EXPECT_GT(child, 0);
  if (child > 0) waitpid(child, nullptr, 0);
  EXPECT_EQ(signal(SIGCHLD, SIG_DFL), hosts_handler);
}

TEST_F(Scripts, AnotherChildsEndDoesNotBlockTheRunner) {
  const test::HurriedWaits hurried(10);
  EXPECT_EQ(Shell("kill -CHLD $PPID; exec " + Hang(), {.timeout = 5}),
            Outcome(script::kTimedOut, 0));
}

TEST_F(Scripts, MoreThanAPipeHoldsPassesInBothDirections) {
  const std::string input(200'000, 's');
  const Call quietly = {input.c_str(), 600, script::kUntracedInput | script::kUntracedOutput};
  EXPECT_EQ(Shell("cat", quietly), Outcome(script::kEnded, 0));
  EXPECT_EQ(std::accumulate(output.console.begin(), output.console.end(), std::string()), input);
  EXPECT_THAT(runtime.Trace(), Not(HasSubstr("sssss")));

  EXPECT_EQ(Shell("head -c 200000 /dev/zero; exit 6", {.flags = script::kNoCapture}),
            Outcome(script::kEnded, 6));
}

TEST_F(Scripts, InputGoesInWhileOutputComesOut) {
  // More than a pipe may hold in each direction, as anybody but root sees it.
  const std::string input(3'000'000, 's');
  const Call quietly = {input.c_str(), 5, script::kUntracedInput | script::kUntracedOutput};
  const Outcome outcome = [&] {
    const test::ScopedEffectiveUser nobody(test::kNobody);
    return Shell("head -c 200000 /dev/zero | tr '\\0' z; wc -c", quietly);
  }();
  EXPECT_EQ(outcome, Outcome(script::kEnded, 0));
  const std::string shown =
      std::accumulate(output.console.begin(), output.console.end(), std::string());
  EXPECT_TRUE(shown == std::string(200'000, 'z') + "3000000\n") << shown.size();
}

/// Signals that the calling thread blocks for the scope.
class BlockedInThisThread {
 public:
  explicit BlockedInThisThread(std::initializer_list<int> numbers) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int number : numbers) sigaddset(&signals, number);
    pthread_sigmask(SIG_BLOCK, &signals, &before_);
  }
  BlockedInThisThread(const BlockedInThisThread&) = delete;
  ~BlockedInThisThread() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_ = {};
};

bool IsBlockedInThisThread(int number) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, number) == 1;
}

bool IsDue(int number) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, number) == 1;
}

TEST_F(Scripts, AProgramGetsTheDefaultActionForABrokenPipeAndNoBlockedSignal) {
  const ScopedSignal ignored_by_the_host(SIGPIPE, SIG_IGN);
  EXPECT_EQ(Shell("kill -PIPE $$; echo survived"), Outcome(script::kFailed, 100 + SIGPIPE));
  EXPECT_THAT(output.console, testing::IsEmpty());

  // A shell would clear the mask by itself; this program keeps what it is given.
  const BlockedInThisThread blocked_by_the_caller({SIGPIPE, SIGUSR1});
  EXPECT_EQ(Run({"/bin/grep", "SigBlk", "/proc/self/status"}), Outcome(script::kEnded, 0));
  EXPECT_THAT(output.console, ElementsAre("SigBlk:\t0000000000000000\n"));
}

/// Another thread of the host, in the middle of a script call: the console hook runs there. It
/// notes the action for SIGPIPE, installs one of its own, and lets the script end.
struct HostThread {
  static void Before(int) { caught = caught + 1; }
  static void Changed(int) { caught = caught + 1; }
  static int LookAndChange(const char*) {
    struct sigaction found = {};
    sigaction(SIGPIPE, nullptr, &found);
    seen = found.sa_handler;
    std::signal(SIGPIPE, Changed);
    const char byte = 0;
    return write(script_may_end, &byte, 1) == 1 ? 1 : -1;
  }

  static inline void (*seen)(int) = nullptr;
  static inline volatile std::sig_atomic_t caught = 0;
  static inline int script_may_end = -1;
};

TEST_F(Scripts, TheProcessesSignalActionsStayTheHostsThroughTheCall) {
  const std::string go = runtime / "go";
  const Descriptor go_fifo = OpenFifo(go);
  HostThread::script_may_end = go_fifo.get();
  const std::string await_go = "; head -c 1 " + go + " >/dev/null";
  const ScopedSignal kept_action(SIGPIPE, HostThread::Before);
  const ErhHooks kept_hooks = ErhSetHooks(nullptr, HostThread::LookAndChange);

  // More than a pipe holds, so that the last writes meet a closed pipe.
  const std::string unread(3'000'000, 's');
  const struct {
    const char* input;
    const char* first;
    bool due_already;  ///< The caller holds a SIGPIPE of its own back.
    Outcome outcome;
  } cases[] = {
      {nullptr, "echo line", false, {script::kEnded, 0}},
      {"fed\n", "cat", false, {script::kEnded, 0}},
      {unread.c_str(), "echo line", false, {script::kFailed, EPIPE}},
      {unread.c_str(), "echo line", true, {script::kFailed, EPIPE}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    std::signal(SIGPIPE, HostThread::Before);
    HostThread::seen = nullptr;
    HostThread::caught = 0;
    std::optional<BlockedInThisThread> held_by_the_caller;
    if (test.due_already) held_by_the_caller.emplace(std::initializer_list<int>{SIGPIPE});
    if (test.due_already) raise(SIGPIPE);

    const Call quietly = {test.input, 600, script::kUntracedInput};
    EXPECT_EQ(Shell(test.first + await_go, quietly), test.outcome);
    EXPECT_EQ(HostThread::seen, HostThread::Before) << "the host's own, during the call";
    struct sigaction now = {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, HostThread::Changed) << "a change made during the call stays";
    EXPECT_EQ(IsBlockedInThisThread(SIGPIPE), test.due_already);
    EXPECT_EQ(IsDue(SIGPIPE), test.due_already) << "ours taken away, the caller's left";
    if (test.due_already) {
      sigset_t broken_pipe;
      sigemptyset(&broken_pipe);
      sigaddset(&broken_pipe, SIGPIPE);
      const timespec no_wait = {};
      sigtimedwait(&broken_pipe, nullptr, &no_wait);
    }
    held_by_the_caller.reset();
    EXPECT_EQ(HostThread::caught, 0);
  }
  ErhSetHooks(kept_hooks.report, kept_hooks.console);
}

TEST_F(Scripts, InputThatDoesNotGoInIsAFailureAndNoFatalSignal) {
  // More than anybody but root may make a pipe hold.
  const std::string input(3'000'000, 's');
  const std::string ends_later = "exec <&-; exec sleep 0.5";
  const struct {
    std::string commands;
    int timeout;
    unsigned flags = 0;
    bool ends = true;  ///< Within the time-out, so that the call reaps it.
  } cases[] = {
      {"exit 0", 600},
      {"exec <&-; exec " + Hang(), 1, 0, false},        // closes its input and waits
      {"exec 3<&0; " + Hang() + " <&3 & exit 0", 600},  // leaves a process that reads nothing
      {ends_later, 600},
      {"exec <&- >&- 2>&-; exec sleep 4", script::kNoWait, 0, false},  // its end is not awaited
      {ends_later, 600, script::kNoCapture},
  };
  for (const auto& [commands, timeout, flags, ends] : cases) {
    SCOPED_TRACE(commands + " within " + std::to_string(timeout));
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = [&] {
      const test::ScopedEffectiveUser nobody(test::kNobody);
      return Shell(commands, {input.c_str(), timeout, script::kUntracedInput | flags});
    }();
    const auto taken = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome, Outcome(script::kFailed, EPIPE));
    const pid_t child = LatestChild(runtime.Trace());
    EXPECT_GT(child, 0);
    if (ends && child > 0) {
      EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "not reaped";
    }
    if (timeout == script::kNoWait && child > 0) {
      EXPECT_LT(taken, std::chrono::seconds(2)) << "waited for the end";
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
}

TEST_F(Scripts, RunInAProcessWithoutStandardDescriptors) {
  const Descriptor saved[] = {Descriptor(dup(0)), Descriptor(dup(1)), Descriptor(dup(2))};
  for (int fd : {0, 1, 2}) close(fd);
  const Outcome outcome = Shell("cat", {.input = "fed"});
  for (int fd : {0, 1, 2}) dup2(saved[fd].get(), fd);
  EXPECT_EQ(outcome, Outcome(script::kEnded, 0));
  EXPECT_THAT(output.console, ElementsAre("fed"));
}

TEST_F(Scripts, AProgramGetsNoneOfTheCallersDescriptors) {
  // The host's own, which it did not mark close-on-exec: a file that only root may write.
  const std::string secret = runtime / "secret";
  const Descriptor file(open(secret.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const Descriptor ours(pair[0]);
  const Descriptor theirs(pair[1]);
  const std::string commands =
      "echo written 2>/dev/null >&" + std::to_string(file.get()) + "; cd /proc/$$/fd && echo *";

  for (const char* user : {static_cast<const char*>(nullptr), "nobody"}) {
    SCOPED_TRACE(user != nullptr ? user : "the caller");
    if (user != nullptr && geteuid() != 0) continue;
    output.console.clear();
    EXPECT_EQ(Shell(commands, {.user = user}), Outcome(script::kEnded, 0));
    // The last is the descriptor of the listing itself.
    EXPECT_THAT(output.console, ElementsAre("0 1 2 3\n"));
  }
  EXPECT_EQ(test::ReadFile(secret), "");

  // On a kernel without close_range, the same, even for a descriptor that lies above a soft
  // limit that the host has lowered since it opened it; with the list of descriptors or without.
  const test::Restoring lacking(kernel_lacks_close_range, true);
  const test::ScopedRlimit kept_limit(RLIMIT_NOFILE);
  const Descriptor high(fcntl(file.get(), F_DUPFD, 900));
  rlimit lowered = {};
  getrlimit(RLIMIT_NOFILE, &lowered);
  lowered.rlim_cur = 512;
  ASSERT_TRUE(high && setrlimit(RLIMIT_NOFILE, &lowered) == 0);
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    const test::Restoring hidden(no_descriptor_list, !listed);
    output.console.clear();
    EXPECT_EQ(Shell(commands), Outcome(script::kEnded, 0));
    EXPECT_THAT(output.console, ElementsAre("0 1 2 3\n"));
  }
}

TEST_F(Scripts, AnUnknownUserRunsNothing) {
  EXPECT_EQ(Shell("echo ran", {.user = "no such user"}),
            Outcome(script::kEnded, script::kCannotSwitchUser));
  EXPECT_THAT(output.console, ElementsAre(HasSubstr("as user \"no such user\"")));
}

TEST_F(Scripts, AUserGetsNoneOfTheCallersGroups) {
  // The test's own groups change for the test, and come back at its end.
  struct KeptGroups {
    KeptGroups() : groups(getgroups(0, nullptr)) { getgroups(groups.size(), groups.data()); }
    ~KeptGroups() { setgroups(groups.size(), groups.data()); }
    std::vector<gid_t> groups;
  } const kept_groups;
  const passwd* nobody = getpwnam("nobody");
  const gid_t callers_group = 4242;
  if (nobody == nullptr || setgroups(1, &callers_group) != 0) GTEST_SKIP() << "needs root";
  const std::string ids = std::to_string(nobody->pw_uid) + " " + std::to_string(nobody->pw_gid);

  const test::Restoring default_user(glDefScriptUser, NameText("nobody"));
  for (const char* user : {"nobody", "no such user"}) {
    EXPECT_EQ(Shell("echo $(id -u) $(id -G)", {.user = user}), Outcome(script::kEnded, 0));
  }
  EXPECT_THAT(output.console, ElementsAre(ids + "\n", ids + "\n"));
}

}  // namespace
}  // namespace zr4
