// IPv4 addresses, always in network byte order.
#pragma once

#include <netdb.h>
#include <netinet/in.h>

#include <array>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

inline constexpr const char* kIpcLoopback = "127.0.0.1";

/// A copy of a host's addresses, in the resolver's order, that outlasts the next lookup.
class IpcAddressList {
 public:
  constexpr IpcAddressList() = default;
  explicit IpcAddressList(const hostent& host);

  const in_addr_t* begin() const { return addresses_.data(); }
  const in_addr_t* end() const { return begin() + count_; }
  bool empty() const { return count_ == 0; }

  bool Overlaps(const IpcAddressList& other) const;

 private:
  static constexpr std::size_t kCapacity = 256;

  std::array<in_addr_t, kCapacity> addresses_ = {};
  std::size_t count_ = 0;
};

FixedText<INET_ADDRSTRLEN> IpcDottedQuad(in_addr_t address);

sockaddr_in IpcSocketAddress(in_addr_t address, int port);

/// The address as the socket calls take it.
inline sockaddr* AsSockaddr(sockaddr_in& address) { return reinterpret_cast<sockaddr*>(&address); }

}  // namespace zr4
