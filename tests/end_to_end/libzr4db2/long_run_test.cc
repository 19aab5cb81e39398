// A DB2 process lives for months, and runs stream after stream.

#include <random>

#include "end_to_end/libzr4db2/fixture.h"
#include "support/allocation_counter.h"
#include "support/fault_sweep.h"

namespace zr4::test {
namespace {

class LongRun : public EndToEnd {
 protected:
  /// A backup and a restore, each sound or damaged at any message, and now and then a deletion.
  void RunTwoStreams(const Sweep& sweep) {
    suite.Change([&](Settings& settings) { settings = sweep.settings(); });
    const bool stored = Damaging(sweep, [&] { return Backup(bytes).ok(); });
    const bool restores = Damaging(sweep, [&] { return Restore().ok(); });
    EXPECT_TRUE(!restores || restored == bytes);
    if (stored && random() % 8 == 0) Damaging(sweep, [&] { return Delete() == 0; });
    failures += !stored + !restores;
    suite.Forget();
  }

  bool Damaging(const Sweep& sweep, const std::function<bool()>& operation) {
    constexpr int kAboutTwiceTheMessages = 50;
    suite.faults().DamageMessage(1 + random() % kAboutTwiceTheMessages, sweep.damage);
    const bool succeeded = operation();
    EXPECT_TRUE(leftovers.None());
    suite.faults().Disarm();
    return succeeded;
  }

  size_t BytesInUseAfter(int streams) {
    for (int pair = 0; pair < streams / 2; ++pair) {
      // Under the sanitizers, a fork costs more than all the rest of a stream.
      const std::vector<Sweep>& kinds = pair % 8 == 0 ? remote : local;
      RunTwoStreams(kinds[random() % kinds.size()]);
    }
    return AllocatedBytes();
  }

  const std::vector<Sweep> local = Sweeps({Way::kLocal});
  const std::vector<Sweep> remote = Sweeps({Way::kRemote, Way::kReconnectingAndEncrypted});
  const std::string bytes = Noise(kSweptBytes);
  std::minstd_rand random;
  int failures = 0;
};

TEST_F(LongRun, AThousandStreamsLeaveTheProcessAsTheyFoundIt) {
  constexpr int kStreams = 1000, kToWarmUp = 200;
  image.options.variables = {"ZR4BARLIST=nightly"};

  const size_t warm = BytesInUseAfter(kToWarmUp);
  const size_t at_end = BytesInUseAfter(kStreams - kToWarmUp);

  std::cout << kStreams << " streams, of which " << failures << " failed; " << warm
            << " bytes in use after " << kToWarmUp << ", and " << at_end << " at the end\n";
  // The suite shares the heap, and may have needed a few more threads. One pointer lost in each
  // stream is more than that.
  EXPECT_LE(at_end, warm + 4096);
  EXPECT_THAT(failures, testing::AllOf(testing::Gt(kStreams / 10), testing::Lt(kStreams / 2)));
  EXPECT_TRUE(NextStreamWorks());
}

}  // namespace
}  // namespace zr4::test
