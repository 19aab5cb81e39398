/*
 * Takes the single context of a process through its life: made by ZR4_Init, used by calls that
 * check its mode, and ended by ZR4_Exit, ZR4_AbortAndExit or ZR4_End. Passing nullptr as the
 * context means the current one. The Start tests bring up a cell and call Init themselves, while
 * the Exit and End tests begin with a context that test::Integration has made. Several tests start
 * again after an end, because state left in the process would show only in the next stream.
 */
#include "integ/bar2/context/lifecycle.h"

#include <gmock/gmock.h>

#include <functional>

#include "cs/csa/client.h"
#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/backup/data_record.h"
#include "integ/bar2/context/accessors.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/context/naming.h"
#include "integ/bar2/restore/record_cursor.h"
#include "integ/bar2/restore/restore_item.h"
#include "integ/bar2/session/connection.h"
#include "integ/bar2/session/report_routing.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/process/runtime.h"
#include "support/cell.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4 {
namespace {

using namespace std::chrono_literals;
using standin::Peer;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

// Leaves the start to each test, so that cell settings, environment variables and caller flags can
// be put in place first.
class Start : public testing::Test {
 protected:
  // The body runs before the members are destroyed, so the cell is still there for this exit. It
  // ends a context that a test left open, which would otherwise make the next Init answer
  // kContextExists.
  ~Start() override { ZR4_Exit(nullptr); }

  int Init() {
    // The capture spans this one call, so printed holds the text of the latest start alone.
    testing::internal::CaptureStdout();
    const int result = ZR4_Init("DB2", "inst", "TEST", 0, context);
    printed = testing::internal::GetCapturedStdout();
    return result;
  }

  // Asks each layer by itself, since a null context would not show that Csa, Ipc or Cmn was still
  // up.
  void ExpectNothingLeft() {
    EXPECT_EQ(ZR4_GetContext(), nullptr);
    EXPECT_FALSE(CsaIsInitialized() || IpcIsInitialized() || CmnIsInitialized());
    EXPECT_TRUE(cell.suite.AwaitIdle());
  }

