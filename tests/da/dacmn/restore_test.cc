/*
 * Plays a media agent's part against the restore calls. A test lays blocks in the rig's shared
 * segment, writes down in advance what the agent sends and what it expects back, and only then
 * calls RbmInit, RbmRead, RbmReset and RbmExit in a client's order. The script is checked along
 * with the calls, so an acknowledgement or a stop that fails to come counts as much as a wrong
 * record. Told() empties the list of reports as it returns them, and each check therefore covers
 * only what was said since the one before.
 */
#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/notice_batch.h"
#include "da/dacmn/rda_context.h"
#include "da/dacmn/restore_buffers.h"
#include "da/dacmn/stream_rig.h"
#include "lib/ipc/async_io.h"
#include "suite/medium.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using standin::PutNumber;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

using Restore = DataPathTest;

// Buffers lie one behind the other from the start of the segment, so buffer 2 begins at byte 512.
// Lay and the announced geometry have to agree on this.
constexpr int kBufferSize = 256;
// Records begin at byte 64 of a block, and a padding record takes 32 bytes, which puts the second
// at 96.
constexpr size_t kFirstRecord = 64, kSecondRecord = 96;

/// A block of empty padding records with these sequence numbers, and perhaps one word spoilt.
struct Block {
  // The block's own number, which counts apart from those of its records.
  unsigned sequence;
  std::vector<unsigned> records;
  // A byte offset from the start of the block and the word to put there.
  std::optional<std::pair<size_t, std::uint32_t>> damage;
};

// Writes the block into the buffer with this id. Bytes behind the last record keep whatever they
// held before, which in a new rig is the '?' fill.
void Lay(Rig& rig, int id, const Block& block) {
  const std::span bytes = rig.segment.bytes().subspan(id * kBufferSize, kBufferSize);
  size_t at = kFirstRecord;
  for (const unsigned sequence : block.records) {
    // Eight words make the 32 bytes of a record. The cases below spoil them by offset: kind at 4,
    // version at 12, length at 20.
    for (const std::uint32_t word : {0xAAAAAAAA, 7U, 7U, 1002U, sequence, 32U, 0U, 0U}) {
      // The exchange yields the old offset and moves on by one word, so that after the loop `at`
      // is the end of the last record.
      PutNumber(bytes, std::exchange(at, at + 4), word);
    }
  }
  PutNumber(bytes, 0, 0xBBBBBBBB);
  PutNumber(bytes, standin::kBlockVersionAt, 1001);
  PutNumber(bytes, standin::kBlockSequenceAt, block.sequence);
  // The count includes the header: two records give 64 + 2 * 32 = 128, and an empty block gives
  // 64.
  PutNumber(bytes, standin::kBytesUsedAt, at);
  // This has to come last, or the regular header words would overwrite the damage.
  if (block.damage) PutNumber(bytes, block.damage->first, block.damage->second);
}

// What the stream sends to give a buffer back: its own id, the 7 of kDaId, and then the buffer's.
Message Ack(int id) { return {MSG_DATA, {"7", std::to_string(id)}}; }

