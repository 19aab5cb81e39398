// The name service's answers about hosts, kept for a moment. A stream connects to the suite a dozen
// times, and each connection asks after the same few names.
#pragma once

#include <netdb.h>

#include <chrono>

namespace zr4 {

/// How long an answer is given again without asking: long enough for a stream's start or end,
/// short enough that a change to the hosts' names is soon seen in a process that lives for days.
inline constexpr std::chrono::seconds kHostAnswerLife{5};

/// gethostbyname(3), but an answer younger than kHostAnswerLife is given again for the same name.
/// A failure is not kept, and leaves h_errno as the name service set it. A kept entry has the
/// official name and the IPv4 addresses, but no aliases. Either is valid until the next call.
const hostent* CmnLookUpHost(const char* name);

/// Lets every kept answer lapse, so that the next lookup of each name asks the name service.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void CmnForgetHostAnswers();

}  // namespace zr4
