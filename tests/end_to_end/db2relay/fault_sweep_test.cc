// Whichever of the suite's messages is damaged, the exit status 0 is true.

#include "support/fault_sweep.h"

#include "end_to_end/db2relay/user_exit.h"

namespace zr4::test {
namespace {

using namespace testing;
using standin::Damage;

class FaultSweep : public UserExit, public WithParamInterface<Sweep> {
 protected:
  // The search for leaks takes longer than all the rest of so short a process.
  FaultSweep() { environment["ASAN_OPTIONS"] = "detect_leaks=0"; }

  bool Succeeds(const std::string& request) {
    const int status = Request(request);
    EXPECT_THAT(status, AnyOf(0, 16)) << Output();
    return status == 0;
  }

  const std::string bytes = Noise(kSweptBytes);
};

TEST_P(FaultSweep, AnArchivedLogComesBack) {
  const auto prepare = [&] {
    suite.idb().Clear();
    WriteFile(log, bytes);
  };
  const auto verify = [&](bool archived) {
    EXPECT_TRUE(ReadFile(log) == bytes);
    if (!archived) return;
    std::filesystem::remove(log);
    EXPECT_TRUE(Succeeds("RETRIEVE") && ReadFile(log) == bytes) << Db2Log();
  };
  RunSweep(GetParam(), suite, leftovers, {prepare, [&] { return Succeeds("ARCHIVE"); }, verify});
}

// To DB2, the status 0 without a file is the end of the logs, where it ends a recovery.
TEST_P(FaultSweep, ARetrievedLogIsThereAndWhole) {
  const auto prepare = [&] {
    if (suite.idb().Versions().empty()) ArchiveAndRemove(bytes);
    std::filesystem::remove(log);
  };
  const auto verify = [&](bool retrieved) {
    EXPECT_EQ(FilesInLogDirectory(), retrieved ? Words{kLogName} : Words{});
    EXPECT_TRUE(!retrieved || ReadFile(log) == bytes);
  };
  RunSweep(GetParam(), suite, leftovers, {prepare, [&] { return Succeeds("RETRIEVE"); }, verify});
}

// Each fault point costs a process or two. The other kinds end in code that the library shares.
const Sweep kSweeps[] = {
    {Way::kLocal, Damage::kDrop},     {Way::kLocal, Damage::kGarbage},
    {Way::kLocal, Damage::kCutShort}, {Way::kLocal, Damage::kAbsurdFields},
    {Way::kRemote, Damage::kDrop},    {Way::kRemote, Damage::kGarbage},
};
INSTANTIATE_TEST_SUITE_P(, FaultSweep, ValuesIn(kSweeps), PrintToStringParamName());

}  // namespace
}  // namespace zr4::test
