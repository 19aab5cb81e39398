#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>

namespace standin {

/// A dotted IPv4 address and a port, as the socket calls take them.
struct SocketAddress {
  SocketAddress(const std::string& dotted, int port)
      : inet{AF_INET, htons(port), {inet_addr(dotted.c_str())}} {}

  sockaddr* get() { return reinterpret_cast<sockaddr*>(&inet); }

  sockaddr_in inet;
  socklen_t size = sizeof inet;
};

}  // namespace standin
