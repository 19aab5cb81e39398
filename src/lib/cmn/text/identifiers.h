// The ids of sessions, keys, media and users. A target is cut to fit, and a text that is returned
// without one is valid until the next call of the same function.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>

namespace zr4 {

/// From the stored form "2009/03/04 0012" to the user's "2009/03/04-12"; null if malformed.
const char* StrToUserSessionId(const char* id);
/// The way back. The year may have two digits, and a number alone is a session of today.
const char* StrFromUserSessionId(const char* text);

/// "R-2009/03/04-id". 0.
int StrToKID(const char* id, std::time_t time, std::span<char> out);
/// The id in such a text, or in "R-id". 0 or -1.
int StrFromKID(std::span<char> out, const char* text);

/// A new id, of this host's address, the time, the process id and a counter.
const char* StrGenerateMediumId();
/// Starts the count of the process's medium ids again, as if none had been made.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void StrForgetMediumIds();

/// Returns `out`.
char* StrFromGuid(std::span<char> out, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                  std::uint32_t w4);

/// "name.group@host", or "group\name@host" when the group is a domain. The length of the whole.
int StrToZR4User(std::span<char> out, const char* name, const char* group, const char* host,
                 bool domain);
/// Name and group are cut to 60 characters, the host to 64. All are empty for any other text.
void StrFromZR4User(const char* text, std::span<char> name, std::span<char> group,
                    std::span<char> host);

}  // namespace zr4
