/*
 * Checks where reports and console texts go: to the session manager, to standard output or to
 * both, depending on the session and on whether the input is a terminal. The fixture sets the
 * input to /dev/null and opens a session; the tests then change one of the two, or turn the output
 * off. PrintedBy catches what is printed, and the journal shows what the manager received.
 */
#include "integ/bar2/session/report_routing.h"

#include <fcntl.h>
#include <sys/socket.h>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/accessors.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/report.h"
#include "open_session.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using standin::Message;
using testing::_;
using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

void Tell(ErhLevel level) { ErhTell(level, msg::kPreExecStarted, "the-script"); }

class Routing : public testing::Test {
 protected:
  Routing() {
    // The members are ready before this body runs, so input_ already holds a copy of the real
    // input when it is replaced here.
    ReadInputFrom("/dev/null");
    ZR4_ForgetConsole();
  }
  ~Routing() override {
    dup2(input_.get(), STDIN_FILENO);
    ZR4_ForgetConsole();
    DaForgetSession();
  }

  static void ReadInputFrom(const char* device) {
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal of the test
    // process. The descriptor closes on return, while its duplicate stays open as the input.
    const Descriptor input(open(device, O_RDWR | O_NOCTTY));
    ASSERT_EQ(dup2(input.get(), STDIN_FILENO), STDIN_FILENO);
  }

  // Whether the input is a terminal decides where reports go; the process's input comes back.
  const Descriptor input_{dup(STDIN_FILENO)};
  OpenSession session;
};

TEST_F(Routing, AWorseReportRaisesTheStatusAtOnce) {
  const std::string printed = PrintedBy([] {
    for (const int level : {4, 0, 3, 3, 1}) Tell(static_cast<ErhLevel>(level));
    ZR4_SetOutput(nullptr, false);
    Tell(ErhLevel::kMajor);
  });

  EXPECT_EQ(printed, "");
  // The one status holds counts of 1 although the run ends with four errors: it left with the
  // first bad report, and none of the later ones was worse.
  EXPECT_THAT(session.AllSent(code::kStatus),
              ElementsAre(Field(&Message::fields, ElementsAre(_, "3", "1", "1", _, _, _, _))));
  // Six reports are told and five arrive, as the last comes after the output was turned off.
  EXPECT_THAT(session.suite.journal().Reports(),
              AllOf(testing::SizeIs(5), testing::Each(HasSubstr("[131:101] the-script"))));
  EXPECT_EQ(ZR4_NumErrors(nullptr), 4);
}

TEST_F(Routing, EveryKindOfTextArrivesAsAWellFormedMessage) {
  const auto exact = [](std::string_view text) {  // No second NUL follows by chance.
    std::vector<char> bytes(text.size() + 1);
    text.copy(bytes.data(), text.size());
    return bytes;
  };
  // A leading digit alone is ordinary text. Only a number followed by \x03 is taken off, together
  // with a closing \x03 if there is one.
  BAR2ReportHook(exact("6 files were skipped").data());
  BAR2ReportHook(exact("4\x03 not closed").data());
  BAR2ReportHook(exact("4\x03 closed\x03").data());
  BAR2ConsoleHook(exact("6").data());
  BAR2ConsoleHook(exact(std::string(9000, 'x')).data());

  EXPECT_THAT(session.AllSent(code::kReport),
              ElementsAre(Message{4, {"6 files were skipped"}}, Message{4, {"not closed"}},
                          Message{4, {"closed"}}));
  EXPECT_THAT(session.AllSent(code::kConsole), ElementsAre(Message{9, {"6"}}, _));
  EXPECT_THAT(session.suite.journal().Complaints(), IsEmpty());
}

TEST_F(Routing, WhatCannotBeSentIsPrintedAndTheErrorKept) {
  shutdown(IpcGetWriteSocket(session.context->smHandle), SHUT_WR);
  DaSetReconnectPort(1);  // A reconnection clears the error record.
  const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY", "-1");
  // This earlier error has to survive both the failed sending and the report that is printed in
  // its place.
  ErhFail(err::kSyntax);

  EXPECT_THAT(PrintedBy([] { Tell(ErhLevel::kCritical); }), HasSubstr("script the-script"));
  EXPECT_EQ(ErhErrno(), err::kSyntax);
  EXPECT_EQ(ZR4_GetSMHandle(nullptr), kIpcNoHandle);
}

TEST_F(Routing, ATerminalSeesTheReportsToo) {
  // Opening /dev/ptmx yields a new pseudo-terminal, so the test needs no real terminal to run in.
  ReadInputFrom("/dev/ptmx");
  EXPECT_THAT(PrintedBy([] { Tell(ErhLevel::kWarning); }), HasSubstr("the-script"));
  EXPECT_EQ(session.AllSent(code::kPackedReport).size(), 1U);
}

TEST_F(Routing, OutsideASessionTextsArePrinted) {
  ZR4_Stop(nullptr);
  EXPECT_EQ(PrintedBy([] { ErhToConsole("a line\n"); }), "a line\n");
  // After ZR4_Exit a report is still printed, but a console text is dropped and its hook says so
  // in the result.
  ZR4_Exit(nullptr);
  EXPECT_EQ(PrintedBy([] {
              BAR2ReportHook("printed");
              EXPECT_EQ(BAR2ConsoleHook("dropped"), bar::kNoContext);
            }),
            "printed");
}

}  // namespace
}  // namespace zr4::test
