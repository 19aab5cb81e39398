#pragma once

#include <gmock/gmock.h>

#include "integ/bar2/session/connection.h"
#include "integ/bar2/session/exchange.h"
#include "support/cell.h"

namespace zr4::test {

namespace code = standin::code;

/// The integration API, connected to a backup session's manager.
class OpenSession : public Integration {
 public:
  explicit OpenSession(standin::Settings settings = {}, const std::string& trace_ranges = "")
      : Integration(std::move(settings), trace_ranges) {
    EXPECT_EQ(ZR4_ConnectSession(context, SessionType::kBackup, {"nightly"}), bar::kOk);
  }

  /// Ends the connection, after which the manager has seen all that was sent.
  std::vector<standin::Message> AllSent(int message_code) {
    ZR4_Stop(context);
    return suite.journal().Received(standin::Peer::kSessionManager, message_code);
  }
};

template <typename Action>
std::string PrintedBy(Action action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

}  // namespace zr4::test
