#include "integ/db2/libzr4db2/guest.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "support/sandbox.h"

namespace zr4 {
namespace {

using testing::HasSubstr;

TEST(Contained, SaysLackOfMemoryOnlyWhenItIsThat) {
  const test::Sandbox sandbox;
  constexpr int kFailure = -7;
  EXPECT_EQ(Contained(kFailure, []() -> int { throw std::bad_alloc(); }), kFailure);
  EXPECT_EQ(Contained(kFailure, []() -> int { throw std::runtime_error("bad bookkeeping"); }),
            kFailure);
  EXPECT_EQ(Contained(kFailure, []() -> int { throw kFailure; }), kFailure);

  const std::string log = sandbox.DebugLog();
  EXPECT_THAT(log, HasSubstr("[TestBody] Given up for lack of memory.\n"));
  EXPECT_THAT(log, HasSubstr("[TestBody] Given up on an exception: bad bookkeeping\n"));
  EXPECT_THAT(log, HasSubstr("[TestBody] Given up on an exception of no known kind.\n"));
  EXPECT_EQ(log.find("lack of memory"), log.rfind("lack of memory")) << log;
}

}  // namespace
}  // namespace zr4