TEST_F(Restore, SkipsWhatIsDoubledAndStopsAtWhatIsDamaged) {
  // Stands for a read that returns no record. No block may use it as a sequence number.
  constexpr unsigned kFails = 999;
  const struct {
    const char* what;
    std::vector<Block> blocks;
    // The numbers that successive reads must give. kFails can only be the last, as nothing is read
    // after a failure.
    std::vector<unsigned> read;
    // The exact reports, in order. A wrong magic is reported and the record still read, whereas a
    // wrong version or length ends the read. After a doubled record the rest of its block is
    // dropped: of 5, 6, 6, 50 only 5 and 6 are read, and the next block goes on with 7. The limits
    // are tried closely: a length of 33 at byte 96 ends at 129, one past the 128 in use.
    std::vector<MessageId> reports;
  } cases[] = {
      {"any start, an empty block", {{5, {8, 9}}, {6, {}}, {7, {10}}}, {8, 9, 10}, {}},
      {"a block twice", {{0, {0}}, {1, {1}}, {1, {1}}, {2, {2}}}, {0, 1, 2}, {msg::kBlockSequence}},
      {"a block missing", {{0, {0}}, {1, {1}}, {3, {2}}}, {0, 1, kFails}, {msg::kBlockSequence}},
      {"a record twice", {{0, {5, 6, 6, 50}}, {1, {7}}}, {5, 6, 7}, {msg::kRecordSequence}},
      {"records missing", {{0, {5, 6, 9, 10}}}, {5, 6, 9, 10}, {msg::kRecordSequence}},
      {"block magic", {{0, {0}, {{0, 1}}}}, {0}, {msg::kBadHeader}},
      {"record magic", {{0, {0, 1}, {{kFirstRecord, 1}}}}, {0, 1}, {msg::kBadHeader}},
      {"block version", {{0, {0}}, {1, {1}, {{20, 1002}}}}, {0, kFails}, {msg::kBadHeader}},
      {"bytes used", {{0, {0}}, {1, {1}, {{32, 257}}}}, {0, kFails}, {msg::kBadHeader}},
      {"half a record", {{0, {0, 1}, {{32, 120}}}}, {0, kFails}, {msg::kReadBeyondBlock}},
      {"kind", {{0, {0, 1}, {{kSecondRecord + 4, 13}}}}, {0, kFails}, {msg::kBadHeader}},
      {"version", {{0, {0, 1}, {{kSecondRecord + 12, 1003}}}}, {0, kFails}, {msg::kBadHeader}},
      {"no length", {{0, {0, 1}, {{kSecondRecord + 20, 0}}}}, {0, kFails}, {msg::kBadHeader}},
      {"length", {{0, {0, 1}, {{kSecondRecord + 20, 33}}}}, {0, kFails}, {msg::kReadBeyondBlock}},
  };
  for (const auto& [what, blocks, read, reports] : cases) {
    SCOPED_TRACE(what);
    Rig rig;
    rig.agent.Send(rig.Geometry(kBufferSize, 4, 0, /*section*/ 1 << 20)).Expect(kOpen);
    // The index of a block in its case is also its buffer id, so a case may have at most the four
    // blocks announced above.
    for (int id = 0; const Block& block : blocks) {
      Lay(rig, id, block);
      // The agent waits for each buffer to come back before it sends the next, and that holds for
      // doubled and damaged blocks too.
      rig.agent.Send(Data(id)).Expect(Ack(id));
      ++id;
    }
    // Damaged data ends in an orderly stop and not in an abort, since the agent itself did nothing
    // out of turn.
    rig.agent.Expect(kStop).ExpectClose();
    ASSERT_TRUE(RbmInit(rig.params));
    for (const unsigned expected : read) {
      const RbmRecord record = RbmRead();
      EXPECT_EQ(record ? record.header().sequence : kFails, expected);
    }
    // A failure lasts: a further read gives nothing and adds no report.
    if (read.back() == kFails) {
      EXPECT_FALSE(RbmRead());
    }
    RbmExit(false);
    // A second end must find nothing left to close, which the check of ErhErrno below confirms.
    RbmExit(false);
    std::vector<testing::Matcher<std::string>> said;
    for (const MessageId report : reports) said.push_back(Says(report));
    EXPECT_THAT(Told(), ElementsAreArray(said));
    EXPECT_EQ(ErhErrno(), 0) << "the connection is closed once";
  }
}

// A media agent may write into a buffer that it has announced, in error or in malice: what was
// checked is what is handed over, and what the read goes on by.
TEST_F(Restore, ARecordIsHandedOverAsItWasChecked) {
  Rig rig;
  // Both records share one block, so the second read goes on inside a buffer that has been
  // rewritten in the meantime.
  Lay(rig, 0, {0, {0, 1}});
  rig.agent.Send(rig.Geometry(kBufferSize, 2)).Expect(kOpen).Send(Data(0));
  rig.agent.Expect(Ack(0)).Expect(kStop).ExpectClose();
  ASSERT_TRUE(RbmInit(rig.params));
  const RbmRecord first = RbmRead();
  ASSERT_TRUE(first);

  const std::span buffer = rig.segment.bytes().first(kBufferSize);  // Mapped elsewhere here.
  const struct {
    size_t at;
    std::uint32_t word;
  } rewrites[] = {{kFirstRecord + 4, 13}, {kFirstRecord + 20, ~0U}, {standin::kBytesUsedAt, ~0U}};
  // Spoils the kind and length of the record already handed over, and the block's count of bytes
  // in use.
  for (const auto [at, word] : rewrites) PutNumber(buffer, at, word);
  EXPECT_EQ(first.header().kind, DA_REC_NULL);
  EXPECT_EQ(first.header().length, 32U);

  const RbmRecord second = RbmRead();
  ASSERT_TRUE(second);
  EXPECT_EQ(second.header().sequence, 1U);
  // The step must be the checked length, 96 - 64 = 32, and not the ~0 that now stands in the
  // buffer.
  EXPECT_EQ(reinterpret_cast<std::byte*>(second.at) - reinterpret_cast<std::byte*>(first.at),
            kSecondRecord - kFirstRecord);
  RbmExit(false);
  EXPECT_THAT(Told(), IsEmpty());
}

