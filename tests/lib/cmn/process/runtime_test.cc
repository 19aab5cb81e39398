/*
 * Checks the start and end of the library's runtime, what a start learns from files and
 * environment, and the host and port lookups. Much of this is process-wide state, so tests put
 * globals back through scoped objects. The fixture ends a run that a failed assertion left open,
 * since the next test would otherwise begin already started.
 */
#include "lib/cmn/process/runtime.h"

#include <gmock/gmock.h>

#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/process/host_lookup.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/process/pause.h"
#include "lib/cmn/process/resolver_outages.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/runtime.h"
#include "support/sandbox.h"

namespace zr4 {
namespace {

using testing::HasSubstr;

int Start(ErhLevel report_level = ErhLevel::kWarning) {
  return CmnInit("PROG", "id", "", "", "", report_level);
}

/// Each test ends every start it makes, and leaves the program name as it found it.
class Runtime : public testing::Test {
 protected:
  // Members are destroyed after this body, so the program name is put back only once the runtime
  // has ended.
  ~Runtime() override {
    if (CmnIsInitialized()) CmnExit();
  }

  const test::ScopedProgname progname_;
};

TEST_F(Runtime, OneEndUndoesAnyNumberOfStarts) {
  const test::Sandbox sandbox;
  // An end without a start is accepted and returns 0, here as well as after the real end below.
  EXPECT_EQ(CmnExit(), 0);
  EXPECT_STREQ(CmnGetProgname(), "(LibCmn.lib)");

  ASSERT_EQ(Start(ErhLevel::kMajor), 0);
  ASSERT_EQ(Start(ErhLevel::kCritical), 0);
  EXPECT_TRUE(CmnIsInitialized());
  // The second start asked for kCritical, but the level of the first one stands.
  EXPECT_EQ(ErhReportLevel(), ErhLevel::kMajor);

  EXPECT_EQ(CmnExit(), 0);
  EXPECT_FALSE(CmnIsInitialized());
  EXPECT_EQ(CmnExit(), 0);
}

TEST_F(Runtime, LearnsAboutItsSurroundingsOnlyOnce) {
  // Clearing the flag makes the next start count as the first of the process, whichever tests ran
  // before.
  const test::Restoring fresh_process(cmnProcessInited, false);
  const test::Sandbox sandbox;
  test::WriteFile(sandbox / "client/cell_server", "127.0.0.9\n");
  test::WriteFile(sandbox / "base/.vornrc", "ZR4SETTING=from-file\n");
  const test::ScopedEnv zr4setting("ZR4SETTING", "before");
  ASSERT_EQ(Start(), 0);
  EXPECT_STREQ(getenv("ZR4SETTING"), "from-file");
  EXPECT_NE(cmnHostname, "hostname_unknown");
  CmnExit();

  test::WriteFile(sandbox / "client/cell_server", "127.0.0.10\n");
  // The file still says "from-file"; that "later" survives the second start shows the file was not
  // applied again. The changed cell server is ignored likewise.
  zr4setting.Set("later");
  ASSERT_EQ(Start(), 0);
  EXPECT_STREQ(getenv("ZR4SETTING"), "later");
  EXPECT_EQ(cmnCSHostname, "127.0.0.9");
}

TEST_F(Runtime, HooksSurviveAStartButNotAnEnd) {
  const test::Sandbox sandbox;
  const ErhHook hook = [](const char*) { return 0; };
  ErhSetHooks(hook, nullptr);
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(ErhErrno(), 0) << "the missing cell server is no longer marked";
  // Setting hooks returns the ones replaced, so this call reads which hook the start left in
  // place.
  EXPECT_EQ(ErhSetHooks(hook, nullptr).report, hook);
  CmnExit();
  EXPECT_EQ(ErhSetHooks(nullptr, nullptr).report, &ErhReportHook);
}

TEST_F(Runtime, DoesNotStartWithoutACatalogue) {
  const test::Sandbox sandbox;
  cmnKivNls = sandbox / "nowhere";
  EXPECT_EQ(Start(), -1);
  EXPECT_FALSE(CmnIsInitialized());
  EXPECT_THAT(ErhFormatCmnInitFailure().get(), testing::StartsWith("Non-recoverable error:\n("));
}

TEST_F(Runtime, RegistersNoExitHandlerInAHostsProcess) {
  const auto exit_with_handler = [] {
    // The handler ends the process with status 1, so the exit code tells whether it ran: 1 if
    // registered, 0 if not.
    CmnSetAtAxit([] { _exit(1); });
    CmnExitProcess(0);
  };
  EXPECT_EXIT(exit_with_handler(), testing::ExitedWithCode(1), "");
  const test::Restoring no_atexit(cmnDefine_NOATEXIT, true);
  EXPECT_EXIT(exit_with_handler(), testing::ExitedWithCode(0), "");
}

TEST_F(Runtime, YieldsByStep) {
  for (int step = 0; step <= 6; ++step) ZR4_Yield(YieldStep{step});
  EXPECT_EQ(test::TimePaused().count(), 1'111'100);
}

TEST(HostInfo, ExpandsNamesThatResolve) {
  OwnedText name;
  EXPECT_EQ(CmnExpandHostName("LocalHost", name), 1);
  EXPECT_THAT(name.get(), testing::StartsWith("localhost"));
  EXPECT_EQ(CmnExpandHostName("", name), 0);
  EXPECT_STREQ(name.get(), "");
  EXPECT_EQ(CmnExpandHostName(nullptr, name), -1);
}

TEST(HostInfo, OutlastsABriefOutageOfTheResolverAndLogsALongOne) {
  const test::FreshResolver resolver;
  const test::Sandbox sandbox;
  // Five outages leave the first try and four retries without an answer, and the fifth retry
  // succeeds. A sixth outage uses up that last retry too.
  test::resolver_outages = 5;
  EXPECT_NE(GetHostByName("localhost"), nullptr);
  // Without this wait the answer just kept would serve the second lookup, and no outage would be
  // met.
  ClockPause(kHostAnswerLife);
  test::resolver_outages = 6;
  EXPECT_EQ(GetHostByName("localhost"), nullptr);
  EXPECT_THAT(sandbox.DebugLog(), HasSubstr("h_errno=2 [host=localhost, retry=5]"));
}

TEST(HostInfo, ThePortHasADefaultAndYieldsToAGlobalOption) {
  if (getservbyname("vorn", "tcp") != nullptr) GTEST_SKIP() << "this machine names the service";
  // Zero makes the call look the port up; a value already set, such as 6000 below, is returned as
  // it is.
  const test::Restoring not_looked_up(glInetPort, 0);
  const test::Sandbox sandbox;
  EXPECT_EQ(CmnGetInetPort(), 5555);
  EXPECT_THAT(sandbox.DebugLog(), HasSubstr("Unable to detect port for service vorn"));
  glInetPort = 6000;
  EXPECT_EQ(CmnGetInetPort(), 6000);
}

}  // namespace
}  // namespace zr4
