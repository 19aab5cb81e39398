// The relays against a scripted media agent on another host.
#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/record_writers.h"
#include "da/dacmn/relay/agent_reconnection.h"
#include "da/dacmn/relay/relay_fixture.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/restore_buffers.h"
#include "lib/zr4df/block.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/scripted_peer.h"

namespace zr4::test {
namespace {

using std::to_string;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;
using enum RelayStatus;

constexpr int kBufferSize = 1024;
constexpr int kBuffers = 4;

// The sixth field stays 4 * 1024 = 4096 whatever the arguments are, so Geometry(0) announces no
// buffers beside a total of 4096.
Message Geometry(int buffers = kBuffers, int buffer_size = kBufferSize) {
  return {MSG_LISTEN,
          {"0", "0", "0", to_string(buffer_size), to_string(buffers),
           to_string(kBuffers * kBufferSize), "0"}};
}

// The same message serves both ways: from the sender of a block it announces the contents that
// follow as a packet of their own, and from the receiver it acknowledges the block.
Message Data(int id) { return {MSG_DATA, {to_string(id)}}; }

// Keeps the line open and drains it until the other side is gone, for scripts in which the relay's
// last messages do not matter.
testing::AssertionResult IgnoreTheRest(standin::Connection& line) {
  while (line.ReceivePacket()) continue;
  return testing::AssertionSuccess();
}

class ProtocolTest : public RelayTest {
 protected:
  DaPathParams Path() { return {.daID = 7, .maHost = agent_.address(), .maPort = agent_.port()}; }

  // Queues the agent's side of a successful opening. The script that comes back can be extended,
  // even while the stream is running.
  Script& Opened() { return agent_.NextCall().Send(Geometry()).Expect({MSG_OPEN, {"7"}}); }

  // A block takes two packets, the notice with its buffer's id and then the whole buffer of 1024
  // bytes, however little of it is filled.
  static Script& ExpectBlocks(Script& script, std::initializer_list<int> ids) {
    for (const int id : ids) script.Expect(Data(id)).ExpectPacket(SizeIs(kBufferSize));
    return script;
  }

  // The relay calls again and gets the geometry as before, but must answer with the reconnection
  // message in place of the opening one.
  Script& Reconnected() {
    return agent_.NextCall().Send(Geometry()).Expect({MSG_DAMA_RECONNECT, {"7"}});
  }

  static bool WriteBlocks(int count) {
    // One empty record, together with the block's and its own header, fills a buffer of 1024 bytes
    // exactly. WriteBlocks(3) on a new stream therefore gives the blocks 0, 1 and 2 that the
    // scripts expect. The count drops only after a successful write.
    while (count > 0 && RmWriteNull(kBufferSize - sizeof(DaBlockHeader) - sizeof(DaRecordHeader))) {
      --count;
    }
    return count == 0;
  }

  /// Whether the library takes that many blocks for stored.
  bool BackUpBlocks(int count) {
    output_.reports.clear();
    if (!BmInit(Path())) return false;
    // The flush decides whether the blocks count as stored. BmExit is told to abort if they do
    // not, and its own result is left out of the answer.
    const bool stored = WriteBlocks(count) && BmFlush();
    BmExit(!stored);
    return stored;
  }

