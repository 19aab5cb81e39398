// The start and the end of the integration API.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// Makes the process's context, starts the runtime and the transport, and learns the caller's
/// rights from the cell server. A start that fails leaves nothing behind and `context` null; with
/// bar::kContextExists, `context` is the one that exists.
int ZR4_Init(const char* app_type, const char* app_name, const char* component, int reserved,
             BarContext*& context);

/// Releases the context and ends the services under it. Between a session's objects it refuses
/// with bar::kRefused and leaves all as it is; within an object it releases all the same, and gives
/// bar::kOutOfOrder.
int ZR4_Exit(BarContext* context);

/// Ends the open object, the session and the context, and gives the first failure among these.
/// Within an item it ends nothing.
int ZR4_End(BarContext* context, int completion_code);

/// Releases the context in whatever mode it is, and ends the services under it, as ZR4_Exit does
/// between sessions: a session manager still connected is sent an abort, the database session is
/// closed. For a caller that can no longer end what is open in order. Always 0.
int ZR4_AbortAndExit(BarContext* context);

}  // namespace zr4
