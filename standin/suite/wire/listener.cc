#include "suite/wire/listener.h"

#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "suite/wire/fork_gate.h"
#include "suite/wire/socket_address.h"

namespace standin {
namespace {

constexpr int kAddressAttempts = 100;
constexpr int kPortAttempts = 100;

std::string RandomLoopbackAddress() {
  std::random_device random;
  std::string address = "127";
  for (int part = 0; part < 3; ++part) (address += '.') += std::to_string(1 + random() % 254);
  return address;
}

/// A port that nobody holds on the address at the moment, or 0.
int FreePort(const std::string& address) {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  SocketAddress own(address, 0);
  const bool bound =
      bind(probe, own.get(), own.size) == 0 && getsockname(probe, own.get(), &own.size) == 0;
  close(probe);
  return bound ? ntohs(own.inet.sin_port) : 0;
}

// A port that the system picks at bind is given back as soon as the socket stops listening, while a
// disk agent may still come back to it: it may then reach another test's listener, or be left
// connected to nobody. A port bound by its number stays the socket's until the socket is closed,
// and its callers are refused.
bool BindKeepingPort(int socket, const std::string& address) {
  for (int attempt = 1; attempt <= kPortAttempts; ++attempt) {
    SocketAddress own(address, FreePort(address));
    if (own.inet.sin_port == 0) return false;
    if (bind(socket, own.get(), own.size) == 0) return true;
    // Another socket has taken the port in the meantime.
    if (errno != EADDRINUSE) return false;
  }
  return false;
}

int AwaitCaller(int listening) {
  const Asleep asleep;
  for (;;) {
    const int caller = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller >= 0 || (errno != EINTR && errno != ECONNABORTED)) return caller;
  }
}

}  // namespace

Listener::Listener(std::string address, int port)
    : address_(std::move(address)), socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const int on = 1;
  if (port != 0) setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  SocketAddress own(address_, port);
  const bool bound =
      port != 0 ? bind(socket_, own.get(), own.size) == 0 : BindKeepingPort(socket_, address_);
  if (!bound || listen(socket_, SOMAXCONN) < 0 || getsockname(socket_, own.get(), &own.size) < 0) {
    const int reason = errno;
    close(socket_);
    throw std::system_error(reason, std::generic_category(),
                            "cannot listen on " + address_ + ':' + std::to_string(port));
  }
  port_ = ntohs(own.inet.sin_port);
}

std::unique_ptr<Listener> Listener::OnFreeAddress(int port) {
  for (int attempt = 1;; ++attempt) {
    try {
      return std::make_unique<Listener>(RandomLoopbackAddress(), port);
    } catch (const std::system_error&) {
      if (attempt == kAddressAttempts) throw;
    }
  }
}

Listener::~Listener() {
  Close();
  close(socket_);
}

std::unique_ptr<Connection> Listener::Accept() {
  const int caller = AwaitCaller(socket_);
  return caller < 0 ? nullptr : std::make_unique<Connection>(caller);
}

void Listener::Close() { shutdown(socket_, SHUT_RDWR); }

}  // namespace standin
