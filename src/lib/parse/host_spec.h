// How the cell's files name hosts: "*", a host name or an IPv4 specification such as 10.*.1-20.5,
// or several of these separated by ';'.
#pragma once

#include <array>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

inline constexpr char kHostSeparator = ';';

using AddressParts = std::array<int, 4>;

/// Whether the text is an IPv4 specification. If so, the arrays that are given receive the lowest
/// and the highest value of each part.
bool IPspecToRanges(std::string_view text, AddressParts* low = nullptr,
                    AddressParts* high = nullptr);

/// What lies between the separators, untrimmed: at least one entry.
Vector<std::string_view> HostSpecEntries(std::string_view list);

/// Whether an entry of the list admits the host or the address; any of the three may be null.
/// Nothing is resolved, but without an address a host that is spelt as one counts as one.
bool ConnectionIPCheck(const char* host, const char* address, const char* list);

/// The number of a host's platform, such as "gpl x86_64 linux-2.6.9", or -1.
int CellPgetPlatform(const char* text);

}  // namespace zr4
