#include "lib/cmn/os/script_runner.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <numeric>
#include <vector>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/options/global_options.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/runtime.h"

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

  /// A command that blocks until this test's process has ended.
  std::string Hang() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return "cat /dev/fd/" + std::to_string(ends[0]);
  }

  test::Runtime runtime{"1-199"};
  test::CapturedOutput output;
};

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
  const bool was_root = geteuid() == 0 && seteuid(65534) == 0;
  const Call quietly = {input.c_str(), 5, script::kUntracedInput | script::kUntracedOutput};
  const Outcome outcome = Shell("head -c 200000 /dev/zero | tr '\\0' z; wc -c", quietly);
  ASSERT_TRUE(!was_root || seteuid(0) == 0);
  EXPECT_EQ(outcome, Outcome(script::kEnded, 0));
  const std::string shown =
      std::accumulate(output.console.begin(), output.console.end(), std::string());
  EXPECT_TRUE(shown == std::string(200'000, 'z') + "3000000\n") << shown.size();
}

TEST_F(Scripts, AScriptGetsTheDefaultActionForABrokenPipe) {
  const ScopedSignal ignored_by_the_host(SIGPIPE, SIG_IGN);
  EXPECT_EQ(Shell("kill -PIPE $$; echo survived"), Outcome(script::kFailed, 100 + SIGPIPE));
  EXPECT_THAT(output.console, testing::IsEmpty());
}

TEST_F(Scripts, UnreadInputIsAFailureAndNoFatalSignal) {
  // More than anybody but root may make a pipe hold.
  const std::string input(3'000'000, 's');
  const bool was_root = geteuid() == 0 && seteuid(65534) == 0;
  EXPECT_EQ(Shell("exit 0", {input.c_str(), 600, script::kUntracedInput}),
            Outcome(script::kFailed, EPIPE));
  ASSERT_TRUE(!was_root || seteuid(0) == 0);
}

TEST_F(Scripts, RunInAProcessWithoutStandardDescriptors) {
  const Descriptor saved[] = {Descriptor(dup(0)), Descriptor(dup(1)), Descriptor(dup(2))};
  for (int fd : {0, 1, 2}) close(fd);
  const Outcome outcome = Shell("cat", {.input = "fed"});
  for (int fd : {0, 1, 2}) dup2(saved[fd].get(), fd);
  EXPECT_EQ(outcome, Outcome(script::kEnded, 0));
  EXPECT_THAT(output.console, ElementsAre("fed"));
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
