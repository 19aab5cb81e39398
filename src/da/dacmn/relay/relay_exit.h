// The ends of a relay. It is a copy of the host's process, and nothing of the host may run in it:
// no exit handler, no signal handler, no flush of buffered output, no frame that an exception
// unwinds into.
#pragma once

#include "lib/cmn/diag/report.h"

namespace zr4 {

enum class RelayStatus {
  kStopped = 0,
  kAborted = 1,
  kNotSetUp = 2,  ///< No media agent, no segment or no file.
  kFailed = 3,
};

/// The first call after the fork, with all signals blocked. From here on the process ends with
/// `_exit`, be it for a lack of memory, an exception or an assertion.
void PartFromHost();

/// Closes the relay's own handles and its copies of the library's, and ends the process.
[[noreturn]] void BdaNetExit(RelayStatus status);
inline constexpr auto& RdaNetExit = BdaNetExit;

/// The routine in whose name the relay's failures are reported.
extern const char* relayRoutine;

/// A report level for a report that does not end the relay, in the name of its routine.
inline LevelAt InRelayRoutine(ErhLevel level, Where place = {}) {
  return {level, InNameOf(relayRoutine, place)};
}

/// An exit status that remembers where it was named.
struct StatusAt {
  constexpr StatusAt(RelayStatus named, Where place = {}) : status(named), where(place) {}
  RelayStatus status;
  Where where;
};

/// Tells the user why, and ends the relay.
template <typename... Args>
[[noreturn]] void RelayFail(StatusAt at, MessageId message, const Args&... args) {
  ErhFullReportPackedM(relayRoutine, ErhLevel::kCritical, NlsPackMessage(message, args...),
                       at.where);
  BdaNetExit(at.status);
}

/// The usual two: the transport has failed, or a peer has sent what it must not.
[[noreturn]] void RelayFailOnLine(Where where = {});
[[noreturn]] void RelayFailOnMessage(Where where = {});

/// Ends the relay as soon as the library hangs up, be it by giving up or by dying, for the length
/// of the scope: for steps that wait on the media agent alone, and would not notice. No segment may
/// depend on the relay's exit then.
class EndsWithLibrary {
 public:
  EndsWithLibrary();
  EndsWithLibrary(const EndsWithLibrary&) = delete;
  ~EndsWithLibrary();
};

}  // namespace zr4
