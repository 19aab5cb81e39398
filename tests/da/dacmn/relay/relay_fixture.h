#pragma once

#include <gmock/gmock.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "da/dacmn/path_params.h"
#include "da/dacmn/relay/relay_exit.h"
#include "lib/cmn/text/message_codes.h"
#include "suite/suite.h"
#include "support/leftovers.h"
#include "support/runtime.h"

namespace zr4::test {

/// The latest process forked. Unlike the library, the tests can wait for it.
extern pid_t last_child;
/// Makes the next fork fail with this errno.
extern int next_fork_error;

/// Bytes in which no block is like another.
std::string Image(size_t size);

/// The library's side of a stream, with no session manager.
class RelayTest : public testing::Test {
 protected:
  RelayTest();
  ~RelayTest() override;

  DaPathParams PathTo(const standin::AgentAddress& agent);

  /// From BmInit to BmExit; true when all of it succeeded.
  static bool BackUp(const DaPathParams& path, std::string_view image);
  static bool WriteData(std::string_view data);
  /// From RbmInit to RbmExit; nothing unless the end record came.
  static std::optional<std::string> Restore(const DaPathParams& path);
  static std::optional<std::string> ReadData();

  /// Waits for the relay's end, and checks that no segment of its making is left. Gives its exit
  /// status, or the negated signal that killed it.
  RelayStatus AwaitRelay(pid_t relay = last_child) const;
  static RelayStatus KilledBy(int signal_number) { return RelayStatus{-signal_number}; }

  /// Matches the reports so far when they hold that message of the catalogue.
  static testing::Matcher<std::string> Tell(MessageId message);
  std::string Reports() const { return output_.AllReports(); }

  Runtime runtime_;
  CapturedOutput output_;

 private:
  std::string host_;
  /// Those from before the test's relays.
  const Segments segments_;
};

}  // namespace zr4::test
