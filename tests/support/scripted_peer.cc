/*
 * Plays written-down steps against real connections. The test's thread appends steps to a Script
 * while a player thread runs them from the front of the queue; the mutex and `changed_` join the
 * two. An acceptor thread pairs the n-th connection with the n-th script, whichever of the two
 * comes first. Ending the peer awaits every script asked for, then closes the listener, and only
 * then compares the number of callers with the number of scripts.
 */
#include "support/scripted_peer.h"

#include <chrono>

#include "suite/wire/fork_gate.h"

namespace zr4::test {
namespace {

using standin::Connection;
using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

/// Only a test that is failing waits this long.
constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);
constexpr size_t kShownBytes = 200;

std::string Describe(std::string_view payload) {
  if (const auto message = standin::Decode(payload)) return testing::PrintToString(*message);
  return std::to_string(payload.size()) + " bytes " +
         testing::PrintToString(payload.substr(0, kShownBytes));
}

template <typename Predicate>
Script::Action ExpectingPacket(std::string wanted, Predicate fits) {
  return [wanted = std::move(wanted), fits](Connection& line) -> AssertionResult {
    // The patience covers the wait for the first bytes. A time-out and a line that ends without a
    // packet are both reported as "nothing".
    const auto payload = line.Readable(kPatience.count()) ? line.ReceivePacket() : std::nullopt;
    if (payload && fits(*payload)) return AssertionSuccess();
    return AssertionFailure() << "The peer expected " << wanted << "\nand got "
                              << (payload ? Describe(*payload) : "nothing");
  };
}

template <typename Deed>
Script::Action Doing(Deed deed) {
  return [deed = std::move(deed)](Connection& line) {
    // std::invoke lets a deed be a lambda or a member function such as &Connection::Drop. Its
    // result is ignored, so such a step cannot fail the test.
    std::invoke(deed, line);
    return AssertionSuccess();
  };
}

}  // namespace

Script::~Script() {
  const std::lock_guard lock(mutex_);
  // Wakes a player that waits for more steps. `player_` is declared last and so destroyed first,
  // while the queue, mutex and line that Play uses still exist.
  finished_ = true;
  changed_.notify_all();
}

Script& Script::Expect(const Message& message, Place place) {
  return Expect(message.code, message.fields, place);
}

Script& Script::Expect(int code, testing::Matcher<Fields> fields, Place place) {
  const auto fits = [code, fields](std::string_view payload) {
    const auto message = standin::Decode(payload);
    return message && message->code == code && fields.Matches(message->fields);
  };
  const std::string wanted = testing::DescribeMatcher<Fields>(fields);
  return Then(ExpectingPacket(std::to_string(code) + " with a list that " + wanted, fits), place);
}

Script& Script::ExpectPacket(testing::Matcher<std::string> payload, Place place) {
  const auto fits = [payload](std::string_view got) { return payload.Matches(std::string(got)); };
  const std::string wanted = testing::DescribeMatcher<std::string>(payload).substr(0, kShownBytes);
  return Then(ExpectingPacket("a packet that " + wanted, fits), place);
}

Script& Script::ExpectClose(Place place) {
  const auto closed = [](Connection& line) -> AssertionResult {
    // The end of the stream also makes the line readable; it shows as a missing packet below,
    // which is the success here.
    if (!line.Readable(kPatience.count())) return AssertionFailure() << "The line stayed open";
    const auto payload = line.ReceivePacket();
    if (!payload) return AssertionSuccess();
    return AssertionFailure() << "The peer expected the line's end and got " << Describe(*payload);
  };
  return Then(closed, place).Drop();
}

Script& Script::Send(const Message& message, Encoding encoding) {
  return SendPacket(standin::Encode(message, encoding));
}

Script& Script::SendPacket(std::string payload) {
  return Then(
      Doing([payload = std::move(payload)](Connection& line) { line.SendPacket(payload); }));
}

Script& Script::SendBytes(std::string bytes) {
  return Then(Doing([bytes = std::move(bytes)](Connection& line) { line.SendBytes(bytes); }));
}

