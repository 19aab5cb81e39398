/*
 * Runs the backup side of the data path against scripted peers: an agent that is told which shared
 * memory blocks are ready and hands them back, and a session manager on a line of its own. BmInit
 * opens the stream, the Rm calls add records to the current block, a full or flushed block is
 * announced to the agent by its number, and BmExit ends the stream. A test lays down a peer's
 * steps before it makes the library call that waits for them. Told() hands over the messages
 * reported so far and empties the list, so a second look shows only what came later.
 */
#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/key_requests.h"
#include "da/dacmn/record_writers.h"
#include "da/dacmn/stream_rig.h"
#include "lib/xtra/encoding/crc.h"
#include "suite/medium.h"
#include "support/fake_clock.h"

namespace zr4::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using namespace std::literals;

using Backup = DataPathTest;

// Puts out the highest byte first and drops the bits that do not fit the width. With width 2,
// 0x1A4 becomes the bytes 01 A4.
std::string Numbers(int width, std::initializer_list<std::uint32_t> numbers) {
  std::string bytes;
  for (const std::uint32_t number : numbers) {
    for (int i = width - 1; i >= 0; --i) bytes += static_cast<char>(number >> 8 * i);
  }
  return bytes;
}
std::string Words(std::initializer_list<std::uint32_t> words) { return Numbers(4, words); }
std::string Halves(std::initializer_list<std::uint32_t> halves) { return Numbers(2, halves); }
std::string Zeros(size_t count) { return std::string(count, '\0'); }

// The eight words take 32 bytes. The length counts the header and the contents but not the padding
// to a multiple of 8: a null record of 3 bytes has length 35 and takes up 40.
std::string Header(unsigned kind, unsigned version, unsigned sequence, unsigned length) {
  return Words({0xAAAAAAAA, kind, version, 1002, sequence, length, 0, 0});
}

// Asks for more bytes than a block here can hold. The record is cut to the room that is left, so
// each call finishes exactly one block.
bool FillBlock() { return RmWriteNull(Rig::kSegmentSize); }

