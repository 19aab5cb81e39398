// A backup that may not be whole is never committed, and leaves the process fit for the next.

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

using FailedBackup = EndToEnd;

// Where the fault strikes decides the outcome: at the start the stream does not open, at block 2
// of the full payload it breaks off, and at the last block or the end only the commit fails. An
// image of one byte goes out with the final call, so its last block is block 0.
TEST_F(FailedBackup, APeerThatGivesUpFailsItAndTheSessionIsToldWhy) {
  constexpr int kLastBlock = 0;  // of a small image, which only sqluvend sends
  const struct {
    Fault fault;
    size_t size;
    Outcome outcome;
  } cases[] = {
      {{Mishap::kManagerAborts, kAtStart}, 1, kNotOpened},
      {{Mishap::kManagerAborts, 2}, payload.size(), kBrokeOff},
      {{Mishap::kManagerAborts, kAtEnd}, 1, kNotCommitted},
      {{Mishap::kManagerDropsLine, 2}, payload.size(), kBrokeOff},
      {{Mishap::kAgentAborts, kAtStart}, 1, kNotOpened},
      {{Mishap::kAgentAborts, 2}, payload.size(), kBrokeOff},
      {{Mishap::kAgentAborts, kLastBlock}, 1, kNotCommitted},
      {{Mishap::kAgentHangsUp, 2}, payload.size(), kBrokeOff},
      {{Mishap::kAgentHangsUp, kLastBlock}, 1, kNotCommitted},
      {{Mishap::kAgentResets, kLastBlock}, 1, kNotCommitted},
      {{Mishap::kAgentAborts, kAtEnd}, 1, kNotCommitted},
  };
  for (const Placement placement : {Placement::kLocal, Placement::kRemote}) {
    for (const auto& [fault, size, outcome] : cases) {
      SCOPED_TRACE(testing::Message() << "placement " << static_cast<int>(placement) << ", mishap "
                                      << static_cast<int>(fault.mishap) << " at " << fault.at);
      suite.Change([&](Settings& settings) { settings.placement = placement; });
      // Leaves only this case's reports for the check below.
      suite.journal().Clear();
      suite.faults().Inject(fault);

      EXPECT_EQ(Backup(payload.substr(0, size)), outcome);
      EXPECT_EQ(LatestVersion().status, Status::kFailed);
      // Where the manager drops the line, no report is demanded, only the failed outcome and the
      // failed version.
      if (fault.mishap != Mishap::kManagerDropsLine) {
        EXPECT_THAT(Reports(), Contains(testing::ContainsRegex(R"(\[(80:|12:16005|131:27))")));
      }
      // Opens a new stream in the same process, which shows that the failed one has left nothing
      // behind that stands in its way.
      EXPECT_TRUE(NextStreamWorks());
    }
  }
}

TEST_F(FailedBackup, AFailedWriteFailsTheLaterWritesAndTheCommit) {
  db2::Stream stream(library, image, kWrite);
  ASSERT_EQ(stream.Open(), kOk);
  EXPECT_EQ(stream.Put("before"), kOk);
  // Claims 100 bytes but has none, so this one write fails while the peers are all in order.
  db2::Data lost = {.size = 100, .bytes = nullptr};
  EXPECT_EQ(library.sqluvput(stream.output.controlBlock, &lost, &stream.result), kIoError);
  // This buffer is sound, but the image already lacks a part, so the stream must go on refusing.
  EXPECT_EQ(stream.Put("after"), kIoError);

  // DB2 asks for a commit here. It must get the error, and the version must carry the same code
  // for its completion and its abort.
  EXPECT_EQ(stream.End(kCommit), kIoError);
  EXPECT_EQ(stream.result.code, kIoError);
  EXPECT_EQ(LatestVersion().completionCode, -4);
  EXPECT_EQ(LatestVersion().abortCode, -4);
  EXPECT_TRUE(NextStreamWorks());
}

TEST_F(FailedBackup, OneThatDb2AbortsIsNotKept) {
  db2::Stream stream(library, image, kWrite);
  ASSERT_EQ(stream.Open(), kOk);
  EXPECT_EQ(stream.Put(payload), kOk);

  // Ending on request is no error, so the call succeeds. The version still gets an abort code,
  // another one than after a failed write, and a restore does not find it.
  EXPECT_EQ(stream.End(kAbort), kOk);
  EXPECT_EQ(stream.result.code, kOk);
  EXPECT_EQ(LatestVersion().completionCode, 2);
  EXPECT_EQ(LatestVersion().abortCode, 2);
  EXPECT_EQ(Restore(), Outcome{kObjectNotFound});
}

TEST_F(FailedBackup, AnAcknowledgementOfABufferThatIsNotOutEndsIt) {
  for (const char* id : {"8", "-1", "0"}) {
    suite.Change([id](Settings& settings) {
      settings.onSend = [id](Peer, Message& message) {
        if (message.code == code::kData) message.fields[0] = id;
      };
    });
    EXPECT_FALSE(Backup(payload.substr(0, 4 * kBlock)).ok()) << id;
    EXPECT_TRUE(NextStreamWorks());
  }
}

TEST_F(FailedBackup, BuffersThatDoNotFitTheirSegmentAreRefused) {
  // Gives the restore an image to find, so that it gets as far as the buffers and does not end
  // with kObjectNotFound.
  suite.idb().Seed(ObjectName(kImageName), payload);
  suite.Change([](Settings& settings) {
    settings.onSend = [](Peer peer, Message& message) {
      constexpr int kBufferCount = 4;
      if (peer == Peer::kMediaAgent && message.code == code::kListen) {
        // Only the media agent's answer with the buffer count is changed, to a number that does
        // not go with the segment's size. The backup notices this while opening, the restore only
        // once it is under way.
        message.fields[kBufferCount] = "9";
      }
    };
  });
  EXPECT_EQ(Backup(payload), kNotOpened);
  EXPECT_EQ(Restore(), kBrokeOff);
  EXPECT_TRUE(NextStreamWorks());
}

}  // namespace
}  // namespace zr4::test
