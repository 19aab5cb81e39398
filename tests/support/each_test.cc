// Linked into every test program. What the tests' own instruments count starts afresh with each
// test, so that a test reads only its own pauses, whichever ran before it. And a test fails that
// leaves its process changed, or a child of its own behind: DB2 keeps the library loaded for
// thousands of streams, and the next test, like the next stream, would run with what it left.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_clock.h"
#include "support/process_state.h"

namespace zr4::test {
namespace {

class EachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    ForgetPauses();
    children_ = Children();
    state_.emplace();
  }

  // The end of a test reaches the listeners in the reverse order of their making, so this one
  // fails the test before the printer tells how it went.
  void OnTestEnd(const testing::TestInfo&) override {
    std::vector<std::string> changes = state_->ChangesIn(ProcessState());
    for (std::string& child : LeftChildren(children_)) changes.push_back(std::move(child));
    for (const std::string& change : changes) ADD_FAILURE() << "The test left this: " << change;
  }

  std::set<pid_t> children_;
  std::optional<ProcessState> state_;
};

const bool registered = [] {
  // The C library reads the time zone at its first use of local time, whichever test that is.
  tzset();
  testing::UnitTest::GetInstance()->listeners().Append(new EachTest);
  return true;
}();

}  // namespace
}  // namespace zr4::test
