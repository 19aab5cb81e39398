// The buffer managers through the relays, against the stand-in suite's media agent.
#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/relay/relay_fixture.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/restore_buffers.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using standin::Fault;
using standin::Mishap;
using standin::Placement;
using standin::Settings;
using standin::Suite;
using testing::AllOf;
using testing::IsEmpty;
using enum RelayStatus;

constexpr size_t kBlock = 4096;

class RoundTripTest : public RelayTest {
 protected:
  static void ExpectEveryBlockOnce(Suite& suite, const std::string& image) {
    // The version may be read only when the suite has finished with the stream.
    EXPECT_TRUE(suite.AwaitIdle());
    const standin::Version version = suite.idb().Latest();
    EXPECT_EQ(version.status, standin::Status::kCompleted);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of image.
    EXPECT_TRUE(standin::DataOf(version.medium) == image);
    for (size_t i = 0; i < version.medium.size(); ++i) {
      // Block i must carry the number i. A lost, repeated or misplaced block shifts the numbers
      // and shows at the first wrong position.
      ASSERT_EQ(standin::GetNumber(version.medium[i], standin::kBlockSequenceAt), i);
    }
    EXPECT_THAT(suite.journal().Complaints(), IsEmpty());
  }
};

TEST_F(RoundTripTest, BringsTheImageBackInEveryMode) {
  // The case that is local as remote has to stay last: the variables it sets hold until the end of
  // the test and would affect cases after it.
  const Settings cases[] = {
      {.placement = Placement::kRemote},
      {.placement = Placement::kRemote, .blockSize = kBlock, .bufferCount = 1},
      {.placement = Placement::kRemote, .blockSize = kBlock, .bufferCount = 64},
      {.placement = Placement::kRemote, .blockSize = 4 << 20, .bufferCount = 2},
      {.placement = Placement::kRemote, .bufferOffset = 13, .section = 2, .protocolVersions = {}},
      {.placement = Placement::kLocalViaRelay, .bufferOffset = 13, .section = 2},
      {.placement = Placement::kLocalAsRemote, .protocolVersions = {101, 100}},
  };
  const test::ScopedEnv backup_over_net("ZR4BDANET");
  const test::ScopedEnv restore_over_net("ZR4RDANET");
  for (const Settings& settings : cases) {
    SCOPED_TRACE(&settings - cases);
    if (settings.placement == Placement::kLocalAsRemote) {
      backup_over_net.Set("1");
      restore_over_net.Set("1");
    }
    Suite suite(settings);
    // Goes more than twice through the buffers and does not end on a block boundary. With one
    // buffer of 4096 bytes it is 4096 * 3 + 77 = 12365 bytes.
    const std::string image = Image(settings.blockSize * (settings.bufferCount * 2 + 1) + 77);
    const auto agent = suite.StartBackup();
    ASSERT_TRUE(BackUp(PathTo(agent), image)) << Reports();
    EXPECT_EQ(AwaitRelay(), kStopped);
    ExpectEveryBlockOnce(suite, image);

    EXPECT_TRUE(Restore(PathTo(suite.StartRestore(agent.versionId))) == image);
    EXPECT_EQ(AwaitRelay(), kStopped);
    EXPECT_TRUE(suite.AwaitIdle());
    // One stop came from the backup and one from the restore.
    EXPECT_THAT(suite.journal().Received(standin::Peer::kMediaAgent, MSG_STOP), testing::SizeIs(2));
    EXPECT_THAT(suite.journal().Complaints(), IsEmpty());
    EXPECT_EQ(Reports(), "");
  }
}

