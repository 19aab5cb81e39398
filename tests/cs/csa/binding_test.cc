/*
 * Checks how a client binds to a cell: a port query to one scripted server, a greeting to a second
 * at the port from the answer, then the calls that use the handle. A test scripts the servers'
 * side first, because MCsaInit and MCsaBindServerEx need the answers before they return. Steps
 * added to a line later run on the connection that is already open. The cases pin down error
 * numbers and what a failed or ended client leaves behind.
 */
#include "cs/csa/binding.h"

#include <unistd.h>

#include "cs/csa/cell_options.h"
#include "cs/csa/client.h"
#include "cs/csa/client_state.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/options/global_options.h"
#include "lib/cmn/process/identity.h"
#include "lib/ipc/event_wait.h"
#include "scripted_cell.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

using Binding = CellTest;

TEST_F(Binding, AsksForThePortSaysHelloAndKeepsTheAnswer) {
  cell_.inet.NextCall()
      .Expect(
          {2, {cmnHostname.c_str(), "0", cmnEun.c_str(), cmnEgn.c_str(), cmnLang.c_str(), "15"}})
      .Send({109, {std::to_string(cell_.server.port()), ""}})
      .ExpectClose();
  Script& line = cell_.server.NextCall();
  line.Expect(MSG_ID, ElementsAre(CmnGetProgname(), Not(IsEmpty()), cmnEun.c_str(), cmnEgn.c_str(),
                                  std::to_string(getpid()), cmnNodename.c_str()))
      .Send(Welcome("4026531841", std::string(100, 'm')));
  EXPECT_FALSE(CsaIsInitialized());
  ASSERT_EQ(MCsaInit(cell_.host()), 0);

  std::uint32_t rights = 0;
  int flags = 0;
  EXPECT_EQ(MCsaGetAcl(0, rights), 0);
  // The welcome's 4026531841 is 0xF0000001, too large for a signed 32-bit number. Its 100
  // characters of server name are cut to 64.
  EXPECT_EQ(rights, 0xF0000001);
  EXPECT_EQ(MCsaGetInstFlags(0, flags), 0);
  EXPECT_EQ(flags, 12);
  EXPECT_EQ(CsaServer(0).lastWord.view(), " 9");
  EXPECT_EQ(CsaServer(0).momServer.view(), std::string(64, 'm'));

  line.Expect({282, {"a", "b", "c", "", "e"}}).Send(Success({"6"}));
  // The null argument goes out as an empty field, and the 6 of the answer replaces the rights that
  // MCsaGetAcl reports.
  EXPECT_EQ(MCsaImpersonate(0, "a", "b", "c", nullptr, "e"), 0);
  MCsaGetAcl(0, rights);
  EXPECT_EQ(rights, 6);

  EXPECT_EQ(MCsaInit(cell_.host()), -1);
  EXPECT_EQ(TakeError(), 1612);
  for (const int unbound : {-1, 1}) {
    EXPECT_EQ(MCsaGetAcl(unbound, rights), -1);
    EXPECT_EQ(TakeError(), 1004);
  }
  CsaExit();
  EXPECT_EQ(MCsaGetAcl(0, rights), -1);
  EXPECT_EQ(TakeError(), 1613);
}

TEST_F(Binding, AFailedStartSaysWhyAndWhereAndLeavesNothingOpen) {
  // The temporary listener is gone at the end of this statement, which leaves the number of a port
  // that refuses callers.
  const std::string closed_port = std::to_string(standin::Listener(cell_.host()).port());
  // The row that stops the port server comes last, because the others need it to take their query.
  const struct {
    int error;
    const char* marked_in;
    std::function<void()> script;
  } cases[] = {
      {1603, "GetCSport", [&] { cell_.inet.NextCall().Expect(2, _).Drop(); }},
      {1603, "GetCSport",
       [&] {
         cell_.inet.NextCall().Expect(2, _).Send({110, {"1", "1"}}).ExpectClose();
       }},
      {1603, "GetCSport",
       [&] {
         // Here and in the next case the port lies outside 1 to 65535. Cut to 16 bits, 65537 would
         // pass for port 1.
         cell_.AnswerPortQuery({"0", "1"});
       }},
      {1603, "GetCSport",
       [&] {
         cell_.AnswerPortQuery({"65537", "1"});
       }},
      {1601, "GetCSport", [&] { cell_.AnswerPortQuery({"4000"}); }},
      {1604, "IpcConnectToProcess",
       [&] {
         cell_.AnswerPortQuery({closed_port, "1"});
       }},
      {1002, " -> ServerFunction", [&] { cell_.AcceptBind(Refusal(1002)).ExpectClose(); }},
      {1007, "MCsaBindServerEx",
       [&] {
         cell_.AcceptBind(Success({"1", "2", "3", "4", "5"})).ExpectClose();
       }},
      {1602, "IpcConnectToProcess", [&] { cell_.inet.StopListening(); }},
  };
  for (const auto& [error, marked_in, script] : cases) {
    script();
    EXPECT_EQ(MCsaInit(cell_.host()), -1);
    EXPECT_STREQ(ErhStatus().marked.function.c_str(), marked_in) << error;
    EXPECT_EQ(TakeError(), error);
    EXPECT_FALSE(CsaIsInitialized());
    EXPECT_EQ(IpcTestIpcHandle(0), -1) << error;
    TakeError();
  }
  EXPECT_EQ(output_.reports.size(), 1);
}

