// Whichever of the suite's messages is damaged, success is true and the process stays fit.

#include "support/fault_sweep.h"

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

class FaultSweep : public EndToEnd, public testing::WithParamInterface<Sweep> {
 protected:
  void Run(SweptOperation operation) {
    operation.verify = [this, verify = operation.verify](bool succeeded) {
      verify(succeeded);
      EXPECT_TRUE(NextStreamWorks());
    };
    RunSweep(GetParam(), suite, leftovers, operation);
    // An assertion ends a relay as any failure does. Only the cell server's client goes on after
    // one.
    EXPECT_THAT(DebugLog(), Not(testing::ContainsRegex(R"(ErhAssert in \w+ \["(da|lib)/)")));
  }

  /// As the suite's only version.
  void StoreImage() {
    suite.Forget();
    ASSERT_EQ(Backup(bytes), kDone);
  }

  const std::string bytes = Noise(kSweptBytes);
};

TEST_P(FaultSweep, ACommittedBackupComesBack) {
  Run({.prepare = [&] { suite.Forget(); },
       .attempt = [&] { return Backup(bytes).ok(); },
       .verify =
           [&](bool committed) {
             const Outcome outcome = Restore();
             EXPECT_TRUE(outcome.ok() || !committed) << outcome;
             // Nor may a backup that failed pass for a whole one.
             EXPECT_TRUE(!outcome.ok() || restored == bytes);
           }});
}

TEST_P(FaultSweep, ARestoreEndsOnlyAfterAllTheBytes) {
  Outcome outcome;
  Run({.prepare =
           [&] {
             if (suite.idb().Versions().empty()) StoreImage();
           },
       .attempt = [&] { return (outcome = Restore()).ok(); },
       .verify =
           [&](bool ended) {
             EXPECT_TRUE(ended ? restored == bytes : bytes.starts_with(restored));
             // A listing passes over a name that is no object's.
             if (GetParam().damage == Damage::kAbsurdFields) return;
             EXPECT_NE(outcome.open, kObjectNotFound);
           }});
}

INSTANTIATE_TEST_SUITE_P(, FaultSweep, testing::ValuesIn(Sweeps()),
                         testing::PrintToStringParamName());

using DeletionSweep = FaultSweep;

TEST_P(DeletionSweep, ADeletedImageHasLostItsProtection) {
  Run({.prepare = [&] { StoreImage(); },
       .attempt = [&] { return Delete() == 0; },
       .verify =
           [&](bool deleted) {
             EXPECT_TRUE(!deleted || LatestVersion().protectionType == kNoProtection);
           }});
}

// A deletion meets no media agent.
INSTANTIATE_TEST_SUITE_P(, DeletionSweep, testing::ValuesIn(Sweeps({Way::kLocal})),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace zr4::test
