// The trace of a session.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// Starts the trace that the session manager asks for, unless one is being written already.
void ZR4_RestartDebugging(BarContext* context, const char* session, const char* ranges,
                          const char* select);

/// Trace the fields of a closed message, or of the one that the object has received.
/// A message that holds a key or a password is left out.
void ZR4_DumpMessage(const char* text);
void ZR4_DumpMessageL(const StrMsg& message);

}  // namespace zr4
