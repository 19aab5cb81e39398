// How an object begins and ends with the session manager, in a backup as in a restore.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/options/option_manager.h"
#include "lib/cmn/base/where.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// The calls that start and end a session of one kind.
struct SessionCalls {
  int (*start)(BarContext* context, const char* bar_list);
  int (*end)(BarContext* context, int abort_code);
};

/// Sends the MSG_BAROPT until the session manager answers with the object's options. Each time that
/// it says to wait, the request goes to a new session. 0, bar::kAborted, or a reported failure,
/// which is traced and reported in the name of the caller's call of the API.
int NegotiateObject(BarContext& context, const StrMsg& request, const SessionCalls& session,
                    ParsedOpts& options, Where caller);

/// Starts the object's clock and its trace, and keeps what the object needs of its options.
void AdoptOptions(BarContext& context, const ParsedOpts& options);

/// Aborts with a code other than 0, and else stops; the connection is closed either way.
void LeaveSession(BarContext& context, int abort_code);

/// After this, the next start is that of a new session.
void ForgetSession(BarContext& context);

}  // namespace zr4