TEST_F(Backup, WritesEveryKindOfRecordByteForByte) {
  Rig rig;
  // The 13 bytes to be left free in front are rounded up to 16. With 64 bytes of block header, the
  // first record therefore starts at 80. The last argument passes over one set of 2 blocks, so
  // block 0 lies 2 * 1017 bytes into the memory.
  rig.agent.Send(rig.Geometry(1017, 2, 13, 1)).Expect(kOpen).Expect(Data(0)).Send(Data(0));
  rig.agent.Expect(kStop).ExpectClose();
  ASSERT_TRUE(BmInit(rig.params));
  int size = 0, first_record = 0;
  BmGetParams(size, first_record);
  EXPECT_EQ(std::pair(size, first_record), std::pair(1017, 80));

  // The first header below carries the number 0, so the start record has to reset this counter.
  BmRecSeqNo() = 99;
  EXPECT_TRUE(RmWriteStart({7, 100, 200, 5, 10, 1, 2, 3, 4, "obj", "d", "app", nullptr}));
  // Wide values are stored in two parts that lie apart: 0x400000005 gives a 5 among the low words
  // and a 4 further on, and 0x80009 gives the halves 9 and 8. Of 0x101A4 only the low 16 bits,
  // 0x1A4, are stored.
  DaObjAttr item{1,       2,       3,       "", "a", nullptr, 0x400000005, 0x600000007,
                 0x80009, 0xA000B, 0x101A4, 12, 13,  14,      15,          16};
  item.opaque.fill(std::byte{'o'});
  EXPECT_TRUE(RmWriteObjAttr(item));
  DaeMetaData metadata{3};
  metadata.blockA.fill(std::byte{'A'});
  metadata.blockB.fill(std::byte{'B'});
  metadata.blockC.fill(std::byte{'C'});
  // The key check does not go into the record itself; only its CRC does.
  metadata.keyCheck.fill(std::byte{'K'});
  EXPECT_TRUE(RmWriteObjEncrypt(item, metadata));
  // The request is cut to what the block still has. Of its 1001 bytes, 64 go to the block header,
  // 128, 152 and 144 to the records so far and 88 to the head of the data record, which leaves
  // 425.
  const std::span area = RmGetObjDataBuf(100000);
  ASSERT_EQ(area.size(), 1001U - 64 - 128 - 152 - 144 - 88);
  // Only one of these bytes is written as data. The padding behind it and the unused end of the
  // block must still come out as zeros, so the library has to clear what a caller left there.
  std::ranges::fill(area, std::byte{'D'});
  EXPECT_TRUE(RmWriteObjData(area.first(1), 1, 0x200000003, 4, 3));
  EXPECT_TRUE(RmWriteNull(3) && RmWriteObjErr(item, 17) && RmWriteObjEnd(1, 18));
  EXPECT_TRUE(RmWriteEnd(7, 100, 300, 2, 19));
  EXPECT_TRUE(BmFlush());
  rig.manager.Send(kStop);
  EXPECT_TRUE(BmExit(false));

  // The '?' bytes in front of the block and behind it must stay untouched. Names are stored as
  // pairs of length and offset, the closing zero included: "obj" takes 4 bytes at 116, "d" 2 at
  // 120, "app" 4 at 122 and the null name 1 at 126. The block header and the padded records add up
  // to 840.
  const std::string expected[] = {
      std::string(16, '?'),
      Words({0xBBBBBBBB, 0x41424344, 7, 0, 1, 1001, 0, 1001, 840}) + Zeros(28),
      Header(0, 7, 0, 127) + Words({7, 5, 10, 1, 2, 3, 4, 100, 200}) +
          Halves({4, 116, 2, 120, 4, 122, 1, 126}) + Zeros(32) + "obj\0d\0app\0\0\0"s,
      Header(1, 10, 1, 150) + Words({1, 2, 3}) + Halves({9, 11, 0x1A4, 0}) +
          Words({12, 13, 14, 15, 5, 7}) + Halves({2, 148}) + Words({16}) + Halves({8, 10}) +
          Words({4, 6}) + Zeros(20) + std::string(32, 'o') + "a" + Zeros(3),
      Header(11, 3, 2, 144) + Halves({3, 1}) +
          Words({96, 16, 112, 16, 128, 16, CmnGenerateCRC(metadata.keyCheck)}) + Zeros(32) +
          std::string(16, 'A') + std::string(16, 'B') + std::string(16, 'C'),
      Header(3, 7, 3, 89) + Words({1, 3, 2}) + Halves({1, 88}) + Words({4, 3}) + Zeros(32) + "D" +
          Zeros(7),
      Header(7, 7, 4, 35) + "xxx" + Zeros(5),
      Header(4, 7, 5, 66) + Words({1, 17}) + Halves({2, 64}) + Zeros(20) + "a" + Zeros(7),
      Header(5, 7, 6, 64) + Words({1, 18}) + Zeros(24),
      Header(6, 10, 7, 80) + Words({7, 100, 300, 2, 19}) + Zeros(28),
      Zeros(1001 - 840) + "?",
  };
  // The parts must lie end to end, and a failure prints its offset from the start of the block.
  for (size_t at = 2 * 1017; const std::string& part : expected) {
    EXPECT_EQ(rig.Bytes(at, part.size()), part) << at - 2 * 1017;
    at += part.size();
  }
  EXPECT_THAT(Told(), IsEmpty());
  EXPECT_EQ(TimePaused(), 0s);
}

