#include "integ/db2/libzr4db2/guest.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/context/accessors.h"
#include "support/cell.h"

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

TEST(EndIntegration, AbortsTheSessionThatTheExitRefusesToEnd) {
  test::Integration api;
  ASSERT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kOk);
  ASSERT_NE(ZR4_GetSMHandle(api.context), kIpcNoHandle);

  EXPECT_EQ(EndIntegration(), bar::kRefused);
  EXPECT_EQ(ZR4_GetContext(), nullptr);
  ASSERT_TRUE(api.suite.AwaitIdle());
  EXPECT_THAT(api.suite.journal().Received(standin::Peer::kSessionManager, standin::code::kAbort),
              testing::ElementsAre(standin::Message{standin::code::kAbort, {"8003"}}));
}

}  // namespace
}  // namespace zr4
