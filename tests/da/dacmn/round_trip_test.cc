#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/record_writers.h"
#include "da/dacmn/restore_buffers.h"
#include "da/dacmn/stream_rig.h"
#include "lib/zr4df/admission.h"
#include "suite/suite.h"
#include "support/allocation_counter.h"
#include "support/relay_end.h"

namespace zr4::test {
namespace {

using standin::Placement;
using testing::IsEmpty;

using RoundTrip = DataPathTest;

// The parameters point into agent.host, so the address must outlive them. A temporary in the
// argument of the opening call lives just long enough.
DaPathParams ParamsFor(const standin::AgentAddress& agent) {
  return {.daID = agent.daId, .maHost = agent.host.c_str(), .maPort = agent.port};
}

// Asks for room for all that is left and fills what it is given, which may be less, so one call
// can write many records. Empty data writes none and succeeds.
bool WriteData(std::string_view data) {
  while (!data.empty()) {
    const std::span area = RmGetObjDataBuf(data.size());
    if (area.empty()) return false;
    data.remove_prefix(data.copy(reinterpret_cast<char*>(area.data()), area.size()));
    if (!RmWriteObjData(area, 0, 0, 0, kCodingPlain)) return false;
  }
  return true;
}

// Joins the data records up to the end record and passes over other kinds. A read that fails
// earlier gives the text below, so a truncated stream cannot pass for a shorter image.
std::string ReadData() {
  std::string data;
  while (const RbmRecord record = RbmRead()) {
    if (record.header().kind == DA_REC_END) return data;
    if (record.header().kind != DA_REC_OBJ_DATA) continue;
    const std::span piece = DataOf(RecordAs<DaDataRecord>(*record.at));
    data.append(reinterpret_cast<char*>(piece.data()), piece.size());
  }
  return "(no end)";
}

TEST_F(RoundTrip, AnImageComesBackOnEveryRouteAndGeometry) {
  // An odd size that leaves a part-filled block: at 1003 bytes a block it needs at least 300 of
  // them.
  std::string image(300001, '\0');
  std::ranges::generate(image, std::rand);
  const standin::Settings cases[] = {
      {.blockSize = 1003, .bufferCount = 1, .bufferOffset = 13, .section = 2},
      {.blockSize = 100001, .bufferCount = 3},
      {.placement = Placement::kRemote, .blockSize = 4099, .bufferOffset = 5},
      {.placement = Placement::kLocalViaRelay, .blockSize = 4096, .bufferCount = 2, .section = 1},
  };
  for (const standin::Settings& settings : cases) {
    SCOPED_TRACE(settings.blockSize);
    standin::Suite suite(settings);
    const standin::AgentAddress writer = suite.StartBackup();
    ASSERT_TRUE(BmInit(ParamsFor(writer))) << output.AllReports();
    EXPECT_EQ(Dacmn().netIO, settings.placement != Placement::kLocal);
    EXPECT_TRUE(RmWriteStart({}) && WriteData(image) && RmWriteEnd(0, 0, 0, 0, 0) && BmFlush());
    EXPECT_TRUE(BmExit(false));
    AwaitLatestRelay();
    // Compared as a truth value, so that a mismatch does not print 300001 random bytes.
    EXPECT_TRUE(standin::DataOf(suite.idb().Latest().medium) == image);

    ASSERT_TRUE(RbmInit(ParamsFor(suite.StartRestore(writer.versionId)))) << output.AllReports();
    // Drops the reports made so far. The check at the end of the loop is about the read and the
    // exit alone.
    Told();
    EXPECT_TRUE(ReadData() == image);
    RbmExit(false);
    AwaitLatestRelay();
    EXPECT_TRUE(suite.AwaitIdle());
    EXPECT_THAT(suite.journal().Complaints(), IsEmpty());
    EXPECT_THAT(Told(), IsEmpty());
    EXPECT_EQ(IpcMyInstance()->handlesInUse, 0);
  }
}

TEST_F(RoundTrip, ARelayThatCannotConnectFailsTheOpeningWithItsReason) {
  ScriptedPeer gone("127.0.0.2");
  gone.StopListening();
  for (const auto init : {BmInit, RbmInit}) {
    EXPECT_FALSE(init({.maHost = gone.address(), .maPort = gone.port()}));
    // The reason comes from the relay, so the reports are examined only after it has ended.
    AwaitLatestRelay();
    EXPECT_THAT(Told(), testing::Contains(Says(msg::kAgentUnreachable)));
    EXPECT_EQ(IpcMyInstance()->handlesInUse, 0);
  }
}

TEST_F(RoundTrip, ABlockCostsNoAllocation) {
  // The counter hears every thread, so the scripted agent says all that it has to say in advance.
  constexpr int kBlocks = 50;
  Rig rig;
  rig.agent.Send(rig.Geometry(256, 1)).Expect(kOpen);
  // Makes 51 returns, one for the write that warms up and one for each of the 50 that are counted.
  for (int i = 0; i <= kBlocks; ++i) rig.agent.Send(Data(0));
  std::atomic<bool> counted = false, quiet = false;
  rig.agent.Then([&](standin::Connection& line) {
    quiet = true;
    quiet.notify_one();
    // Keeps the agent's thread still while allocations are counted. Only then does it drain the
    // line, until the stream closes it.
    counted.wait(false);
    while (line.Receive()) continue;
    return testing::AssertionSuccess();
  });
  // The first write takes the one-time allocations before the counter starts.
  EXPECT_TRUE(BmInit(rig.params) && RmWriteNull(256));
  quiet.wait(false);

  const AllocationCounter allocations;
  for (int i = 0; i < kBlocks; ++i) EXPECT_TRUE(RmWriteNull(256));
  EXPECT_EQ(allocations.count(), 0U);
  counted = true;
  counted.notify_one();
  BmExit(true);
  // The agent's step refers to the two flags, which are destroyed before the rig, so it has to be
  // over by now.
  rig.agent.Await();
}

}  // namespace
}  // namespace zr4::test
