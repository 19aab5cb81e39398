#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "cs/csa/client.h"
#include "cs/csa/sessions.h"
#include "lib/cmn/text/str_msg_global.h"
#include "lib/ipc/handles.h"
#include "suite/suite.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4::test {
namespace {

using Clock = std::chrono::steady_clock;

// A write that waits for a delayed acknowledgement costs 40 ms in every round, whereas a busy
// machine slows only some of them.
TEST(Latency, ABindAndASessionStartNeverWaitForAnAcknowledgement) {
  constexpr int kRounds = 25;
  const Runtime runtime;
  standin::Suite suite;
  const Restoring embedded(*CsaEmbedded(), true);

  std::chrono::duration<double, std::milli> best = std::chrono::hours(1);
  for (int round = 0; round < kRounds; ++round) {
    // Long enough for the options to need more than the transport's short packet.
    StrMsgMake(MSG_OPTIONS, "-bar", "DB2 " + std::string(300, 'n'));
    const OwnedText options = StrMsgDetachBufL(StrMsgGetGlobal());

    const Clock::time_point start = Clock::now();
    ASSERT_EQ(MCsaInit(suite.address().c_str()), 0);
    const int session = MCsaStartSession(kOwnCellServer, SessionType::kBackup, options.get());
    ASSERT_GE(session, 0);
    best = std::min<decltype(best)>(best, Clock::now() - start);

    MCsaDisconnectSession(session);
    CsaExit();
  }
  IpcExit();
  RecordProperty("best_ms", std::to_string(best.count()));
  EXPECT_LT(best.count(), 30);
}

}  // namespace
}  // namespace zr4::test
