#include "cs/csa/sessions.h"

#include "cs/csa/client.h"
#include "cs/csa/client_state.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/str_msg_global.h"
#include "lib/ipc/connections.h"
#include "scripted_cell.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using standin::Encode;
using testing::_;

const std::string kBackupOptions = Encode({MSG_OPTIONS, {"-bar", "DB2 nightly", "-disk_only"}});
const std::string kNoOptions = Encode({MSG_OPTIONS});

class Sessions : public BoundCellTest {
 protected:
  void GrantStart(SessionType type, const std::string& options, const Fields& reply) {
    const char* specification = type == SessionType::kDatabase ? "" : "DB2 nightly";
    const std::string number = std::to_string(static_cast<int>(type));
    TakeUpload(line(), {205, {number, specification, "", "", "", cmnLang.c_str()}}, options,
               Success(reply));
  }

  static Message Id() { return {MSG_ID, {CmnGetProgname(), CsaState().versionText.c_str()}}; }
  Script& AcceptSession() { return manager_.NextCall().Expect(Id()); }

  ScriptedPeer manager_{cell_.host()};
  const std::string port_ = std::to_string(manager_.port());
  const std::string closed_port_ = std::to_string(standin::Listener(cell_.host()).port());
};

TEST_F(Sessions, ABackupStartsTalksAndEnds) {
  TakeUpload(line(), {205, {"7", "DB2 nightly", "1-99", "", "host", cmnLang.c_str()}},
             kBackupOptions, Success({std::string(30, 'k'), port_, std::string(50, 'g')}));
  Script& talk = AcceptSession();
  const int session =
      MCsaStartSessionEx(0, SessionType::kBackup, kBackupOptions.c_str(), "1-99", nullptr, "host");
  ASSERT_GE(session, 0);
  EXPECT_EQ(MCsaGetSessionKey(session), std::string(18, 'k'));
  EXPECT_EQ(MCsaGetSessionGuid(session), std::string(38, 'g'));
  EXPECT_EQ(CsaIsMessage(session), -1);

  line().Expect({236, {std::string(18, 'k'), "9"}}).Send(Success());
  EXPECT_EQ(MCsaSignalSession(0, session, 9), 0);

  const Message question{40, {"q"}}, answer{41, {"a", "b"}};
  talk.Expect(question).Send(answer).SendPacket("");
  EXPECT_EQ(MCsaWrite(session, Encode(question).c_str()), 0);
  talk.Await();
  EXPECT_EQ(CsaIsMessage(session), 0);
  OwnedText message;
  ASSERT_EQ(MCsaRead(session, message), 0);
  EXPECT_EQ(Parsed(message), answer);

  talk.Drop().Await();
  for (const int error : {1012, 1011}) {
    EXPECT_EQ(MCsaRead(session, message), -1);
    EXPECT_EQ(TakeError(), error);
  }

  static int disconnected = -1;
  CsaSetDisconnectHook([](int handle) { disconnected = handle; });
  CsaSessions()[session].disconnectFlag = true;
  EXPECT_EQ(MCsaDisconnectSession(session), 0);
  EXPECT_EQ(disconnected, session);
  EXPECT_EQ(IpcTestIpcHandle(session), -1);
}

TEST_F(Sessions, NothingIsSentForABadTypeOrBadOptions) {
  const struct {
    int type;
    Message options;
    int error;
  } cases[] = {
      {9, {MSG_OPTIONS}, 1001},           {20, {MSG_OPTIONS}, 1001},
      {-1, {MSG_OPTIONS}, 1001},          {2, {MSG_STOP}, 1009},
      {7, {MSG_OPTIONS, {"-bar"}}, 1009}, {8, {MSG_OPTIONS, {"-bars", "DB2 nightly"}}, 1009},
  };
  for (const auto& [type, options, error] : cases) {
    EXPECT_EQ(MCsaStartSession(0, SessionType{type}, Encode(options).c_str()), -1);
    EXPECT_EQ(TakeError(), error) << type;
  }
}

