#pragma once

#include <atomic>
#include <memory>

#include "suite/cell.h"
#include "suite/wire/connection.h"

namespace standin {

/// A peer's connection. All that the suite receives and sends passes here, and so meets the
/// journal, the hooks and the sweep. One thread receives; any may send or drop.
class Line {
 public:
  Line(Cell& cell, Peer peer, std::unique_ptr<Connection> connection);

  Cell& cell() const { return cell_; }
  const Settings& settings() const { return *settings_; }
  Connection& connection() { return *connection_; }

  /// The next message, valid until the one after it; null at the line's end.
  const Message* Next();
  /// True when the settings' hook or refusals have dealt with a message in the peer's place.
  bool Intercept(const Message& message);
  /// Next, less the intercepted messages.
  const Message* NextToServe();
  /// Notes a breach of the protocol, which is the message last received. Always false.
  bool Complain(const std::string& what);

  bool Send(const Message& message);
  bool SendPacket(std::string_view payload);

  void Drop();
  void Reset();
  /// Closes this side and reads on until the other has, so that it never meets a reset.
  void HangUp();
  /// True once this side has ended the line.
  bool dropped() const { return dropped_; }

 private:
  Cell& cell_;
  const Peer peer_;
  const std::shared_ptr<const Settings> settings_;
  const std::unique_ptr<Connection> connection_;
  const Workers::Interruptible interruptible_;
  Message received_;
  std::atomic<bool> dropped_ = false;
};

}  // namespace standin
