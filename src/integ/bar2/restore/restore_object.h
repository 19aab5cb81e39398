// The start and the end of a restore object, and with them of its data stream and its codecs.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// Asks the session manager for one version of an object, for as long as it says to wait, and opens
/// the stream from its media agent. The session id is that of the backup; the tree may be null.
/// After a failure only ZR4_EndRestore is due.
int ZR4_StartObjectRestoreEx(BarContext* context, const char* object_name, const char* session_id,
                             const char* tree, int version_id);

/// Ends the object, as aborted if the code is not 0, and reopens the session for the next one. The
/// result is that of the reopening.
int ZR4_EndObjectRestore(BarContext* context, int completion_code);

}  // namespace zr4