TEST_F(Backup, NoNoticeOfABatchIsHeldOverAWaitOrPastItsEnd) {
  Rig rig;
  rig.agent.Send(rig.Geometry(264, 7)).Expect(kOpen);
  ASSERT_TRUE(BmInit(rig.params));

  // Three go to a write, so the seventh is held when the buffers run out, and the eighth at the
  // end.
  for (int id = 0; id < 7; ++id) rig.agent.Expect(Data(id));
  // The agent hands nothing back until it has seen all seven notices. If the writer began to wait
  // while still holding the seventh, both sides would wait for each other.
  rig.agent.Send(Data(0)).Send(Data(1)).Expect(Data(0));
  {
    // The scope has to close before the Await below, because the end of the batch is what sends
    // the eighth notice.
    const NoticeBatch batch = BmBatchNotices();
    for (int block = 0; block < 8; ++block) ASSERT_TRUE(FillBlock());
  }
  rig.agent.Await();

  rig.agent.Expect(kStop).ExpectClose();
  EXPECT_TRUE(BmExit(true));
}

TEST_F(Backup, MovesOnOnlyWhenARecordOrAHeaderNoLongerFits) {
  Rig rig;
  rig.agent.Send(rig.Geometry(264, 4)).Expect(kOpen);
  ASSERT_TRUE(BmInit(rig.params));

  // A block of 264 bytes has room for 200. This record takes 32 + 136 = 168 and leaves 32, just
  // enough for another header, so the block is not sent yet.
  EXPECT_TRUE(RmWriteNull(136));
  EXPECT_EQ(BmAlloc(500, 32).size(), 32U);
  rig.agent.Expect(Data(0));
  // The second argument is the least that will do. As 33 bytes do not fit into the 32 left, block
  // 0 goes out and a whole new block is offered.
  EXPECT_EQ(BmAlloc(500, 33).size(), 200U);
  rig.agent.Expect(Data(1));
  // One byte more than before leaves less than a header's 32 bytes, so block 1 goes out at once,
  // without another call.
  EXPECT_TRUE(RmWriteNull(137));
  rig.agent.Await();

  EXPECT_THAT(BmAlloc(201, 201), IsEmpty());
  // The fixed part of 148 bytes, the name and its closing zero make 65684 bytes. Neither this
  // record nor the 201 bytes above could fit even an empty block, so both are refused with a
  // message and the stream goes on.
  const std::string long_name(65535, 'n');
  EXPECT_FALSE(RmWriteObjAttr({.itemName = long_name.c_str()}));
  EXPECT_THAT(Told(), ElementsAre(HasSubstr("201 bytes"), HasSubstr("65684 bytes")));

  // Blocks may come back in another order than they went out.
  rig.agent.Send(Data(1)).Send(Data(0)).Expect(kStop);
  EXPECT_TRUE(BmFlush()) << "an empty block is not sent";
  EXPECT_TRUE(BmExit(true)) << "the session manager is not awaited";
}

TEST_F(Backup, AnEncryptionThatCannotNameItsKeyGetsNoRecord) {
  Rig rig;
  rig.agent.Send(rig.Geometry(1024, 4)).Expect(kOpen).Expect(kStop);
  ASSERT_TRUE(BmInit(rig.params));

  DaeInitParams params;
  DaeFillZeroed(params, {.getKeyInfo = DaeGetKeyInfo});
  void* keyless = DaeInit(&params);
  // The context has never been given a key. The agent's script has no block between the open and
  // the stop, so a record written in spite of that would show.
  EXPECT_FALSE(RmCreateObjEncryptRec({}, keyless));
  DaeExit(&keyless);
  EXPECT_TRUE(BmFlush() && BmExit(true));
}

