/*
 * Checks that process snapshots report each change in words and stay silent about what was
 * restored. Each block takes a snapshot, changes something, compares with a fresh snapshot while
 * the change holds, and then undoes it. A snapshot from the start is compared last, so a leftover
 * from any block fails the test. The second test does the same for child processes.
 */
#include "support/process_state.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <thread>

#include "lib/cmn/base/scoped.h"
#include "support/restoring.h"
#include "support/sandbox.h"

namespace zr4::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// A real handler, installed and at once replaced by SIG_DFL, so that the snapshots meet a default
// action with a handler's leftovers.
void Ignore(int /*signal*/) {}

std::vector<std::string> ChangesSince(const ProcessState& before) {
  return before.ChangesIn(ProcessState());
}

TEST(ProcessState, NamesEachThingThatChangedAndNothingThatCameBack) {
  // The zone as the C library knows it once it has read TZ, as it does when a zone is given back.
  tzset();
  const ProcessState start;
  {
    const ProcessState before;
    const ScopedSignal ignored(SIGUSR1, SIG_IGN);
    EXPECT_THAT(ChangesSince(before),
                ElementsAre("SIGUSR1 action changed: SIG_DFL, flags 0x0, "
                            "masking none -> SIG_IGN, flags 0x0, masking none"));
  }
  // Given back as it was, though the C library leaves the handler's flags and mask behind.
  signal(SIGUSR2, Ignore);
  signal(SIGUSR2, SIG_DFL);
  {
    const ProcessState before;
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    EXPECT_THAT(ChangesSince(before), ElementsAre(MatchesRegex("signal mask changed: .*SIGUSR1")));
    // No guard holds the mask, so it is undone by hand; otherwise the last comparison would find
    // SIGUSR1 blocked.
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
  }
  {
    const ProcessState before;
    const ScopedUmask mask(0027);
    const ScopedEnv variable("ZR4_PROCESS_STATE_TEST", "1");
    EXPECT_THAT(ChangesSince(before),
                ElementsAre(MatchesRegex("umask changed: [0-7]+ -> 0027"),
                            "environment variable ZR4_PROCESS_STATE_TEST=1 set"));
  }
  {
    const ProcessState before;
    const ScopedLocale locale;
    const ScopedTimeZone zone("OUT+3");
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const std::vector<std::string> changes = ChangesSince(before);
    // The zone guard accounts for two of the three changes: the TZ variable and the C library's
    // own zone. The assertion protects the indexing below.
    ASSERT_EQ(changes.size(), 3U);
    EXPECT_THAT(changes[0], StartsWith("environment variable TZ"));
    EXPECT_THAT(changes[1], StartsWith("locale changed: "));
    // In TZ notation a plus sign means west of Greenwich: 3 * 3600 = 10800 s. Without a
    // summer-time name, OUT stands for both.
    EXPECT_THAT(changes[2], MatchesRegex("time zone changed: .* -> OUT/OUT, 10800 s west"));
  }
  {
    // Made before the snapshot and destroyed last, so the process has left the folder when it is
    // removed.
    const TempDir folder;
    const ProcessState before;
    const ScopedWorkingDirectory kept;
    std::filesystem::current_path(folder.path());
    const ScopedRlimit limit(RLIMIT_FSIZE);
    // Only the soft limit is lowered: without privilege, a lowered hard limit could not be raised
    // again.
    const rlimit small = {4096, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THAT(ChangesSince(before),
                ElementsAre(StartsWith("working folder changed: "),
                            MatchesRegex("RLIMIT_FSIZE limit changed: .* -> 4096/unlimited")));
  }
  {
    const ProcessState before;
    const Descriptor null(open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_THAT(ChangesSince(before),
                ElementsAre("fd " + std::to_string(null.get()) + " -> /dev/null left open"));
  }
  {
    const ProcessState before;
    const ScopedSubreaper adopting;
    const ScopedEffectiveUser nobody(kNobody);
    std::vector<std::string> expected = {"child subreaper flag changed: 0 -> 1"};
    // Linux clears the dumpable flag when the effective user id changes, which is expected here
    // only if the real user is root. The entry goes in front because the comparison is ordered.
    if (getuid() == 0) expected.insert(expected.begin(), "dumpable flag changed: 1 -> 0");
    EXPECT_EQ(ChangesSince(before), expected);
  }
  EXPECT_THAT(ChangesSince(start), IsEmpty());
}

// Three children cover the cases: one ended but unreaped, one still running, and one reaped after
// 100 ms, inside the second of grace, which must not be named.
TEST(LeftChildren, AreThoseNotReapedWithinASecond) {
  const std::set<pid_t> before = Children();
  const pid_t unreaped = fork();
  if (unreaped == 0) _exit(0);
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const pid_t reaped_soon = fork();
  if (reaped_soon == 0) _exit(0);
  std::jthread reaper([=] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waitpid(reaped_soon, nullptr, 0);
  });
  siginfo_t ended = {};
  // WNOWAIT waits for the exit but leaves the child unreaped, so it cannot still count as running
  // in the check below.
  waitid(P_PID, unreaped, &ended, WEXITED | WNOWAIT);

  EXPECT_THAT(LeftChildren(before),
              UnorderedElementsAre(
                  MatchesRegex("child " + std::to_string(unreaped) + " \\(.+\\) left unreaped"),
                  MatchesRegex("child " + std::to_string(running) + " \\(.+\\) left running")));
  // Both named children are ended and reaped here, so the same call then has nothing to report.
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  waitpid(unreaped, nullptr, 0);
  reaper.join();
  EXPECT_THAT(LeftChildren(before), IsEmpty());
}

}  // namespace
}  // namespace zr4::test
