// Linked into every test program: what the tests' own instruments count starts afresh with each
// test, so that a test reads only its own pauses, whichever ran before it.
#include <gtest/gtest.h>

#include "support/fake_clock.h"

namespace zr4::test {
namespace {

class EachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ForgetPauses(); }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EachTest);
  return true;
}();

}  // namespace
}  // namespace zr4::test
