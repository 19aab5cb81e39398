// Fixtures for code that talks to the suite. The integration API keeps the first cell server and
// the settings that it finds, so each fixture has it look for this suite's and forget them at the
// end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/context/lifecycle.h"
#include "integ/barutil/hosts.h"
#include "suite/suite.h"
#include "support/restoring.h"
#include "support/sandbox.h"

namespace zr4::test {

/// A stand-in suite, and an installation that is a client of it. Nothing of ours is started.
class Cell : public Sandbox {
 public:
  explicit Cell(standin::Settings settings = {}) : suite(std::move(settings)) {
    WriteFile(*this / "client/cell_server", suite.address() + "\n");
    Forget();
  }
  ~Cell() { Forget(); }

  /// Has the next ZR4_Init trace into the sandbox; Trace() reads it.
  void TraceAt(const std::string& ranges) const {
    options_.Set(("-debug " + ranges + " " + *this / "test.txt").c_str());
  }

 private:
  static void Forget() {
    ZR4_ForgetGlobals();
    ZR4_ForgetCellServer();
  }

  const ScopedEnv cell_server_{"ZR4_CELL_SERVER_HOSTNAME", nullptr};
  const ScopedEnv options_{"ZR4OPTS", nullptr};

 public:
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
