// When memory runs out, the call fails or is true, and the process goes on.

#include <climits>

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

/// The parameter is the number of allocations that fail in a row.
class ScarceMemory : public EndToEnd, public testing::WithParamInterface<long> {
 protected:
  ScarceMemory() {
    suite.Change([](Settings& settings) { settings.sessionOptions = {"-encode", "aes256"}; });
    image.options.variables = {"ZR4RECONNECT_RETRY=10"};
  }

  /// Memory runs out at the call's first allocation, then at its second, and so on to its last.
  template <typename Call, typename Check>
  void Sweep(Call call, Check check) {
    long& countdown = *static_cast<long*>(library.Symbol("_ZN3zr44test20allocationsToFailureE"));
    long& failures = *static_cast<long*>(library.Symbol("_ZN3zr44test12failuresLeftE"));
    for (long nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << "allocation " << nth);
      countdown = nth;
      failures = GetParam();
      const auto result = call();
      const bool struck = std::exchange(failures, 0) < GetParam();
      check(result);
      if (struck) continue;
      EXPECT_GT(nth, 10);
      break;
    }
    // A message that found no memory goes out empty, which the suite objects to.
    suite.AwaitIdle();
    suite.journal().Clear();
    EXPECT_TRUE(NextStreamWorks());
  }

  const std::string bytes = Noise(kBlock);
};

INSTANTIATE_TEST_SUITE_P(, ScarceMemory, testing::Values(1, LONG_MAX),
                         [](const auto& count) { return count.param == 1 ? "Once" : "ForGood"; });

TEST_P(ScarceMemory, ABackupFailsOrIsWholeAndEncrypted) {
  Sweep([&] { return Backup(bytes); },
        [&](const Outcome& outcome) {
          if (!outcome.ok()) return;
          EXPECT_TRUE(DataOf(LatestVersion().medium) != bytes);
          EXPECT_TRUE(Restores(bytes));
          suite.idb().Clear();
        });
}

TEST_P(ScarceMemory, ARestoreFailsOrIsWhole) {
  ASSERT_EQ(Backup(bytes), kDone);
  Sweep([&] { return Restore(); },
        [&](const Outcome& outcome) {
          EXPECT_NE(outcome.open, kObjectNotFound);
          EXPECT_TRUE(!outcome.ok() || restored == bytes);
        });
}

TEST_P(ScarceMemory, ADeletionFailsOrTakesThatImageAlone) {
  suite.idb().Seed(ObjectName("db2inst1:OTHER#0:20250304120000:0:001"), bytes);
  const int doomed = suite.idb().Seed(ObjectName(kImageName), bytes);
  Sweep([&] { return Delete(); },
        [&](int answer) {
          const std::vector<Version> versions = suite.idb().Versions();
          EXPECT_NE(versions[0].protectionType, kNoProtection);
          EXPECT_TRUE(answer != 0 || versions[1].protectionType == kNoProtection);
          suite.idb().Edit(doomed, [](Version& v) { v.protectionType = kPermanentProtection; });
        });
}

}  // namespace
}  // namespace zr4::test