TEST_F(Restore, APeerThatLeavesOrErrsEndsTheReadAndIsToldOnce) {
  const struct {
    // Picks the peer that speaks. The lambdas capture nothing and so convert to plain function
    // pointers.
    Script& (*line)(Rig&);
    Message message;
    MessageId report;
  } cases[] = {
      {[](Rig& rig) -> Script& { return rig.agent; }, kAbort, msg::kAgentAborted},
      {[](Rig& rig) -> Script& { return rig.agent; }, kStop, msg::kAgentUnexpected},
      {[](Rig& rig) -> Script& { return rig.agent; }, Data(2), msg::kAgentUnexpected},
      {[](Rig& rig) -> Script& { return rig.agent; }, {MSG_LISTEN}, msg::kAgentUnexpected},
      {[](Rig& rig) -> Script& { return rig.manager; }, kAbort, msg::kManagerAborted},
      {[](Rig& rig) -> Script& { return rig.manager; }, {MSG_RESUME}, msg::kManagerUnexpected},
  };
  for (const auto& [line, message, report] : cases) {
    Rig rig;
    rig.params.smReportBuffer = {};
    Lay(rig, 0, {0, {0}});
    // Two buffers have the ids 0 and 1, which makes the Data(2) of the table a return of a buffer
    // that does not exist.
    rig.agent.Send(rig.Geometry(kBufferSize, 2)).Expect(kOpen).Send(Data(0)).Expect(Ack(0));
    ASSERT_TRUE(RbmInit(rig.params) && RbmRead());
    line(rig).Send(message);
    // The agent is told to abort even where it was the manager that left or erred.
    rig.agent.Expect(kAbort);
    // The || goes on only while the calls return false, so all three are made and each must fail
    // without a second report.
    EXPECT_FALSE(RbmRead() || RbmRead() || RbmReset());
    RbmExit(true);
    EXPECT_THAT(Told(), ElementsAre(Says(report)));
  }

  // Here the agent goes before any block has come. RbmInit waits for the first block and is
  // therefore the call that fails.
  Rig rig;
  rig.agent.Send(rig.Geometry(kBufferSize, 2)).Expect(kOpen).Drop();
  EXPECT_FALSE(RbmInit(rig.params));
  EXPECT_EQ(RdaState(), STATE_ABORT);
  EXPECT_THAT(Told(), ElementsAre(Says(msg::kAgentClosed)));
}

TEST_F(Restore, AMediaAgentMayAnnounceNoMoreBuffersThanAStreamTakes) {
  Rig rig;
  // No kOpen is expected, because the geometry is refused before the stream answers it.
  rig.agent.Send(rig.Geometry(kBufferSize, kMostRestoreBuffers + 1));
  EXPECT_FALSE(RbmInit(rig.params));
  EXPECT_THAT(Told(), ElementsAre(Says(msg::kNoSharedMemory)));
}

TEST_F(Restore, AnAnnouncementReadBehindAnotherIsJudgedAsIfAlone) {
  for (const auto& [late, taken] : kLateReturns) {
    SCOPED_TRACE(testing::PrintToString(late));
    Rig rig;
    Lay(rig, 0, {0, {0}});
    Lay(rig, 1, {1, {1}});
    rig.agent.Send(rig.Geometry(kBufferSize, 3)).Expect(kOpen);
    // One write carries both packets, so the second can already have arrived when the first is
    // handled. The lengths are explicit because the payloads contain null characters.
    rig.agent.SendBytes(Packets({std::string("24\0 0\0\0", 7), late})).Expect(Ack(0));
    // With three buffers the ids 0 to 2 are valid. An id such as 4294967297, which is 1 when cut
    // to 32 bits, must lead to the abort.
    rig.agent.Expect(taken ? Ack(1) : kAbort);
    if (taken) rig.agent.Expect(kStop).ExpectClose();
    ASSERT_TRUE(RbmInit(rig.params));
    ASSERT_TRUE(RbmRead());
    const RbmRecord record = RbmRead();
    EXPECT_EQ(bool(record), taken);
    if (record) {
      EXPECT_EQ(record.header().sequence, 1U);
    }
    RbmExit(!taken);
    // Told() takes the expected report away, and the check after it then holds for both outcomes.
    if (!taken) {
      EXPECT_THAT(Told(), ElementsAre(Says(msg::kAgentUnexpected)));
    }
    EXPECT_THAT(Told(), IsEmpty());
  }
}

