// A started transport, and connections whose far end the test works by hand.
#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/error.h"
#include "lib/ipc/handles.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4::test {

using namespace std::chrono_literals;
using namespace std::string_literals;

/// For what is sure to come.
inline constexpr auto kPatience = 20s;

std::string Header(std::uint32_t length);
std::string Packet(std::string_view payload);
/// Bytes in which a lost, repeated or shifted piece shows.
std::string Pattern(std::size_t size);

/// The marked code. Clears the record.
ErrorCode TakeError();

struct TcpListener {
  explicit TcpListener(const char* address = "127.0.0.1", int wanted_port = 0, int backlog = 8);

  Descriptor socket;
  int port = 0;
};

/// A socket connected to a port of 127.0.0.1.
Descriptor Dial(int port);

/// A handle and the other end of its TCP connection.
struct Line {
  explicit Line(const char* address = "127.0.0.1");

  void Write(std::string_view bytes) const;
  /// Each byte only when the one before it has been read.
  void Trickle(std::string_view bytes) const;
  /// Less only at the end of the stream.
  std::string Read(std::size_t count) const;
  /// Closes the far end with a TCP reset, and returns when that has arrived.
  void Reset();

  int handle = kIpcNoHandle;
  int near = -1;
  Descriptor far;
};

/// Keeps interrupting the calling thread with a signal that restarts nothing. After some of them it
/// runs `then`, in a thread of its own.
class Interruptions {
 public:
  explicit Interruptions(std::function<void()> then = [] {});

 private:
  ScopedSignal handler_;
  std::jthread sender_;
};

class Transport : public testing::Test {
 protected:
  /// With trace ranges ("1-199") the runtime traces into its sandbox.
  explicit Transport(const char* trace_ranges = "");
  ~Transport() override;

  ScopedEnv hosts_{"VORN_HOSTS"};
  Runtime runtime_;
};

}  // namespace zr4::test