  ScriptedPeer agent_{"127.0.0.2"};
};

TEST_F(ProtocolTest, ABadGreetingEndsEitherRelay) {
  struct Case {
    Message greeting;
    MessageId report;
    RelayStatus status;
  };
  const Case cases[] = {
      {{MSG_ABORT}, msg::kAgentClosed, kAborted},
      {{MSG_PROTOCOL, {"28", "100", "600", "1", "agent", "0"}}, msg::kProtocolNotAgreed, kFailed},
      {{MSG_LISTEN, {"0", "0"}}, msg::kAgentGarbled, kFailed},
      {Geometry(257), msg::kAgentUnexpected, kFailed},
      {Geometry(0), msg::kAgentUnexpected, kFailed},
      {Geometry(kBuffers, INT_MAX), msg::kAgentUnexpected, kFailed},
      {Geometry(kBuffers, -1), msg::kAgentUnexpected, kFailed},
  };
  // Runs a backup and then a restore, so a script for each of the two calls must have been queued
  // before.
  const auto expect_both_to_fail = [&](MessageId report, RelayStatus status) {
    for (const auto init : {BmInit, RbmInit}) {
      output_.reports.clear();
      EXPECT_FALSE(init(Path()));
      EXPECT_EQ(AwaitRelay(), status);
      EXPECT_THAT(Reports(), Tell(report));
    }
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(&test - cases);
    agent_.NextCall().Send(test.greeting).ExpectClose();
    agent_.NextCall().Send(test.greeting).ExpectClose();
    expect_both_to_fail(test.report, test.status);
  }

  // One slot more than the backup's ring has. This bound concerns the backup, so the restore is
  // not tried with it.
  agent_.NextCall().Send(Geometry(kBackupRingSlots + 1)).ExpectClose();
  EXPECT_FALSE(BmInit(Path()));
  EXPECT_EQ(AwaitRelay(), kFailed);

  // Comes last because the agent takes no calls after it. An agent that cannot be reached gives
  // kNotSetUp, unlike a bad greeting.
  agent_.StopListening();
  expect_both_to_fail(msg::kAgentUnreachable, kNotSetUp);
}

TEST_F(ProtocolTest, OnlyTheIdOfABlockThatIsOutAcknowledges) {
  struct Case {
    std::vector<Message> answers;
    MessageId report;
    RelayStatus status;
  };
  // Blocks 0 and 1 are out. A second Data(0) names a block already given back, and Data(2) a
  // buffer that exists but was not sent; the relay still ends as stopped. An id of 4, outside the
  // buffers 0 to 3, or no id at all makes the relay itself fail.
  const Case cases[] = {
      {{Data(0), {MSG_ABORT, {"1"}}}, msg::kAgentAborted, kStopped},
      {{Data(0), {MSG_STOP, {"1"}}}, msg::kAgentUnexpected, kStopped},
      {{Data(0), Data(0)}, msg::kAgentUnexpected, kStopped},
      {{Data(0), Data(2)}, msg::kAgentUnexpected, kStopped},
      {{Data(0), Data(kBuffers)}, msg::kAgentUnexpected, kFailed},
      {{Data(1), {MSG_DATA}}, msg::kAgentUnexpected, kFailed},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(&test - cases);
    Script& script = ExpectBlocks(Opened(), {0, 1});
    for (const Message& answer : test.answers) script.Send(answer);
    script.ExpectClose();

    EXPECT_FALSE(BackUpBlocks(2));
    EXPECT_EQ(AwaitRelay(), test.status);
    EXPECT_THAT(Reports(), Tell(test.report));
  }
}

TEST_F(ProtocolTest, TheMediaAgentsReportsReachTheLibrary) {
  // The first and the last of these must arrive as reports, the last with its argument put into
  // the text, and the middle one as a console line.
  const auto report = [](Script& script) -> Script& {
    return script.Send({MSG_MSG, {"0 is the tape's slot"}})
        .Send({MSG_CON, {"rewinding"}})
        .Send({MSG_MSGFMT, {"\x07\x01[80:1400]", "tapehost"}});
  };
  const auto expect_reports = [&] {
    EXPECT_THAT(output_.reports, ElementsAre(HasSubstr("0 is the tape's slot"),
                                             HasSubstr("media agent on tapehost is lost")));
    EXPECT_THAT(output_.console, ElementsAre("rewinding"));
    output_.reports.clear();
    output_.console.clear();
  };

  // The reports go out before the acknowledgement, so they have been handled by the time the flush
  // sees the block as stored.
  report(ExpectBlocks(Opened(), {0})).Send(Data(0)).Expect({MSG_STOP}).ExpectClose();
  EXPECT_TRUE(BackUpBlocks(1));
  expect_reports();

  // On a restore they may come before the first block, as a mount request does.
  const std::string block = standin::MakeMedium({}, "", kBufferSize)[0].append(kBufferSize, '\0');
  report(Opened()).Send(Data(0)).SendPacket(block.substr(0, kBufferSize)).Then(IgnoreTheRest);
  ASSERT_TRUE(RbmInit(Path())) << Reports();
  expect_reports();
  RbmExit(true);
  EXPECT_EQ(AwaitRelay(), kAborted);
}

TEST_F(ProtocolTest, AStopFollowsTheBlocksUnderWayAndDoesNotConfirmThem) {
  ExpectBlocks(Opened(), {0, 1, 2}).Expect({MSG_STOP}).ExpectClose();
  ASSERT_TRUE(BmInit(Path()) && WriteBlocks(3));
  // No flush came before, and the agent closes without having acknowledged anything. BmExit must
  // then report failure, although the relay itself ended in good order.
  EXPECT_FALSE(BmExit(false));
  EXPECT_EQ(AwaitRelay(), kStopped);
}

TEST_F(ProtocolTest, AnIdleLineIsProbed) {
  // Must precede BmInit: the relay is a fork and takes over only what is in place by then.
  const test::HurriedWaits hurried(2000);
  Script& script = Opened().Expect({MSG_PROBE}).Expect({MSG_PROBE});
  ASSERT_TRUE(BmInit(Path()));
  script.Await();
  // More probes may follow before the stop, so the script no longer insists on what comes.
  script.Then(IgnoreTheRest);
  EXPECT_TRUE(BmExit(false));
}

TEST_F(ProtocolTest, AReconnectionLeavesLateAcknowledgementsToTheMediaAgent) {
  DaSetReconnectPort(1);
  ExpectBlocks(Opened(), {0, 1, 2}).Reset();
  Reconnected().Reset();
  // The agent says that it has two blocks and has acknowledged one. Blocks 0 and 1 thus need no
  // second sending and 0 is settled, so only block 2 is sent again. The acknowledgement of 1 is
  // still the agent's to send, and the flush has to wait for it.
  ExpectBlocks(Reconnected().Send({MSG_MA_BUFFER_STATE, {"2", "1"}}), {2})
      .Send(Data(1))
      .Send(Data(2))
      .Expect({MSG_STOP})
      .ExpectClose();

  EXPECT_TRUE(BackUpBlocks(3)) << Reports();
  EXPECT_EQ(AwaitRelay(), kStopped);
}

TEST_F(ProtocolTest, BlocksWrittenDuringAReconnectionWaitTheirTurn) {
  DaSetReconnectPort(1);
  ExpectBlocks(Opened(), {0}).Reset();
  Script& second = Reconnected();
  ASSERT_TRUE(BmInit(Path()) && WriteBlocks(1));
  // Returns once the reconnection message is in. The agent still owes its answer, so the next two
  // blocks are written in the middle of the reconnection.
  second.Await();
  ASSERT_TRUE(WriteBlocks(2));

  // The agent has received nothing: block 0 is sent again, and the new blocks 1 and 2 may only
  // follow it.
  ExpectBlocks(second.Send({MSG_MA_BUFFER_STATE, {"0", "0"}}), {0, 1, 2});
  second.Send(Data(0)).Send(Data(1)).Send(Data(2)).Expect({MSG_STOP}).ExpectClose();
  EXPECT_TRUE(BmFlush() && BmExit(false)) << Reports();
}

TEST_F(ProtocolTest, AReconnectionGivesUpOnAnAnswerThatCannotBeTrue) {
  // Of three blocks, the first has been acknowledged.
  const Message answers[] = {
      {MSG_MA_BUFFER_STATE, {"4", "1"}},   // more blocks than were sent
      {MSG_MA_BUFFER_STATE, {"0", "1"}},   // a block lost whose buffer has been given back
      {MSG_MA_BUFFER_STATE, {"2", "3"}},   // a lost block acknowledged
      {MSG_MA_BUFFER_STATE, {"3", "4"}},   // a block acknowledged that was never sent
      {MSG_MA_BUFFER_STATE, {"3", "0"}},   // fewer acknowledgements than arrived
      {MSG_MA_BUFFER_STATE, {"11", "3"}},  // no count at all
      {MSG_MA_BUFFER_STATE, {"3"}},       {MSG_DATA, {"3", "3"}},
  };
  DaSetReconnectPort(1);
  for (const Message& answer : answers) {
    SCOPED_TRACE(&answer - answers);
    Script& first = Opened();
    ASSERT_TRUE(BmInit(Path()) && WriteBlocks(3));
    ExpectBlocks(first, {0, 1, 2}).Send(Data(0)).Send({MSG_CON, {"so far"}}).Await();
    // The console line was sent after the acknowledgement of block 0, so once it shows, the
    // acknowledgement has been handled too. Without this wait {"3", "0"} could be a true answer.
    for (output_.console.clear(); output_.console.empty();) BmEventLoop(STATE_RUN);

    output_.reports.clear();
    // Queued before the reset, so that the relay's new call finds its script.
    Reconnected().Send(answer).ExpectClose();
    first.Reset();
    EXPECT_FALSE(BmFlush());
    BmExit(true);
    EXPECT_EQ(AwaitRelay(), kAborted);
    EXPECT_THAT(Reports(), Tell(msg::kAgentNotReconnected));
  }
}

TEST_F(ProtocolTest, AReconnectionGivesUpOnAnAgentThatCountsAHalfSentBlock) {
  constexpr int kMoreThanALineHolds = 64 << 20;
  const Message geometry = Geometry(1, kMoreThanALineHolds);
  DaSetReconnectPort(1);
  // The agent reads the notice but not the contents. 64 MiB do not fit into the line's buffers, so
  // the reset hits the relay in the middle of sending.
  agent_.NextCall().Send(geometry).Expect({MSG_OPEN, {"7"}}).Expect(Data(0)).Reset();
  agent_.NextCall()
      .Send(geometry)
      .Expect({MSG_DAMA_RECONNECT, {"7"}})
      .Send({MSG_MA_BUFFER_STATE, {"1", "1"}})
      .ExpectClose();

  EXPECT_FALSE(BackUpBlocks(1));
  EXPECT_EQ(AwaitRelay(), kAborted);
  EXPECT_THAT(Reports(), Tell(msg::kAgentNotReconnected));
}

TEST_F(ProtocolTest, AReconnectionGivesUpWhenNobodyAnswers) {
  DaSetReconnectPort(1);
  const auto give_up = AllOf(Tell(msg::kAgentReconnecting), Tell(msg::kAgentNotReconnected));

  const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY",
                                           "-5");  // The peer would take a second call amiss.
  ExpectBlocks(Opened(), {0}).Reset();
  EXPECT_FALSE(BackUpBlocks(1));
  EXPECT_EQ(AwaitRelay(), kAborted);
  EXPECT_THAT(Reports(), give_up);

