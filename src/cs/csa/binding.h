// Binding: from a host name to an open connection on which the cell server knows who we are.
#pragma once

#include <cstdint>

namespace zr4 {

/// The right to read the cell's user list.
inline constexpr std::uint32_t kRightUserList = 0x800;
inline constexpr std::uint32_t kEveryRight = 0xFFFFFFFF;

/// The server handle of `host`, or -1. A host keeps its handle until the client ends; `reused`
/// tells whether its connection was still open.
int MCsaBindServerEx(const char* host, bool* reused = nullptr);

/// Closes the connection when `close` is set and there is one. Never fails.
void MCsaUnbindServer(int server, bool close);
void MCsaUnbindAllServers(bool include_own);

/// Takes on another identity, and the rights that the cell server grants it.
int MCsaImpersonate(int server, const char* first, const char* second, const char* third,
                    const char* fourth, const char* fifth);

/// What the cell server said at the bind; no request is sent.
int MCsaGetAcl(int server, std::uint32_t& rights);
int MCsaGetInstFlags(int server, int& flags);

}  // namespace zr4
