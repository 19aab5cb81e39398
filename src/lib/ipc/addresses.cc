#include "lib/ipc/addresses.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace zr4 {

IpcAddressList::IpcAddressList(const hostent& host) {
  if (host.h_addrtype != AF_INET) return;
  for (; count_ < kCapacity && host.h_addr_list[count_] != nullptr; ++count_) {
    std::memcpy(&addresses_[count_], host.h_addr_list[count_], sizeof(in_addr_t));
  }
}

bool IpcAddressList::Overlaps(const IpcAddressList& other) const {
  return std::ranges::find_first_of(*this, other) != end();
}

FixedText<INET_ADDRSTRLEN> IpcDottedQuad(in_addr_t address) {
  FixedText<INET_ADDRSTRLEN> text;
  inet_ntop(AF_INET, &address, text.data(), INET_ADDRSTRLEN);
  return text;
}

sockaddr_in IpcSocketAddress(in_addr_t address, int port) {
  sockaddr_in result = {};
  result.sin_family = AF_INET;
  result.sin_port = htons(static_cast<std::uint16_t>(port));
  result.sin_addr.s_addr = address;
  return result;
}

}  // namespace zr4
