// A peer that does what a test wrote down, on real TCP connections and in threads of its own:
//
//   ScriptedPeer manager;
//   manager.NextCall().Expect({MSG_ID, {"prog", "1.0"}}).Send({MSG_STOP}).Drop();
//   ... code that connects to manager.address() and manager.port() ...
//
// Steps may be added while a call is under way. A step that is not met fails the test and drops
// the line, so that the code under test does not wait for ever. The threads take no signals, and
// the process may fork while they run.
#pragma once

#include <gmock/gmock.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>

#include "suite/wire/listener.h"
#include "suite/workers.h"

namespace zr4::test {

using standin::Encoding;
using standin::Fields;
using standin::Message;

/// The peer's side of one connection. The line stays open after the last step.
class Script {
 public:
  using Place = std::source_location;
  using Action = std::function<testing::AssertionResult(standin::Connection&)>;

  ~Script();

  Script& Expect(const Message& message, Place place = Place::current());
  /// `fields` is a matcher such as `_` or `ElementsAre("a", _)`.
  Script& Expect(int code, testing::Matcher<Fields> fields, Place place = Place::current());
  Script& ExpectPacket(testing::Matcher<std::string> payload, Place place = Place::current());
  /// The caller ends its side without another packet; the peer then ends its own.
  Script& ExpectClose(Place place = Place::current());

  /// Sending to a caller that has gone is no failure.
  Script& Send(const Message& message, Encoding encoding = Encoding::kUtf8);
  Script& SendPacket(std::string payload);
  /// Bytes as they stand, without a length word.
  Script& SendBytes(std::string bytes);

  /// Ends the line in order, or with a TCP reset.
  Script& Drop();
  Script& Reset();

  /// Any other step. It runs in the peer's thread.
  Script& Then(Action action, Place place = Place::current());

  /// Returns when every step so far has run, or has been given up.
  void Await();

 private:
  friend class ScriptedPeer;

  struct Step {
    Action action;
    Place place;
  };

  void Answer(std::unique_ptr<standin::Connection> line);
  void Play();
  const Step* NextStep();
  void RefuseUnscripted();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Step> steps_;  ///< The one that is running, and those to come.
  bool failed_ = false;
  bool finished_ = false;
  std::unique_ptr<standin::Connection> line_;
  standin::Workers player_;
};

/// At its end the peer fails the test for every step not reached, and for every packet and caller
/// that no script foresaw.
class ScriptedPeer {
 public:
  /// Port 0 takes any free one. An address other than 127.0.0.1 counts as another host.
  explicit ScriptedPeer(std::string address = "127.0.0.1", int port = 0);
  explicit ScriptedPeer(std::unique_ptr<standin::Listener> listener);
  ~ScriptedPeer();

  const char* address() const { return listener_->address().c_str(); }
  int port() const { return listener_->port(); }

  /// The script of the first connection that has none yet. Valid as long as the peer.
  Script& NextCall();

  /// Further callers are refused.
  void StopListening() { listener_->Close(); }

 private:
  Script& Take(size_t& counter);

  std::unique_ptr<standin::Listener> listener_;
  std::mutex mutex_;
  std::deque<Script> calls_;
  size_t scripted_ = 0;
  size_t answered_ = 0;
  std::optional<standin::Workers> acceptor_{std::in_place};
};

}  // namespace zr4::test
