// The built library between the stand-in DB2 and the stand-in suite.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "db2/database.h"
#include "suite/suite.h"
#include "support/leftovers.h"
#include "support/noise.h"
#include "support/restoring.h"
#include "support/sandbox.h"

namespace zr4::test {

using namespace standin;
using db2::kAbort, db2::kCommit, db2::kNoAnswer, db2::kRead, db2::kWrite, db2::Outcome;
using db2::kEndOfMedia, db2::kEndWithoutData, db2::kInitFailed, db2::kIoError, db2::kMoreData,
    db2::kObjectNotFound, db2::kOk;
using testing::Contains, testing::ElementsAre, testing::HasSubstr, testing::IsEmpty, testing::Not;

inline constexpr Outcome kDone = {kOk, kOk, kOk};
inline constexpr Outcome kNotOpened = {kInitFailed};
/// A read or a write failed, and DB2 aborted.
inline constexpr Outcome kBrokeOff = {kOk, kIoError, kOk};
inline constexpr Outcome kNotCommitted = {kOk, kOk, kIoError};

inline constexpr size_t kBlock = 4096;
/// The name of the fixture's image, as it is at first.
inline const std::string kImageName = "db2inst1:SAMPLE#0:20250304120000:0:001";

/// Moves the log, the client's configuration and the semaphores' paths of a loaded library below
/// `root`.
void MoveInstallation(const db2::VendorLibrary& library, const std::filesystem::path& root);

/// Every test ends with the suite idle and content, and no descriptor, segment or relay left.
class EndToEnd : public testing::Test {
 protected:
  EndToEnd();
  void TearDown() override;

  Outcome Backup(std::string_view bytes, size_t buffer_size = 3000);
  /// Into `restored`.
  Outcome Restore(size_t buffer_size = 5000, int object = 0);
  int Delete() { return db2::Delete(library, image); }

  testing::AssertionResult Restores(const std::string& bytes, size_t buffer_size = 5000,
                                    int object = 0);
  testing::AssertionResult RoundTrip(const std::string& bytes);
  /// Calls off the faults, goes back to the settings of the start, and tries another image.
  testing::AssertionResult NextStreamWorks();

  /// Waits for the suite to have heard all.
  Version LatestVersion();
  std::vector<std::string> Reports();
  std::string DebugLog() const { return ReadFile(root / "var/opt/vorn/log/debug.log"); }

  /// The twin that runs on the tests' clock. It stays loaded for the life of the process.
  const db2::VendorLibrary& library;
  const ScopedEnvironment environment;
  /// The library's runtime sets it from the environment at the first stream of the process.
  const ScopedLocale locale;
  const TempDir root;
  Suite suite{{.blockSize = kBlock}};
  const Leftovers leftovers{suite};
  db2::Image image;
  const std::string payload = Noise(40 * kBlock + 123);
  std::string restored;
};

}  // namespace zr4::test