TEST_F(Backup, OpensInEachForm) {
  CmnVec mirror;
  IVecAddStr(mirror, "-mirror x");
  {
    Rig rig;
    rig.params.mirror = &mirror;
    // The first offer is answered with 0 in the last field, which does not end the opening: the
    // agent may make another, and that one is answered with 2.
    rig.agent.Send({MSG_PROTOCOL, {"28", "101", "600", std::string(99, 's'), "ma", "2"}});
    rig.agent.Expect({MSG_PROTOCOL, {"27", "101", "600", "243", "TEST", "0"}});
    rig.agent.Send({MSG_PROTOCOL, {"28", "100", "600", "1", "ma", "2"}});
    rig.agent.Expect({MSG_PROTOCOL, {"27", "100", "600", "243", "TEST", "2"}});
    rig.agent.Send(rig.Geometry(256, 3), Encoding::kUtf16Little);
    rig.agent.Expect(
        {MSG_OPEN, {"7", "-1", "TEST", "0", "", "0", "3", "3", "0", "0", "-mirror x"}});
    rig.agent.Expect(kStop);
    EXPECT_TRUE(BmInit(rig.params) && BmExit(true));
  }
  Rig rig;
  rig.params.mapLibName = "lib";
  rig.params.mapShmName = "shm";
  rig.agent.Send(rig.Geometry(256, 3, 3)).Expect({MSG_OPEN_NOMEMCPY, {"7", "lib", "shm"}});
  rig.agent.Expect(Data(0)).Expect({MSG_DATA_NOMEMCPY, {"1", "4000000000"}}).Expect(Data(2));
  rig.agent.Send(Data(0)).Expect(kStop);
  // The end record leaves block 0 partly filled. The request for the caller's own memory then has
  // to send that block first, which is why Data(0) comes before the notice for block 1.
  ASSERT_TRUE(BmInit(rig.params) && RmWriteObjEnd(0, 0));
  std::string own(256, '?');
  // The caller's memory stands in for block 1. Its offset is above the largest signed 32-bit
  // number and must reach the agent as the same positive number. The 3 bytes to leave free are
  // rounded up to 8, and 64 more go to the block header.
  const std::span room = BmAllocShm(reinterpret_cast<std::byte*>(own.data()), 4000000000);
  ASSERT_EQ(room.size(), 256U - 8 - 64);
  PlaceRecord(room.data(), RmNextDataHead(room.size(), 0, 0, 3, 100, 0, 0));
  EXPECT_TRUE(BmWrite(room.size()) && FillBlock() && BmExit(true));
  // The data of the record is what the caller had in its memory, as only the headers were written
  // around it.
  EXPECT_EQ(standin::DataOf({own.substr(8)}), "???");
}

TEST_F(Backup, AFailedOpeningSaysWhyAndLeavesNothing) {
  const auto announce = [](auto... geometry) {
    return [=](Rig& rig) { rig.agent.Send(rig.Geometry(geometry...)).Expect(kOpen); };
  };
  // The geometries are refused for their numbers alone. 65536 blocks of 65536 bytes make 2^32,
  // which would be 0 in 32 bits. An offset of 161 is rounded up to 168 and leaves 88 bytes, less
  // than the 64 of a block header and the 32 of a record header.
  const std::pair<std::function<void(Rig&)>, MessageId> cases[] = {
      {[](Rig& rig) { rig.agentPeer.StopListening(); }, msg::kAgentUnreachable},
      {[](Rig& rig) { rig.agent.Drop(); }, msg::kAgentSilent},
      {[](Rig& rig) { rig.agent.Send(kAbort); }, msg::kAgentAborted},
      {[](Rig& rig) {
         rig.agent.Send({MSG_LISTEN, {"0", "1"}});
       },
       msg::kAgentGarbled},
      {[](Rig& rig) {
         rig.agent.Send({MSG_PROTOCOL, {"28", "100", "600", "1", "ma", "0"}});
       },
       msg::kProtocolNotAgreed},
      {announce(65536, 17), msg::kNoSharedMemory},
      {announce(65536, 8, 0, 2), msg::kNoSharedMemory},
      {announce(65536, 65536, 0, 65535), msg::kNoSharedMemory},
      {announce(256, 1, 0, -1), msg::kNoSharedMemory},
      {announce(256, 0), msg::kNoSharedMemory},
      {announce(256, 1, 161), msg::kNoSharedMemory},
      {announce(256, 1, -8), msg::kNoSharedMemory},
      {announce(256, kMostBackupBuffers + 1), msg::kNoSharedMemory},
      {[](Rig& rig) {
         Message too_large = rig.Geometry(256, 1);
         too_large.fields[5] = "2000000";
         rig.agent.Send(too_large).Expect(kOpen);
       },
       msg::kNoSharedMemory},
  };
  for (const auto& [script, message] : cases) {
    Rig rig;
    script(rig);
    EXPECT_FALSE(BmInit(rig.params));
    // After a failed opening, the later calls must return false and add no message of their own.
    EXPECT_FALSE(RmWriteObjEnd(0, 0) || BmFlush());
    EXPECT_THAT(Told(), ElementsAre(Says(message)));
  }
}