  test::Cell cell;
  BarContext* context = nullptr;
  std::string printed;
};

TEST_F(Start, MakesOneContextWithoutAPauseAndCanBeRepeated) {
  cell.suite.Change([](auto& settings) { settings.rights = 0x23; });
  cell.TraceAt("1-30");
  const test::ScopedEnv zr4appname_rpt("ZR4APPNAME_RPT", "shown");
  for (int stream = 0; stream < 2; ++stream) {
    ASSERT_EQ(Init(), bar::kOk);
    EXPECT_EQ(context->mode, BarMode::kIdle);
    EXPECT_EQ(context->acl, 0x23U);
    EXPECT_STREQ(CmnGetProgname(), "ZR4BAR_TEST");
    EXPECT_STREQ(CmnGetAdditionalId(), "shown");

    // A second Init ignores its own arguments: it hands out the existing context, and the
    // application name stays "inst".
    BarContext* second = nullptr;
    EXPECT_EQ(ZR4_Init("OTHER", "other", "", 0, second), bar::kContextExists);
    EXPECT_EQ(second, context);
    EXPECT_STREQ(ZR4_AppName(nullptr), "inst");

    EXPECT_EQ(ZR4_Exit(context), bar::kOk);
    ExpectNothingLeft();
    // ErhSetHooks returns the hooks it replaces, so this check also clears them. The second round
    // therefore passes only if Init installs BAR2ReportHook again.
    EXPECT_EQ(ErhSetHooks(nullptr, nullptr).report, BAR2ReportHook);
  }
  EXPECT_EQ(printed, "");
  EXPECT_EQ(test::TimePaused(), 0s);
  EXPECT_THAT(cell.Trace(), HasSubstr("ZR4_Global.update = 20"));
}

TEST_F(Start, AFailureIsToldLeavesNothingAndSparesTheNext) {
  // The null argument is refused before any layer is left running.
  EXPECT_EQ(ZR4_Init("DB2", nullptr, "TEST", 0, context), bar::kBadArgument);
  ExpectNothingLeft();

  // Moving the client directory away hides the cell server's configuration. It has to be moved
  // back before the steps below, which need to get as far as the connection.
  std::filesystem::rename(cell / "client", cell / "elsewhere");
  EXPECT_EQ(Init(), bar::kFailed);
  EXPECT_THAT(printed, HasSubstr("No cell server is configured"));
  ExpectNothingLeft();
  std::filesystem::rename(cell / "elsewhere", cell / "client");

  cell.suite.Change([](auto& settings) { settings.refused = {standin::code::kId}; });
  // The paused time adds up over the whole test, so the difference is taken to get the 50 seconds
  // that belong to this start.
  const auto paused = test::TimePaused();
  EXPECT_EQ(Init(), bar::kFailed);
  EXPECT_EQ(test::TimePaused() - paused, 50s);
  EXPECT_THAT(printed, HasSubstr("Cannot connect to the cell server"));
  EXPECT_THAT(cell.DebugLog(), HasSubstr("CsaInit(" + cell.suite.address() + ") failed"));
  ExpectNothingLeft();

  // Assigning the whole struct also drops the refusal set in the step before; the connection now
  // succeeds and the start fails on the user's rights instead.
  cell.suite.Change([](auto& settings) { settings = {.rights = 0}; });
  EXPECT_EQ(Init(), bar::kNoRight);
  EXPECT_THAT(printed, HasSubstr(std::string("does not know user ") + cmnEun.c_str()));
  EXPECT_EQ(context, nullptr);
  ExpectNothingLeft();

  cell.suite.Change([](auto& settings) { settings = {}; });
  // After four failures in the same process a plain start must still work.
  EXPECT_EQ(Init(), bar::kOk);
  EXPECT_TRUE(ZR4_Global.capabilities.encryption);
}

TEST_F(Start, GoesOnWithoutACatalogueAndSaysSo) {
  // A lost message catalogue is no reason to fail: the start returns kOk and prints the error.
  cmnKivNls = cell / "nowhere";
  EXPECT_EQ(Init(), bar::kOk);
  EXPECT_THAT(printed, HasSubstr("Non-recoverable error"));
}

TEST_F(Start, KeepsItsFirstSettingsButNeverOffersEncodingInsideADatabaseServer) {
  const test::ScopedEnv zr4barupdate("ZR4BARUPDATE", "301");
  ASSERT_EQ(Init(), bar::kOk);
  EXPECT_TRUE(ZR4_Global.capabilities.encoding);
  EXPECT_FALSE(ZR4_Global.capabilities.compression);
  ZR4_Exit(context);

  zr4barupdate.Set("5");
  const test::Restoring database_server(cmnDefine_ORACLE8, true);
  ASSERT_EQ(Init(), bar::kOk);
  // The 301 of the first start was taken as 300 s, and the second start keeps that although the
  // variable now says 5. The encoding capability, in contrast, is worked out anew and is off
  // inside a database server.
  EXPECT_EQ(ZR4_Global.update, 300s);
  EXPECT_FALSE(ZR4_Global.capabilities.encoding);
}

TEST_F(Start, FollowsTheCallersFlags) {
  ZR4_SetFlags(caller_flag::kClusterHostname | caller_flag::kKeepServices);
  const test::ScopedEnv zr4barhostname("ZR4BARHOSTNAME", "127.0.0.9");
  const test::ScopedEnv zr4barupdate("ZR4BARUPDATE", "soon");
  // The caller brings Ipc up itself before Init. Because of kKeepServices the exit below leaves it
  // running while it ends Csa and Cmn, so the test has to call IpcExit.
  ASSERT_EQ(IpcInit(), 0);
  ASSERT_EQ(Init(), bar::kOk);
  EXPECT_EQ(cmnHostname, "127.0.0.9");
  // A text that is no number gives 2 s.
  EXPECT_EQ(ZR4_Global.update, 2s);

  ZR4_Exit(context);
  EXPECT_TRUE(IpcIsInitialized());
  EXPECT_FALSE(CsaIsInitialized() || CmnIsInitialized());
  IpcExit();
}

// Brings a context to an open object: first the backup session, then the object within it. A
// failing ASSERT leaves this helper only, and the calling test runs on.
void OpenObject(BarContext* context) {
  ASSERT_EQ(ZR4_StartBackup(context, "nightly"), bar::kOk);
  ASSERT_EQ(ZR4_StartObjectBackupEx(context, 0, ZR4_Objectname("image", ""), {}, nullptr), 0);
}

TEST(Exit, IsRefusedInASessionAndAbortsAConnectionLeftOpen) {
  test::Integration api;
  ASSERT_EQ(ZR4_ConnectSession(api.context, SessionType::kBackup, {"nightly"}), bar::kOk);
  // Connecting does not stop an exit; the mode does. It is set by hand here to get the refusal,
  // and set to idle below while the connection stays open.
  api.context->mode = BarMode::kBackupSession;
  EXPECT_EQ(ZR4_Exit(nullptr), bar::kRefused);
  EXPECT_EQ(ZR4_GetLastError(nullptr), bar::kRefused);

  // The abort that stands in for an exit says so in the exit's own words.
  for (const auto leave : {ZR4_Exit, ZR4_AbortAndExit}) {
    // The first pass uses up the context of the fixture, so the second has to make and connect its
    // own.
    if (ZR4_GetContext() == nullptr) {
      ASSERT_EQ(ZR4_Init("DB2", "inst", "TEST", 0, api.context), bar::kOk);
      ASSERT_EQ(ZR4_ConnectSession(api.context, SessionType::kBackup, {"nightly"}), bar::kOk);
    }
    api.suite.journal().Clear();
    // Idle mode with a session still connected is a contradiction, which the exit settles by
    // sending the session manager an abort.
    api.context->mode = BarMode::kIdle;
    EXPECT_EQ(leave(nullptr), bar::kOk);
    EXPECT_EQ(ZR4_GetContext(), nullptr);
    EXPECT_THAT(api.suite.journal().Received(Peer::kSessionManager, standin::code::kAbort),
                ElementsAre(standin::Message{standin::code::kAbort, {"8003"}}));
  }
  EXPECT_THAT(api.DebugLog(), AllOf(HasSubstr("[ZR4_Exit] INTERNAL ERROR: SM handle ["),
                                    testing::Not(HasSubstr("[ZR4_AbortAndExit]"))));
}

TEST(Exit, WithinAnObjectLeavesTheNextStreamNothingOfIt) {
  test::Integration api({.sessionOptions = {"-encode", "aes256"}, .reconnectable = true});
  OpenObject(api.context);
  // The result is kOutOfOrder because an object is open, yet the context is taken down all the
  // same: the Init below returns kOk and not kContextExists.
  EXPECT_EQ(ZR4_Exit(api.context), bar::kOutOfOrder);
  // These three belong to the process and not to the context, so a new Init would inherit them if
  // the exit left them set.
  EXPECT_EQ(Dacmn().smReportBuffer.data(), nullptr);
  EXPECT_EQ(DaConIpcHandle(), kIpcNoHandle);
  EXPECT_EQ(DaGetReconnectPort(), 0);

  ASSERT_EQ(ZR4_Init("DB2", "inst", "TEST", 0, api.context), bar::kOk);
  OpenObject(api.context);
  EXPECT_EQ(ZR4_End(api.context, 0), bar::kOk);
  EXPECT_EQ(api.suite.idb().Latest().status, standin::Status::kCompleted);
  EXPECT_EQ(ZR4_GetContext(), nullptr);
}

TEST(End, GoesAllTheWayAndGivesTheFirstFailure) {
  test::Integration api;
  OpenObject(api.context);
  // The same kind of open object ended with kOk for a 0 in the test above. With 2 the result is
  // kFailed, but the context and the connections still go.
  EXPECT_EQ(ZR4_End(nullptr, 2), bar::kFailed);
  EXPECT_EQ(ZR4_GetContext(), nullptr);
  EXPECT_TRUE(api.suite.AwaitIdle());
}

// Has the shape of an API function: the mode is checked before the argument, and the || stops at
// the first failure, whose code result() then returns. The function's own name appears in the
// traces.
int WriteSomething(const char* data) {
  ApiCall call(nullptr);
  if (!call.InMode(BarMode::kBackupItem) || !call.Requires(data != nullptr, "data")) {
    return call.result();
  }
  return call.Finish(7);
}

TEST(Call, RecordsItsOutcomeAndTracesWhatWasWrong) {
  EXPECT_EQ(WriteSomething("x"), bar::kNoContext);
  EXPECT_EQ(ZR4_GetErrno(nullptr), bar::kNoContext);
  EXPECT_EQ(ZR4_GetMode(nullptr), -1);
  EXPECT_EQ(ZR4_AppType(nullptr), nullptr);

  test::Integration api({}, "30");
  // The mode is still idle, which gives the trace its "current mode: 1, should be: 4".
  EXPECT_EQ(WriteSomething("x"), bar::kOutOfOrder);
  api.context->mode = BarMode::kBackupItem;
  // Set ahead of the failing call, so that the number can be read back below even after a call
  // that succeeds.
  ErhFail(err::kSyntax);
  EXPECT_EQ(WriteSomething(nullptr), bar::kBadArgument);
  EXPECT_EQ(WriteSomething("x"), 7);

  // ZR4_GetErrno tells of the latest call, and the 7 counts as a success. ZR4_GetLastError keeps
  // the last failure, here kBadArgument from the call before.
  EXPECT_EQ(ZR4_GetErrno(nullptr), bar::kOk);
  EXPECT_EQ(ZR4_GetLastError(nullptr), bar::kBadArgument);
  EXPECT_EQ(ZR4_GetErhno(nullptr), err::kSyntax);
  EXPECT_THAT(api.Trace(), AllOf(HasSubstr("[WriteSomething] Invalid function call sequence."
                                           "(current mode: 1, should be: 4)"),
                                 HasSubstr("[WriteSomething] Condition not fulfilled: data")));
}

TEST(Call, WithoutAContextTheStepsOfTheDataPathFailAndTouchNothing) {
  // A context left by an earlier test would be picked up by the nullptr arguments and spoil the
  // cases.
  ASSERT_EQ(ZR4_GetContext(), nullptr);
  const DaAttrRecord attributes;
  const DaNtAttrRecord nt_attributes;
  ZR4_Item item;
  // The reading steps answer with an error code, the two writing steps with 0. The last case also
  // passes a size one above that of DaDataRecord. The braces in int{...} refuse a narrowing
  // conversion.
  const struct {
    const char* call;
    std::function<int()> run;
    int result;
  } cases[] = {
      {"ZR4_RbmNextRecord", [] { return ZR4_RbmNextRecord(nullptr); }, bar::kNoContext},
      {"ZR4_ReadObjAttr", [&] { return ZR4_ReadObjAttr(nullptr, attributes, item); },
       bar::kNoContext},
      {"ZR4_ReadNtObjAttr", [&] { return ZR4_ReadNtObjAttr(nullptr, nt_attributes, item); },
       bar::kNoContext},
      {"ZR4_BmWriteData", [] { return int{ZR4_BmWriteData(nullptr, 1, 0)}; }, 0},
      {"ZR4_BmWrite", [] { return int{ZR4_BmWrite(nullptr, 1, sizeof(DaDataRecord) + 1)}; }, 0},
  };
  for (const auto& [call, run, result] : cases) {
    EXPECT_EQ(run(), result) << call;
  }
}

}  // namespace
}  // namespace zr4
