#pragma once

#include <string>
#include <vector>

#include "lib/cmn/diag/report.h"
#include "support/sandbox.h"

namespace zr4::test {

/// Gives the process a program name for the scope, or keeps the one it has (for a scope that
/// starts the runtime under a name of its own), and gives the earlier one back at its end.
class ScopedProgname {
 public:
  explicit ScopedProgname(const char* name = nullptr);
  ScopedProgname(const ScopedProgname&) = delete;
  ~ScopedProgname();

 private:
  std::string before_;
};

/// Clears the error record at the end of the scope. The record outlives a stream (the first mark
/// stays until it is cleared), so a test that leaves a mark in it clears it.
class ClearedErrorRecord {
 public:
  ClearedErrorRecord() = default;
  ClearedErrorRecord(const ClearedErrorRecord&) = delete;
  ~ClearedErrorRecord();
};

/// A started runtime in an installation of its own, ended with the object; the program name from
/// before comes back with its end.
class Runtime : public Sandbox {
 public:
  /// With trace ranges ("1-199") the runtime traces into the sandbox.
  explicit Runtime(const char* trace_ranges = "");
  ~Runtime();

 private:
  const ScopedProgname progname_;
};

/// Waits for the end of a script that the runner left running when it stopped waiting, and reaps
/// it. The script tells its pid first, with "echo $$ >PID_FILE", which it may not have done yet
/// when the runner gave up. False when no pid came within ten seconds, or it was no child's.
bool ReapedScript(const std::filesystem::path& pid_file);

/// Collects what the user would be told, rendered, in place of the installed hooks. Make it after
/// the runtime has started; one at a time.
class CapturedOutput {
 public:
  CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  ~CapturedOutput();

  /// Every report in one text.
  std::string AllReports() const;

  std::vector<std::string> reports;
  std::vector<std::string> console;

 private:
  ErhHooks previous_;
};

}  // namespace zr4::test