TEST_F(Backup, AFailureWithBlocksOutEndsEveryLaterCallAndIsToldOnce) {
  const auto from_agent = [](Message message) {
    return [=](Rig& rig) { rig.agent.Send(message).Expect(kStop); };
  };
  // The agent stays silent in these cases, so BmFlush can only end if it watches the manager's
  // line while it waits for blocks.
  const auto from_manager = [](auto step) {
    return [=](Rig& rig) {
      step(rig.manager);
      rig.agent.Expect(kStop);
    };
  };
  // Blocks 0 and 1 are out. Block 2 exists but was never sent, 3 and -1 are no blocks at all, and
  // a second return of block 0 finds it already back.
  const std::pair<std::function<void(Rig&)>, MessageId> cases[] = {
      {from_agent(kAbort), msg::kAgentAborted},
      {from_agent(kStop), msg::kAgentUnexpected},
      {from_agent({MSG_PROBE}), msg::kAgentUnexpected},
      {from_agent(Data(3)), msg::kAgentUnexpected},
      {from_agent(Data(-1)), msg::kAgentUnexpected},
      {from_agent(Data(2)), msg::kAgentUnexpected},
      {from_agent({MSG_DATA}), msg::kAgentUnexpected},
      {[](Rig& rig) { rig.agent.Send(Data(0)).Send(Data(0)).Expect(kStop); },
       msg::kAgentUnexpected},
      {[](Rig& rig) { rig.agent.Send(Data(0)).Drop(); }, msg::kAgentClosed},
      {[](Rig& rig) { rig.agent.Reset(); }, msg::kAgentLineFailed},
      {from_manager([](Script& line) { line.Send(kAbort, Encoding::kUtf16Big); }),
       msg::kManagerAborted},
      {from_manager([](Script& line) { line.Send(kStop); }), msg::kManagerUnexpected},
      {from_manager([](Script& line) { line.SendPacket("what"); }), msg::kManagerUnreadable},
      {from_manager([](Script& line) { line.Drop(); }), msg::kManagerLineLost},
      {from_manager([](Script& line) { line.Reset(); }), msg::kManagerReadFailed},
  };
  for (const auto& [script, message] : cases) {
    Rig rig;
    rig.agent.Send(rig.Geometry(256, 3)).Expect(kOpen).Expect(Data(0)).Expect(Data(1));
    ASSERT_TRUE(BmInit(rig.params) && FillBlock() && FillBlock());
    rig.agent.Await();
    script(rig);
    EXPECT_FALSE(BmFlush());
    // Each call is reached only if those before it returned false, so a single true fails the
    // check.
    EXPECT_FALSE(RmWriteObjEnd(0, 0) || BmWrite(32) || BmFlush() || BmExit(false));
    EXPECT_THAT(Told(), ElementsAre(Says(message)));
  }
}

TEST_F(Backup, AReturnReadBehindAnotherIsJudgedAsIfAlone) {
  for (const auto& [late, taken] : kLateReturns) {
    SCOPED_TRACE(testing::PrintToString(late));
    Rig rig;
    rig.agent.Send(rig.Geometry(256, 3)).Expect(kOpen).Expect(Data(0)).Expect(Data(1));
    ASSERT_TRUE(BmInit(rig.params) && FillBlock() && FillBlock());
    rig.agent.Await();
    // Both returns leave in one piece, so the second already lies behind the first when the
    // library reads.
    rig.agent.SendBytes(Packets({"24\0 0\0\0"s, late})).Expect(kStop);
    if (taken) rig.agent.ExpectClose();
    EXPECT_EQ(BmFlush(), taken);
    if (taken) rig.manager.Send(kStop);
    EXPECT_EQ(BmExit(false), taken);
    if (!taken) {
      EXPECT_THAT(Told(), ElementsAre(Says(msg::kAgentUnexpected)));
    }
    EXPECT_THAT(Told(), IsEmpty());
  }
}

