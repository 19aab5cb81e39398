// Fixtures for code that talks to the suite. Both are one to a process: the integration API keeps
// the first cell server that it finds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "integ/bar2/context/lifecycle.h"
#include "suite/suite.h"
#include "support/sandbox.h"

namespace zr4::test {

/// A stand-in suite, and an installation that is a client of it. Nothing of ours is started.
class Cell : public Sandbox {
 public:
  explicit Cell(standin::Settings settings = {}) : suite(std::move(settings)) {
    WriteFile(*this / "client/cell_server", suite.address() + "\n");
    unsetenv("ZR4_CELL_SERVER_HOSTNAME");
    unsetenv("ZR4OPTS");
  }

  /// Has the next ZR4_Init trace into the sandbox; Trace() reads it.
  void TraceAt(const std::string& ranges) const {
    setenv("ZR4OPTS", ("-debug " + ranges + " " + *this / "test.txt").c_str(), 1);
  }

  standin::Suite suite;
};

/// The integration API, started for the instance "inst" of "DB2" against such a suite. What is
/// still open at the end is aborted.
///
/// Within a session reports go to `suite.journal().Reports()`. A CapturedOutput takes them all.
class Integration : public Cell {
 public:
  explicit Integration(standin::Settings settings = {}, const std::string& trace_ranges = "")
      : Cell(std::move(settings)) {
    if (!trace_ranges.empty()) TraceAt(trace_ranges);
    EXPECT_EQ(ZR4_Init("DB2", "inst", "TEST", 0, context), bar::kOk) << DebugLog();
  }

  ~Integration() {
    constexpr int kGivenUp = 2;
    ZR4_End(nullptr, kGivenUp);
    ZR4_Exit(nullptr);
  }

  BarContext* context = nullptr;
};

}  // namespace zr4::test
