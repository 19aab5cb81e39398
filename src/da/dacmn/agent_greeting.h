// The opening of a connection to a media agent, for the buffer managers and the relays alike.
#pragma once

#include "da/dacmn/shm_layout.h"

namespace zr4 {

inline constexpr int kProtocolAgreed = 0;
inline constexpr int kProtocolNotNegotiated = 1;

/// Answers the MSG_PROTOCOL just received on the handle, if it is one (`start` is for
/// StrParseStartL). One of the results above, or -1; reports nothing. Unless it fails, the handle's
/// receive message is then the first that is no proposal, parsed up to its first field.
int DaProtocolCheck(int handle, const char* start = nullptr);

enum class Greeting {
  kNegotiated,
  kPlain,  ///< Sound too: this media agent does not negotiate.

  // These have been reported.
  kUnreachable,  ///< No connection, or no first message.
  kBroken,       ///< No messages for the handle, or a geometry that cannot be read.

  // These have not.
  kAborted,
  kNotAgreed,
};

/// Connects to the media agent of the DacmnContext, negotiates, and reads its geometry, which the
/// caller has yet to check. `handle` is the caller's to close, whatever the result. Reports go in
/// the name of `routine`; that of a connection that cannot take the dynamic buffers in the name of
/// `switch_routine`, if one is given.
Greeting GreetMediaAgent(int& handle, DaShmLayout& layout, const char* routine,
                         const char* switch_routine = nullptr);

}  // namespace zr4
