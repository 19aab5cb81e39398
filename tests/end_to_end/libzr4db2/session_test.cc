// The library before the cell server, the session manager and the suite's DB2 agent.

#include <future>

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

using namespace std::chrono_literals;
using Session = EndToEnd;

/// What the library prints where it has no session manager to tell.
template <typename Action>
std::string Printed(Action action) {
  // GoogleTest allows one capture of stdout at a time, so calls of this can't be nested. An
  // expectation that fails inside the action still counts, but its message lands in the returned
  // string.
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

TEST_F(Session, TheOptionsBlockShapesTheRequest) {
  // The empty entry must not hide the one behind it, and only the first equals sign separates name
  // from value: the filter arrives below as "fast=yes".
  image.options = {.variables = {"ZR4DISKONLY=1", "", "ZR4DEVICEFILTER=fast=yes"},
                   .specification = "weekly",
                   .tree = "/data/tree"};
  ASSERT_EQ(Backup("bytes"), kDone);

  // The library runs in this process, so a variable that it sets is visible here.
  EXPECT_STREQ(std::getenv("ZR4DISKONLY"), "1");
  EXPECT_THAT(suite.journal().Received(Peer::kCellServer, code::kStartSession).at(0).fields,
              Contains(HasSubstr("DB2 weekly")));
  EXPECT_THAT(suite.journal().Received(Peer::kSessionManager, code::kObjectOptions).at(0).fields,
              ElementsAre("db2inst1", ObjectName(kImageName), "3", "0", "1", "0", "",
                          "-baropt \"external = {DBtree=/data/tree};\"", "0", "-host " + ThisHost(),
                          "-devicefilter fast=yes"));
}

TEST_F(Session, ItWaitsWhenToldTo) {
  suite.faults().Inject({Mishap::kManagerAsksToWait, kAtStart, 30});
  EXPECT_EQ(Backup(payload), kDone);
  // Injected only after the backup has ended, so that it is the restore that is told to wait. The
  // count of 2 below proves that both faults struck.
  suite.faults().Inject({Mishap::kManagerAsksToWait, kAtStart, 0});
  EXPECT_TRUE(Restores(payload));
  EXPECT_EQ(suite.faults().Disarm(), 2);
}

TEST_F(Session, ABackupReconnectsToALostSessionManager) {
  for (const Placement placement : {Placement::kLocal, Placement::kRemote}) {
    suite.Change([&](Settings& settings) {
      settings.placement = placement;
      settings.reconnectable = true;
    });
    // The journal would otherwise still hold the first placement's reconnects, and the count of 2
    // below would be wrong in the second round.
    suite.journal().Clear();
    suite.faults().Inject({Mishap::kManagerDropsLine, 5});
    suite.faults().Inject({Mishap::kManagerDropsLine, 25});
    EXPECT_EQ(Backup(payload), kDone);
    EXPECT_TRUE(Restores(payload));
    EXPECT_EQ(suite.journal().Received(Peer::kSessionManager, code::kReconnect).size(), 2);
  }
  EXPECT_TRUE(NextStreamWorks());
}

TEST_F(Session, AUserWithoutRightsIsToldWhatToCheck) {
  // Runs a stream for a user with the given rights, expects the open to fail, and gives what was
  // printed. The rights stay set until the next call changes them.
  const auto refusal = [&](uint32_t rights, auto run) {
    suite.Change([&](Settings& settings) { settings.rights = rights; });
    return Printed([&] { EXPECT_EQ(run(), kNotOpened); });
  };
  const auto backup = [&] { return Backup("bytes"); };
  EXPECT_THAT(refusal(0, backup), HasSubstr("Add that user to the cell's user list"));
  EXPECT_THAT(refusal(0x80020, backup), HasSubstr("no right to start a backup"));
  EXPECT_THAT(refusal(0x3, [&] { return Restore(); }), HasSubstr("right to start a restore"));
  EXPECT_TRUE(NextStreamWorks());
}

TEST_F(Session, AnUnreachableCellServerIsReported) {
  suite.Change([](Settings& settings) {
    // Every message from any peer is answered by dropping the line, so no session can come about.
    settings.onReceive = [](Peer, const Message&) { return Answer{{code::kDropLine}}; };
  });
  EXPECT_THAT(Printed([&] { EXPECT_EQ(Backup("bytes"), kNotOpened); }),
              HasSubstr("Cannot connect to the cell server"));

  // A deletion reports the failure in its own way: by its return value and by the code in the
  // result.
  db2::Stream deletion(library, image, "D");
  EXPECT_EQ(deletion.Delete(), -1);
  EXPECT_EQ(deletion.result.code, kInitFailed);
  EXPECT_TRUE(NextStreamWorks());
}

TEST_F(Session, TheObjectStartsAndEndsOnlyWhenTheAgentLetsIt) {
  image.node = 3;
  // The agent must be given the same node as the image, since that is how this test pairs the two.
  db2::Agent agent(root.path(), image.node);
  // The backup needs a thread of its own because it stops at each gate until this thread admits
  // it. The checks below are EXPECT and not ASSERT: leaving early would destroy the future, which
  // waits for a backup that is still held at a gate.
  auto backup = std::async(std::launch::async, [&] { return Backup(payload); });

  EXPECT_TRUE(agent.AwaitReady());
  // Proves only that nothing finishes within 50 ms. A slow machine can't make this check fail.
  EXPECT_FALSE(agent.AwaitFinished(db2::Gate::kObjectStart, 50ms));
  EXPECT_THAT(suite.idb().Versions(), IsEmpty());
  agent.Admit(db2::Gate::kObjectStart);
  EXPECT_TRUE(agent.AwaitFinished(db2::Gate::kObjectStart));

  EXPECT_TRUE(agent.AwaitReady());
  EXPECT_FALSE(agent.AwaitFinished(db2::Gate::kObjectEnd, 50ms));
  EXPECT_EQ(suite.idb().Latest().status, Status::kRunning);
  agent.Admit(db2::Gate::kObjectEnd);
  EXPECT_TRUE(agent.AwaitFinished(db2::Gate::kObjectEnd));
  EXPECT_EQ(suite.idb().Latest().status, Status::kCompleted);

  EXPECT_EQ(backup.get(), kDone);
  EXPECT_TRUE(Restores(payload));
  // The backup's two ready signals were consumed above, so a third would have come from the
  // restore.
  EXPECT_FALSE(agent.AwaitReady(0ms));
}

TEST_F(Session, AnObjectThatDoesNotStartStillReleasesTheAgent) {
  image.node = 4;
  db2::Agent agent(root.path(), image.node);
  // Admitted in advance, as the backup runs on this thread and nobody could open the gate later.
  agent.Admit(db2::Gate::kObjectStart);
  suite.faults().Inject({Mishap::kManagerAborts, kAtStart});

  EXPECT_EQ(Backup(payload), kNotOpened);
  // With a wait of 0 ms the signals must be there already when the backup returns, and the last
  // check shows that ready was signalled just once.
  EXPECT_TRUE(agent.AwaitReady(0ms));
  EXPECT_TRUE(agent.AwaitFinished(db2::Gate::kObjectStart, 0ms));
  EXPECT_FALSE(agent.AwaitReady(0ms));
}

}  // namespace
}  // namespace zr4::test
