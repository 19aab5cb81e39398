/*
 * Drives the command prompt through a pseudo terminal and reads the manager's host from its file.
 * The fixture puts one end of the terminal in place of stdin; Answer types into the other, runs
 * CliCommandMode, and keeps the printed text and the operand for the checks. Interrupt does the
 * same while a second thread sends signals.
 */
#include "lib/cmn/cli/command_mode.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include <thread>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cli/manager_host.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/signal_handlers.h"
#include "support/own_catalog.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

/// An operator at a terminal, which is this process's stdin until the end of the test.
class CommandMode : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(unlockpt(terminal.get()), 0);
    // The temporary closes its own descriptor when the statement ends, which leaves stdin as the
    // open copy. O_NOCTTY keeps the terminal from becoming the controlling one of the process.
    dup2(Descriptor(open(ptsname(terminal.get()), O_RDWR | O_NOCTTY)).get(), STDIN_FILENO);
  }

  CliCommand Answer(std::string_view typed, int allowed) {
    // Typed before the prompt runs; the terminal holds the lines until they are read.
    EXPECT_EQ(write(terminal.get(), typed.data(), typed.size()), std::ssize(typed));
    testing::internal::CaptureStdout();
    const CliCommand command = CliCommandMode("?", allowed, value);
    shown = testing::internal::GetCapturedStdout();
    return command;
  }

  /// Types nothing, and sends the signal again and again until the prompt gives up.
  CliCommand Interrupt(int signal_number) {
    // pthread_self() is evaluated in the test's thread, so that is the one signalled. Signals may
    // arrive before the prompt waits and until the sender is joined, so a caller must first choose
    // a disposition that does not end the process.
    const std::jthread sender([=, reader = pthread_self()](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        pthread_kill(reader, signal_number);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    return Answer("", 0);
  }

  const test::ScopedDescriptor input{STDIN_FILENO};
  test::OwnCatalog catalog{
      "$set 30\n20 bye\n21 [\n22 a\n23 c\n24 m\n25 d\n26 ]\n27 late,\n28 gone"};
  Descriptor terminal{posix_openpt(O_RDWR | O_NOCTTY)};
  NameText value;
  std::string shown;
};

TEST_F(CommandMode, PromptsUntilAnAnswerIsAllowedAndComplete) {
  commandModeSet = 1;
  // There are five prompts: for an empty line, an unknown word, a command not allowed, a mount
  // without its operand, and the accepted line, whose trailing "x" is ignored.
  EXPECT_EQ(Answer("\nwhat\nabort\nmount\n MOU  drive1 x\n", kCliMount), kCliMount);
  EXPECT_EQ(value.view(), "drive1");
  EXPECT_EQ(shown, "[?m][?m][?m][?m][?m]bye");
  EXPECT_EQ(commandModeSet, 0);
  EXPECT_EQ(alarm(0), 0U) << "the alarm would end the process half a minute later";

  EXPECT_EQ(Answer("dis\n", ~0), kCliDisconnect);
  EXPECT_EQ(shown, "[?acmd]gone");
}

TEST_F(CommandMode, ContinuesAtTheAlarmAndDisconnectsAtAnotherSignal) {
  std::signal(SIGALRM, SIG_IGN);
  EXPECT_EQ(Interrupt(SIGALRM), kCliContinue);
  EXPECT_THAT(shown, EndsWith("late,bye"));
  // std::signal returns what was in force, which shows that the prompt has put SIG_IGN back.
  EXPECT_EQ(std::signal(SIGALRM, SIG_DFL), SIG_IGN);

  // The handler does nothing but has to exist: by default SIGUSR1 ends the process, and an ignored
  // signal would interrupt nothing.
  const ScopedSignal handled(SIGUSR1, [](int) {});
  EXPECT_EQ(Interrupt(SIGUSR1), kCliDisconnect);
}

TEST_F(CommandMode, ContinuesWithoutInput) {
  // \4 is the end-of-file character of a terminal.
  EXPECT_EQ(Answer("\4", kCliAbort), kCliContinue);

  dup2(Descriptor(open("/dev/null", O_RDONLY)).get(), STDIN_FILENO);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Answer("", kCliAbort), kCliContinue);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Inappropriate ioctl"));
  EXPECT_EQ(shown, "");
}

TEST(ManagerHost, ComesFromItsFileOrFailsWithTheReason) {
  const test::ClearedErrorRecord cleared;
  const test::Sandbox sandbox;
  OwnedText host;
  EXPECT_EQ(CliReadMCMHost(host), -1);
  EXPECT_EQ(ErhErrno(), err::kFileAccess);
  EXPECT_EQ(ErhErrnoLevel(), ErhLevel::kCritical);
  EXPECT_EQ(sandbox.DebugLog(), "");

  // The record keeps its first mark, so without this the next check would still see kFileAccess.
  ErhClearErrorM();
  test::WriteFile(sandbox / "server/cell/mom_server", " \n");
  EXPECT_EQ(CliReadMCMHost(host), -1);
  EXPECT_EQ(ErhErrno(), err::kNoManagerHost);

  test::WriteFile(sandbox / "server/cell/mom_server", " 127.0.0.9\n");
  EXPECT_EQ(CliReadMCMHost(host), 0);
  EXPECT_STREQ(host.get(), "127.0.0.9");
}

}  // namespace
}  // namespace zr4