TEST_F(Restore, AResetStartsAgainWithAnyNumbers) {
  Rig rig;
  Lay(rig, 0, {4, {20, 21}});
  Lay(rig, 2, {0, {0}});
  // Buffer 1 is announced as full but was never laid and holds only the fill. The reset has to
  // drop it unread, or a report would follow.
  rig.agent.Send(rig.Geometry(kBufferSize, 2)).Expect(kOpen).Send(Data(0)).Send(Data(1));
  rig.agent.Expect({MSG_CLOSE}).Expect({MSG_OPEN});
  const std::string key = std::to_string(rig.segment.key());
  // Buffer 2 exists only in this second geometry, so its acknowledgement shows that the old one is
  // no longer in force.
  rig.agent.Send({MSG_LISTEN, {key, "1024", "0", "4", "256", "0"}}).Expect(kOpen).Send(Data(2));
  rig.agent.Expect(Ack(2)).Expect(kStop);
  rig.manager.Expect({41}).Send({MSG_RESUME});

  ASSERT_TRUE(RbmInit(rig.params) && RbmRead() && RbmReset());
  const RbmRecord record = RbmRead();
  // Going from record 20 in block 4 back to record 0 in block 0 would be a sequence error without
  // the reset.
  EXPECT_TRUE(record && record.header().sequence == 0);
  RbmExit(false);
  EXPECT_THAT(Told(), IsEmpty());
}

class TracedRestore : public DataPathTest {
 protected:
  // Turns the trace on, as the test below looks for its messages there.
  TracedRestore() : DataPathTest("1-99") {}
};

// While a send is under way the handle has no message in which to make another: the end and the
// reset say so and send nothing, and the end still closes the stream.
TEST_F(TracedRestore, ASendUnderWayLeavesTheEndAndTheResetNothingToSendWith) {
  Rig rig;
  Lay(rig, 0, {0, {0}});
  // The agent expects the line to close with no acknowledgement, stop or abort before it.
  rig.agent.Send(rig.Geometry(kBufferSize, 2)).Expect(kOpen).Send(Data(0)).ExpectClose();
  ASSERT_TRUE(RbmInit(rig.params) && RbmRead());
  // Occupies the handle's one message, as nothing here waits for the send to finish.
  ASSERT_EQ(IpcSendAsync(MaIpcHandle(), std::span("held")), 0);

  EXPECT_FALSE(RbmReset());
  RbmExit(false);
  EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
  EXPECT_THAT(runtime.Trace(),
              testing::AllOf(testing::HasSubstr("RbmReset: strMsg == NULL\n"),
                             testing::HasSubstr("RbmExit: Could not get StrMsg from maIpcHandle "
                                                "(probably cannot send async).\n")));
  EXPECT_THAT(Told(), IsEmpty());
}

// A reader may batch its acknowledgements before any block has come, say while a stream is still
// without its geometry.
TEST_F(Restore, ABatchOnAStreamWithoutGeometryHoldsNothing) {
  RdaContext& rda = *RdaPtd.Get();
  // The path is begun by hand, with no agent and no RbmInit, and so has to be ended by hand as
  // well.
  rda.path.Begin(Direction::kRestore, {});
  { const NoticeBatch batch = RbmBatchNotices(); }
  EXPECT_EQ(NoticesPerWrite(rda.path.layout()), 1);
  rda.path.End();
}

// An operator searches the logs for the call, not for the step of it that failed.
TEST_F(Restore, ReportsGoInTheNameOfTheCallThatTheUserKnows) {
  const ScopedEnv direct_backup("ZR4BDANET", "0");
  const ScopedEnv direct_restore("ZR4RDANET", "0");
  ScriptedPeer gone;
  gone.StopListening();
  const DaPathParams params = {.daID = kDaId, .maHost = gone.address(), .maPort = gone.port()};
  const struct {
    bool (*init)(const DaPathParams&);
    const char* name;
  } inits[] = {{BmInit, "BmInit"}, {RbmInit, "RbmInit"}};
  for (const auto& [init, name] : inits) {
    // Told() is emptied on each turn, so the second call is measured by its own single report.
    EXPECT_FALSE(init(params));
    EXPECT_EQ(Told().size(), 1U);
    EXPECT_STREQ(ErhStatus().reported.function.c_str(), name);
  }

  // The wait for the first block is the loop's.
  Rig rig;
  rig.agent.Send(rig.Geometry(kBufferSize, 2)).Expect(kOpen).Drop();
  EXPECT_FALSE(RbmInit(rig.params));
  EXPECT_EQ(Told().size(), 1U);
  EXPECT_STREQ(ErhStatus().reported.function.c_str(), "RbmEventLoop");
}

}  // namespace
}  // namespace zr4::test