TEST_F(Binding, NegotiatesWhenAskedAndClosesWhenThatFails) {
  const test::ScopedEnv zr4_protneg_csa_crs("ZR4_PROTNEG_CSA_CRS", "1");
  const auto negotiate = [&](const Message& answer) -> Script& {
    cell_.AnswerPortQuery();
    return cell_.server.NextCall()
        .Expect({267, {"22", "100", "600", "243", CmnGetProgname(), "1"}})
        .Send(answer);
  };
  // The first answer has the wrong code, the second the right code with a refusal inside, whose 77
  // is the error found after the loop.
  for (const Message& bad : {Success(), Message{267, Refusal(77).fields}}) {
    negotiate(bad).ExpectClose();
    EXPECT_EQ(MCsaInit(cell_.host()), -1);
  }
  EXPECT_EQ(TakeError(), 77);

  cell_.AnswerPortQuery();
  cell_.server.NextCall().Expect(267, _).Drop();
  EXPECT_EQ(MCsaInit(cell_.host()), -1);
  EXPECT_STREQ(ErhStatus().marked.function.c_str(), "MCsaBindServerEx");
  EXPECT_EQ(TakeError(), 1011);

  // Two fields of 300 characters must not stop the bind, which goes on to its greeting.
  const std::string overlong(300, 'x');
  negotiate({267, Success({"1", "2", "3", overlong, overlong, "0"}).fields})
      .Expect(MSG_ID, _)
      .Send(Welcome());
  EXPECT_EQ(MCsaInit(cell_.host()), 0);
}

TEST_F(Binding, AHostKeepsItsHandleAndTheTableHasAnEnd) {
  cell_.AcceptBind();
  ASSERT_EQ(MCsaInit(cell_.host()), 0);
  std::deque<ScriptedCell> others(50);
  for (int handle = 1; handle < 50; ++handle) {
    others[handle].AcceptBind().ExpectClose();
    ASSERT_EQ(MCsaBindServerEx(others[handle].host()), handle);
  }
  // Handles 0 to 49 are taken now, so a 51st host finds no room.
  EXPECT_EQ(MCsaBindServerEx(others[0].host()), -1);
  EXPECT_EQ(TakeError(), 1000);

  bool reused = false;
  // An unbind with false keeps the connection: no second bind is scripted, and the next call
  // reports it as reused.
  MCsaUnbindServer(7, false);
  EXPECT_EQ(MCsaBindServerEx(others[7].host(), &reused), 7);
  EXPECT_TRUE(reused);

  // After this, host 7 must be bound anew, yet gets its old number back, while handle 0 has stayed
  // bound.
  MCsaUnbindAllServers(false);
  others[7].AcceptBind();
  EXPECT_EQ(MCsaBindServerEx(others[7].host(), &reused), 7);
  EXPECT_FALSE(reused);
  EXPECT_EQ(MCsaBindServerEx(cell_.host(), &reused), 0);
  EXPECT_TRUE(reused);
}

TEST_F(Binding, AnEmbeddedClientLeavesItsHostAlone) {
  Script& line = cell_.AcceptBind().Send({MSG_STOP});
  // An alarm that the host program has set must still be pending after the bind.
  alarm(1000);
  ASSERT_EQ(MCsaInit(cell_.host()), 0);
  EXPECT_GT(alarm(0), 0);
  MCsaReInitGlobals();

  line.Await();
  EXPECT_EQ(IpcWaitForIpcEvent(kIpcDontWait), -1);
  CsaExit();
  line.ExpectClose().Await();
  ASSERT_TRUE(IpcIsInitialized());

  // In the first round the transport was running before the bind and must outlive the client. In
  // the second IpcExit has ended it, so the client starts it and takes it down again.
  for (const bool started_here : {false, true}) {
    if (started_here) IpcExit();
    cell_.AcceptBind();
    ASSERT_EQ(MCsaInit(cell_.host()), 0);
    CsaExitEx(CsaEndTransport::kIfStartedHere);
    EXPECT_EQ(IpcIsInitialized(), !started_here);
  }
}

TEST_F(Binding, AClientOnItsOwnTakesTheGlobalOptionsAndOwnsTheTransport) {
  const Restoring bind_timeout(glBindTimeout);
  CsaSetEmbedded(false);
  cell_.AcceptBind().Expect({225}).Send(Refusal(55));
  EXPECT_EQ(MCsaInit(cell_.host()), -1);
  EXPECT_EQ(TakeError(), 55);
  EXPECT_FALSE(IpcIsInitialized());

  Script& line = cell_.AcceptBind();
  // The options come as message 120 and end with a success; UTF-16 here and UTF-8 below are both
  // read.
  line.Expect({225}).Send({120, {"BindTimeout", "17"}}, Encoding::kUtf16Little).Send(Success());
  ASSERT_EQ(MCsaInit(cell_.host()), 0);
  EXPECT_EQ(glBindTimeout, 17);

  line.Expect({225}).Send({120, {"BindTimeout", "23"}}).Send(Success());
  MCsaReInitGlobals();
  EXPECT_EQ(glBindTimeout, 23);
}

}  // namespace
}  // namespace zr4::test
