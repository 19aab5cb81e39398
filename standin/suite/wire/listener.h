#pragma once

#include <memory>
#include <string>

#include "suite/wire/connection.h"

namespace standin {

/// A listening TCP socket on a loopback address. It holds its port for as long as it lives, also
/// once closed, so that a caller who comes back late is refused, and never meets another listener.
class Listener {
 public:
  /// Port 0 takes any free one. Throws std::system_error when the port is taken.
  explicit Listener(std::string address = "127.0.0.1", int port = 0);
  /// Listens on a fixed port, at a 127.x.y.z address where nobody else does.
  static std::unique_ptr<Listener> OnFreeAddress(int port);

  Listener(const Listener&) = delete;
  ~Listener();

  const std::string& address() const { return address_; }
  int port() const { return port_; }
  int socket() const { return socket_; }

  /// Waits for the next caller. Null once the listener is closed.
  std::unique_ptr<Connection> Accept();
  /// Refuses further callers and wakes Accept; for any thread to call.
  void Close();

 private:
  const std::string address_;
  const int socket_;
  int port_;
};

}  // namespace standin