Script& Script::Drop() { return Then(Doing(&Connection::Drop)); }

Script& Script::Reset() { return Then(Doing(&Connection::Reset)); }

Script& Script::Then(Action action, Place place) {
  const std::lock_guard lock(mutex_);
  // A deque keeps references to its elements valid when one is added at the end, so the step that
  // Play is running, unlocked, is not disturbed.
  steps_.push_back({std::move(action), place});
  changed_.notify_all();
  return *this;
}

void Script::Await() {
  std::unique_lock lock(mutex_);
  // A step that waits in vain gives up first, and says more than we could.
  if (changed_.wait_for(lock, 2 * kPatience, [&] { return steps_.empty() || failed_; })) return;
  // The wait failed, so the queue is not empty and its front is the step that is running or was
  // never begun.
  const Place place = steps_.front().place;
  ADD_FAILURE_AT(place.file_name(), place.line())
      << (line_ ? "The peer is stuck at this step" : "Nobody called the peer");
  failed_ = true;
  if (line_) line_->Drop();
}

void Script::Answer(std::unique_ptr<Connection> line) {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock because Await reads it, and before the player starts because Play uses it
    // unchecked.
    line_ = std::move(line);
  }
  player_.Run([this] { Play(); });
}

void Script::Play() {
  while (const Step* step = NextStep()) {
    // The action runs without the lock, so the test can add steps meanwhile. The step is removed
    // only afterwards: an empty queue tells Await that the last step has ended, not merely begun.
    const AssertionResult result = step->action(*line_);
    const std::lock_guard lock(mutex_);
    if (!result) {
      ADD_FAILURE_AT(step->place.file_name(), step->place.line()) << result.message();
      failed_ = true;
    }
    steps_.pop_front();
    changed_.notify_all();
  }
  line_->Drop();
}

const Script::Step* Script::NextStep() {
  std::unique_lock lock(mutex_);
  while (steps_.empty() && !failed_) {
    {
      const standin::Asleep asleep;
      changed_.wait_for(lock, kPatience, [&] { return finished_ || !steps_.empty(); });
    }
    // This comes before the look at `finished_`, so a packet that arrived before the script's end
    // is still reported. It also runs after each idle wait of 20 seconds.
    if (steps_.empty()) RefuseUnscripted();
    if (finished_) return nullptr;
  }
  return failed_ ? nullptr : &steps_.front();
}

void Script::RefuseUnscripted() {
  if (!line_->Readable(0)) return;
  // Without the drop, half a packet would be waited for.
  line_->Drop();
  // A caller that closed its side without a packet is no failure.
  if (const auto payload = line_->ReceivePacket()) {
    ADD_FAILURE() << "The peer's script has no step for " << Describe(*payload);
    failed_ = true;
  }
}

ScriptedPeer::ScriptedPeer(std::string address, int port)
    : ScriptedPeer(std::make_unique<standin::Listener>(std::move(address), port)) {}

ScriptedPeer::ScriptedPeer(std::unique_ptr<standin::Listener> listener)
    : listener_(std::move(listener)) {
  acceptor_->Run([this] {
    while (auto line = listener_->Accept()) Take(answered_).Answer(std::move(line));
  });
}

ScriptedPeer::~ScriptedPeer() {
  // Take advances `awaited` through its reference, so the loop needs no step of its own.
  for (size_t awaited = 0; awaited < scripted_;) Take(awaited).Await();
  StopListening();
  // The acceptor goes before `answered_` is read, since its thread is what raises that count.
  acceptor_.reset();
  EXPECT_LE(answered_, scripted_) << "The peer got a call for which it has no script";
}

Script& ScriptedPeer::NextCall() { return Take(scripted_); }

Script& ScriptedPeer::Take(size_t& counter) {
  const std::lock_guard lock(mutex_);
  // A counter is at most the size of the deque, so one new script is enough. If the caller comes
  // before NextCall, it creates calls_[0] and NextCall later returns the same one. Growth at the
  // end leaves earlier references valid.
  if (counter == calls_.size()) calls_.emplace_back();
  return calls_[counter++];
}

}  // namespace zr4::test