TEST_F(RoundTripTest, ABackupSurvivesResetsWithEveryBlockStoredOnce) {
  constexpr int kBlocks = 150;  // More than twice round the rings.
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    int buffers = 8;
    size_t blockSize = kBlock;
    int blocks = kBlocks;
  };
  // Numbers after the faults replace the defaults in the order of the fields: 2, 8 << 20, 2 means
  // two buffers of 8 MiB and an image as large as two blocks.
  const Case cases[] = {
      {"before the first acknowledgement", {{Mishap::kAgentResets, 0}}},
      {"between notice and contents", {{Mishap::kAgentResets, 15}}},
      {"in the contents", {{Mishap::kAgentResetsInContents, 17}}},
      {"in contents still being sent", {{Mishap::kAgentResetsInContents, 1}}, 2, 8 << 20, 2},
      {"the first acknowledgements lost", {{Mishap::kAgentLosesAcks, 0, 3}}},
      {"all acknowledgements lost at the ring's end", {{Mishap::kAgentLosesAcks, 64, 8}}},
      {"the last acknowledgement lost", {{Mishap::kAgentLosesAcks, kBlocks, 8}}},
      {"one buffer", {{Mishap::kAgentLosesAcks, 3}, {Mishap::kAgentResets, 6}}, 1},
      {"full rings", {{Mishap::kAgentLosesAcks, 1, 64}, {Mishap::kAgentResets, 70}}, 64},
      {"again and again",
       {{Mishap::kAgentResets, 5},
        {Mishap::kAgentResetsInContents, 5},
        {Mishap::kAgentLosesAcks, 5, 2},
        {Mishap::kAgentResets, 7}},
       3},
  };
  // Switches reconnection on; each relay takes the setting over when it is forked.
  DaSetReconnectPort(1);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Suite suite({.placement = Placement::kRemote,
                 .blockSize = test.blockSize,
                 .bufferCount = test.buffers});
    for (const Fault& fault : test.faults) suite.faults().Inject(fault);
    const std::string image = Image(test.blockSize * test.blocks);
    output_.reports.clear();

    ASSERT_TRUE(BackUp(PathTo(suite.StartBackup()), image)) << Reports();
    EXPECT_EQ(AwaitRelay(), kStopped);
    EXPECT_EQ(suite.faults().Disarm(), test.faults.size());
    ExpectEveryBlockOnce(suite, image);
    EXPECT_THAT(Reports(), AllOf(Tell(msg::kAgentReconnecting), Tell(msg::kAgentReconnected)));
    // Each fault brings one report of the line's loss and one of its return, so the case with four
    // faults must give eight. More would mean a reconnection that nobody provoked.
    EXPECT_EQ(output_.reports.size(), 2 * test.faults.size());
  }
}

TEST_F(RoundTripTest, AFailingMediaAgentFailsTheStreamAndNotTheNext) {
  const std::string image = Image(40 * kBlock);
  for (const Placement placement : {Placement::kRemote, Placement::kLocalViaRelay}) {
    // Only a media agent on another host is worth reconnecting to.
    DaSetReconnectPort(placement == Placement::kLocalViaRelay);
    Suite suite({.placement = placement, .blockSize = kBlock});
    // A good version made first, which the failing restores below read from.
    const auto sound = suite.StartBackup();
    ASSERT_TRUE(BackUp(PathTo(sound), image));

    for (const Mishap mishap :
         {Mishap::kAgentAborts, Mishap::kAgentHangsUp, Mishap::kAgentResets}) {
      // The image fills at least 40 blocks, so 20 lies in the middle of the stream.
      for (const int64_t at : {standin::kAtStart, int64_t{0}, int64_t{20}}) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(placement, mishap, at)));
        output_.reports.clear();
        suite.faults().Inject({mishap, at});
        EXPECT_FALSE(BackUp(PathTo(suite.StartBackup()), image));
        // The status is not checked, but the call still reaps the relay and makes sure that it
        // left no segment before the next round.
        AwaitRelay();
        // Neither placement may try to reconnect: the remote one has it switched off, and the
        // local one has it switched on but must not use it.
        EXPECT_THAT(Reports(), AllOf(Not(IsEmpty()), Not(Tell(msg::kAgentReconnecting))));

        output_.reports.clear();
        suite.faults().Inject({mishap, at});
        EXPECT_FALSE(Restore(PathTo(suite.StartRestore(sound.versionId))));
        AwaitRelay();
        EXPECT_NE(Reports(), "");
      }
    }
    // Run on the same suite after the failures, to show that they spoiled neither the stored
    // version nor this process's next stream.
    EXPECT_TRUE(Restore(PathTo(suite.StartRestore(sound.versionId))) == image);
  }
}

TEST_F(RoundTripTest, ARestoreStartsAgainAfterAReset) {
  for (const Placement placement : {Placement::kRemote, Placement::kLocalViaRelay}) {
    Suite suite({.placement = placement});
    const std::string image = Image(2 << 20);
    // Puts the image into the suite without a backup, so the restore's relay is the only one
    // involved.
    const int version = suite.idb().Seed(standin::ObjectName("image"), image);

    ASSERT_TRUE(RbmInit(PathTo(suite.StartRestore(version))));
    // One record is taken first, so that the reset hits a stream that is already being read.
    ASSERT_TRUE(RbmRead());
    // The notices of blocks that are under way come before the new geometry.
    ASSERT_TRUE(RbmReset()) << Reports();
    // The whole image must come, with nothing missing for the record that was read before the
    // reset.
    EXPECT_TRUE(ReadData() == image);
    RbmExit(false);
    EXPECT_EQ(AwaitRelay(), kStopped);
    EXPECT_EQ(Reports(), "");
  }
}

}  // namespace
}  // namespace zr4::test
