/*
 * Ties each test's own suite and directory to a library that is loaded once per process. The
 * constructor makes the library drop what it remembers, moves its paths below the test's root and
 * writes the suite's address there, all before the first stream looks for it. Backups and restores
 * then work on the member `image`, and a restore leaves its bytes in `restored`. Questions to the
 * database or the journal wait until the suite is idle. TearDown checks for leftovers and
 * complaints, and prints the reports and the log if the test has failed.
 */
#include "end_to_end/libzr4db2/fixture.h"

#include "lib/cmn/base/fixed_text.h"

namespace zr4::test {
namespace {

namespace fs = std::filesystem;

const db2::VendorLibrary& Twin() {
  // Allocated and not deleted, so no destructor unloads the library at exit.
  static const auto* const twin = new db2::VendorLibrary(TWIN_LIBRARY);
  return *twin;
}

// The loaded library keeps the first cell server and settings that it finds, as in DB2's process;
// each test has its own suite, so the library must look again.
void ForgetSettings(const db2::VendorLibrary& library) {
  // The mangled name of `zr4::test::ForgetSettings()`. The lookup is by text, so a new name,
  // namespace or parameter there must be repeated here.
  reinterpret_cast<void (*)()>(library.Symbol("_ZN3zr44test14ForgetSettingsEv"))();
}

}  // namespace

void MoveInstallation(const db2::VendorLibrary& library, const fs::path& root) {
  const std::pair<std::string, const char*> directories[] = {
      {"cmnKivBin", "opt/vorn/bin"},     {"cmnKivLBin", "opt/vorn/lbin"},
      {"cmnKivLib", "opt/vorn/lib"},     {"cmnKivLog", "var/opt/vorn/log"},
      {"cmnKivTmp", "var/opt/vorn/tmp"}, {"cmnKivConfigClient", "etc/opt/vorn/client"}};
  for (const auto& [variable, path] : directories) {
    // Builds the mangled name of a variable in `zr4`: `cmnKivBin` has 9 characters and gives
    // `_ZN3zr49cmnKivBinE`. The cast below is unchecked, so the variable must really be a
    // PathText.
    const std::string symbol = "_ZN3zr4" + std::to_string(variable.size()) + variable + 'E';
    fs::create_directories(root / path);
    *static_cast<PathText*>(library.Symbol(symbol.c_str())) = (root / path).c_str();
  }
}

EndToEnd::EndToEnd() : library(Twin()) {
  ForgetSettings(library);
  MoveInstallation(library, root.path());
  WriteFile(root / "etc/opt/vorn/client/cell_server", suite.address() + '\n');
}

void EndToEnd::TearDown() {
  EXPECT_TRUE(leftovers.None());
  // The members are destroyed only after TearDown, so the library lets go of the suite while it
  // still exists.
  ForgetSettings(library);
  EXPECT_THAT(suite.journal().Complaints(), IsEmpty());
  if (HasFailure()) std::cerr << testing::PrintToString(Reports()) << '\n' << DebugLog();
}

Outcome EndToEnd::Backup(std::string_view bytes, size_t buffer_size) {
  return db2::Backup(library, image, bytes, buffer_size);
}

Outcome EndToEnd::Restore(size_t buffer_size, int object) {
  return db2::Restore(library, image, restored, buffer_size, object);
}

testing::AssertionResult EndToEnd::Restores(const std::string& bytes, size_t buffer_size,
                                            int object) {
  const Outcome outcome = Restore(buffer_size, object);
  if (!outcome.ok()) return testing::AssertionFailure() << "restore: " << outcome;
  if (restored == bytes) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << restored.size() << " bytes came back, which are not the " << bytes.size() << " stored";
}

testing::AssertionResult EndToEnd::RoundTrip(const std::string& bytes) {
  const Outcome outcome = Backup(bytes);
  return outcome.ok() ? Restores(bytes) : testing::AssertionFailure() << "backup: " << outcome;
}

testing::AssertionResult EndToEnd::NextStreamWorks() {
  suite.faults().Disarm();
  // Replaces all settings and does not bring the old ones back; `restored` is overwritten too.
  // Only `image` returns to what it was.
  suite.Change([](Settings& settings) { settings = {.blockSize = kBlock}; });
  const db2::Image previous = std::exchange(image, {.alias = "NEXT"});
  const testing::AssertionResult result = RoundTrip(Noise(3 * kBlock, 7));
  image = previous;
  return result;
}

Version EndToEnd::LatestVersion() {
  suite.AwaitIdle();
  return suite.idb().Latest();
}

std::vector<std::string> EndToEnd::Reports() {
  suite.AwaitIdle();
  return suite.journal().Reports();
}

}  // namespace zr4::test