  zr4reconnect_retry.Set("abc");
  ExpectBlocks(Opened(), {0})
      .Then([&](standin::Connection&) {
        // Comes before the reset, so that the relay's new call meets a closed port.
        agent_.StopListening();
        return testing::AssertionSuccess();
      })
      .Reset();
  EXPECT_FALSE(BackUpBlocks(1));
  EXPECT_EQ(AwaitRelay(), kAborted);
  EXPECT_THAT(Reports(), give_up);
}

TEST_F(ProtocolTest, AReconnectionEndsWhenTheLibraryHasGivenUp) {
  DaSetReconnectPort(1);
  // So many attempts would not run out within the test. The relay's end must therefore come from
  // the library's giving up.
  const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY", "2000000000");
  Script& script = ExpectBlocks(Opened(), {0});
  ASSERT_TRUE(BmInit(Path()) && WriteBlocks(1));
  script.Await();
  agent_.StopListening();
  script.Reset();
  while (output_.reports.empty()) BmEventLoop(STATE_RUN);

  // Reached only when a report has shown that the reconnection is under way.
  BmExit(true);
  EXPECT_EQ(AwaitRelay(), kFailed);
}

TEST_F(ProtocolTest, ARestoreTakesNothingButWholeBuffersThatAreFree) {
  const std::string whole = standin::MakeMedium({}, "", kBufferSize)[0].append(kBufferSize, '\0');
  const auto contents = [&](size_t size) { return whole.substr(0, size); };
  struct Case {
    std::vector<std::string> packets;
    MessageId report = msg::kAgentUnexpected;
  };
  // Each round opens with a good block in buffer 0, which the library then holds. Free are 1 to 3,
  // so 4, -1 and 0 are refused, as are contents of 1023 or 1025 bytes for buffer 1.
  const Case cases[] = {
      {{Encode(Data(kBuffers))}},
      {{Encode(Data(-1))}},
      {{Encode(Message{MSG_DATA, {"first"}})}},
      {{Encode(Message{MSG_STOP, {"0"}})}},
      {{Encode(Message{MSG_ABORT, {"0"}})}, msg::kAgentAborted},
      {{Encode(Data(1)), contents(kBufferSize - 1)}},
      {{Encode(Data(1)), contents(kBufferSize + 1)}, msg::kAgentLineFailed},
      {{Encode(Data(0))}},  // The library is reading that one.
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(&test - cases);
    output_.reports.clear();
    Script& script = Opened().Send(Data(0)).SendPacket(contents(kBufferSize));
    ASSERT_TRUE(RbmInit(Path()));
    for (const std::string& packet : test.packets) script.SendPacket(packet);
    script.Then(IgnoreTheRest);

    EXPECT_EQ(RbmEventLoop(STATE_RUN), STATE_ABORT);
    RbmExit(true);
    EXPECT_EQ(AwaitRelay(), kFailed);
    EXPECT_THAT(Reports(), Tell(test.report));
  }
}

}  // namespace
}  // namespace zr4::test
