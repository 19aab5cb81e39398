#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "support/cell.h"
#include "support/leftovers.h"
#include "support/noise.h"

namespace zr4::test {

using Words = std::vector<std::string>;

/// A database of the instance "inst" with one log file, whose user exit is a twin of db2relay: the
/// same program with the tests' clock, in this sandbox, on a disk that can fail.
class UserExit : public testing::Test, public Cell {
 protected:
  static constexpr const char* kLogName = "S0000012.LOG";

  UserExit();
  void TearDown() override;

  /// Runs the program to its end, and gives its exit status.
  int Run(const Words& arguments, const char* program = DB2RELAY_TWIN);
  /// The same with DB2's command line. A later argument overrides an earlier one.
  int Request(const std::string& request, const Words& more = {});
  int Archive(const Words& more = {}) { return Request("ARCHIVE", more); }
  int Retrieve(const Words& more = {}) { return Request("RETRIEVE", more); }

  /// Archives a log of these bytes and removes it, as DB2 would.
  void ArchiveAndRemove(const std::string& bytes);

  /// What the last run printed, and what it added to "db2.log".
  std::string Output() const { return ReadFile(*this / "output"); }
  std::string Db2Log() const { return ReadFile(*this / "log/db2.log"); }
  /// Matches a "db2.log" that ends with this log's result line.
  testing::Matcher<std::string> EndsWithResult(const std::string& result) const;

  Words FilesInLogDirectory() const;

  const Leftovers leftovers{suite};
  const std::string log_directory = *this / "NODE0000/";
  const std::string log = log_directory + kLogName;
  /// All of the program's environment.
  std::map<std::string, std::string> environment = {{"DB2INSTANCE", "inst"},
                                                    {"TWIN_SANDBOX", path()}};
};

}  // namespace zr4::test