TEST_F(Backup, AFailedNoticeIsExplainedByWhatTheAgentSaidLast) {
  Rig rig;
  // With 8 blocks the writer need not wait for a return, so it meets the failure while sending a
  // notice and has to read what the agent left behind to explain it.
  rig.agent.Send(rig.Geometry(256, 8)).Expect(kOpen);
  ASSERT_TRUE(BmInit(rig.params));
  rig.agent.Send({MSG_MSG, {"tape torn"}}).Send({MSG_CON, {"call the operator"}});
  rig.agent.Send(kAbort).Reset().Await();

  // The first notice may still get out before the reset shows, so it is enough that one of the two
  // fails.
  EXPECT_FALSE(FillBlock() && FillBlock());
  EXPECT_FALSE(BmExit(true));
  EXPECT_THAT(Told(), ElementsAre("4\x03 tape torn", Says(msg::kAgentAborted)));
  EXPECT_THAT(output.console, ElementsAre("call the operator"));
}

TEST_F(Backup, TheExitGivesTheVerdictOfBothPeers) {
  // An abort from either peer fails the exit. A line that the agent resets after it was told to
  // stop does not, provided the manager is content.
  const struct {
    std::function<void(Script&)> agent;
    Message verdict;
    std::optional<MessageId> failure;
  } cases[] = {
      {[](Script& line) { line.Expect(kStop).ExpectClose(); }, kAbort, msg::kManagerAborted},
      {[](Script& line) { line.Expect(kStop).Send(kAbort); }, kStop, msg::kAgentAborted},
      {[](Script& line) { line.Expect(kStop).Send(kStop); }, kAbort, msg::kManagerAborted},
      {[](Script& line) { line.Expect(kStop).Reset(); }, kStop, {}},
  };
  for (const auto& [agent, verdict, failure] : cases) {
    Rig rig;
    rig.agent.Send(rig.Geometry(256, 1)).Expect(kOpen).Expect(Data(0)).Send(Data(0));
    ASSERT_TRUE(BmInit(rig.params) && FillBlock() && BmFlush());
    agent(rig.agent);
    // The manager speaks only after the agent has played its part, which fixes the order in which
    // the two verdicts arrive.
    rig.agent.Then([&](auto&) { return rig.manager.Send(verdict), testing::AssertionSuccess(); });
    EXPECT_EQ(BmExit(false), !failure);
    if (failure) {
      EXPECT_THAT(Told(), ElementsAre(Says(*failure)));
    }
    EXPECT_THAT(Told(), IsEmpty());
  }
}

TEST_F(Backup, AThirdConnectionAbortsUnlessSwitchedOff) {
  // The switch outlasts the test, so it is set back even when an assertion leaves early.
  struct AbortsAgain {
    ~AbortsAgain() { BdaIPCAbortSwitch(true); }
  } const aborts_again;
  for (const bool aborts : {true, false}) {
    EXPECT_TRUE(BdaIPCAbortSwitch(aborts));
    Rig rig;
    ScriptedPeer stranger;
    const int third = IpcConnectToProcess(stranger.address(), stranger.port());
    stranger.NextCall().Send(kStop).Await();
    rig.agent.Send(rig.Geometry(256, 1)).Expect(kOpen).Expect(Data(0));
    // With the switch on, the writer's stop makes the line readable and no block is returned. With
    // it off, nothing comes, and the agent has to hand back the only block or the writer would
    // wait on.
    rig.agent.Then([](auto& line) {
      return testing::AssertionResult(line.Readable(100) || line.Send(Data(0)));
    });
    rig.agent.Expect(kStop);
    EXPECT_EQ(BmInit(rig.params) && FillBlock(), !aborts);
    BmExit(true);
    IpcCloseConnection(third);
  }
}

}  // namespace
}  // namespace zr4::test