TEST_F(Sessions, OnlyABackupOrARestoreAsksAgainWhenItsManagerIsNotThere) {
  GrantStart(SessionType::kDatabase, kNoOptions, {"key", closed_port_});
  EXPECT_EQ(MCsaStartSession(0, SessionType::kDatabase, kNoOptions.c_str()), -1);
  EXPECT_EQ(TakeError(), 1602);

  GrantStart(SessionType::kRestore, kBackupOptions, {"first", closed_port_});
  GrantStart(SessionType::kRestore, kBackupOptions, {"second", closed_port_});
  EXPECT_EQ(MCsaStartSession(0, SessionType::kRestore, kBackupOptions.c_str()), -1);
  EXPECT_EQ(TakeError(), 1602);

  // The options, the request and the replies now all pass through one message.
  const test::Restoring one_message(csaUseGlobalStrMsg, true);
  Rebind();
  GrantStart(SessionType::kBackup, kBackupOptions, {"first", closed_port_});
  GrantStart(SessionType::kBackup, kBackupOptions, {"second", port_});
  AcceptSession();
  StrMsgMake(MSG_OPTIONS, "-bar", "DB2 nightly", "-disk_only");
  EXPECT_STREQ(MCsaGetSessionKey(MCsaStartSession(0, SessionType::kBackup, nullptr)), "second");
  EXPECT_EQ(TakeError(), 0);
}

TEST_F(Sessions, NegotiationKeepsKeyAndGuidAndClosesWhenItFails) {
  const test::ScopedEnv zr4_protneg_csa_sm("ZR4_PROTNEG_CSA_SM", "1");
  GrantStart(SessionType::kDatabase, kNoOptions, {"key", port_, "guid"});
  Script& refusing = manager_.NextCall().Expect(MSG_PROTOCOL, _).Send({MSG_ABORT}).ExpectClose();
  EXPECT_EQ(MCsaStartSession(0, SessionType::kDatabase, kNoOptions.c_str()), -1);
  refusing.Await();

  GrantStart(SessionType::kDatabase, kNoOptions, {"key", port_, "guid"});
  manager_.NextCall()
      .Expect(MSG_PROTOCOL, _)
      .Send({MSG_PROTOCOL, Success({"1", "2", "3", "subversion", "peer", "0"}).fields})
      .Expect(Id());
  const int session = MCsaStartSession(0, SessionType::kDatabase, kNoOptions.c_str());
  EXPECT_STREQ(MCsaGetSessionKey(session), "key");
  EXPECT_STREQ(MCsaGetSessionGuid(session), "guid");
}

TEST_F(Sessions, ConnectAndReconnectEachFailInTheirOwnWay) {
  const struct {
    Message reply;
    int connect_error;
    int reconnect_error;
  } cases[] = {
      {Refusal(1005), 1005, 1005},
      {Success({"7"}), 1007, 0},
      {Success({"7", closed_port_, "key"}), 1011, 3012},
  };
  for (const auto& [reply, connect_error, reconnect_error] : cases) {
    line().Expect({207, {"key"}}).Send(reply).Expect({283, {"guid"}}).Send(reply);
    EXPECT_EQ(MCsaConnectSession(0, "key"), -1);
    EXPECT_EQ(TakeError(), connect_error);
    EXPECT_EQ(MCsaReconnectSession(0, "guid"), -1);
    EXPECT_EQ(TakeError(), reconnect_error);
  }
}

TEST_F(Sessions, APortWiderThanSixteenBitsLeadsToNoManager) {
  // Cut to 16 bits, it would name the manager that listens.
  const std::string wide = std::to_string(manager_.port() + 0x10000);
  GrantStart(SessionType::kDatabase, kNoOptions, {"key", wide});
  EXPECT_EQ(MCsaStartSession(0, SessionType::kDatabase, kNoOptions.c_str()), -1);
  EXPECT_EQ(TakeError(), 1602);

  line().Expect({207, {"key"}}).Send(Success({"7", wide}));
  line().Expect({283, {"guid"}}).Send(Success({"7", wide, "key"}));
  EXPECT_EQ(MCsaConnectSession(0, "key"), -1);
  EXPECT_EQ(TakeError(), 1011);
  EXPECT_EQ(MCsaReconnectSession(0, "guid"), -1);
  EXPECT_EQ(TakeError(), 1602);
}

TEST_F(Sessions, ThoseClosedThroughTheTransportNeverFillTheTable) {
  for (int round = 0; round < kMaxSessions / 2 + 1; ++round) {
    line().Expect({207, {"key"}}).Send(Success({"7", port_}));
    AcceptSession().ExpectClose();
    int session = MCsaConnectSession(0, "key");
    ASSERT_STREQ(MCsaGetSessionKey(session), "key") << round;
    IpcShutdownAndCloseConnection(session);

    line().Expect({283, {"guid"}}).Send(Success({"7", port_, "new key"}));
    AcceptSession().ExpectClose();
    session = MCsaReconnectSession(0, "guid");
    ASSERT_STREQ(MCsaGetSessionKey(session), "new key");
    ASSERT_STREQ(MCsaGetSessionGuid(session), "guid");
    IpcShutdownAndCloseConnection(session);
  }
}

}  // namespace
}  // namespace zr4::test
