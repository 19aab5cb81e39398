#pragma once

#include <string>
#include <vector>

#include "lib/cmn/diag/report.h"
#include "support/sandbox.h"

namespace zr4::test {

/// A started runtime in an installation of its own, ended with the object.
class Runtime : public Sandbox {
 public:
  /// With trace ranges ("1-199") the runtime traces into the sandbox.
  explicit Runtime(const char* trace_ranges = "");
  ~Runtime();
};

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
