// The messages between us and the session manager. Where the session options name a reconnect
// address, a connection that breaks is made anew within these calls.
#pragma once

#include <chrono>
#include <cstdint>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// 0, or bar::kFailed after a report.
int ZR4_SendMessage(BarContext* context, const StrMsg& message);

inline constexpr std::chrono::seconds kNoTimeLimit{-1};

/// Waits for a message, and tells the session manager our status meanwhile. Gives its code, with
/// `message` (null: the per-process one) ready for its fields; or bar::kTimedOut, bar::kNoContext
/// without a connection, or bar::kFailed after a report.
int ZR4_ReceiveMessageEx(BarContext* context, std::chrono::seconds limit, StrMsg* message);
int ZR4_ReceiveMessage(BarContext* context, StrMsg* message);

enum class StatusUpdate { kWhenDue = 0, kForced = 1 };

/// Counts the bytes as moved and sends MSG_BDASTATUS once in each period. Cheap in between.
/// Does nothing without a connection.
void ZR4_UpdateStatus(BarContext* context, std::int64_t bytes, StatusUpdate update);

/// These end the session manager's object and close the connection, if there is one.
void ZR4_Stop(BarContext* context);
void ZR4_SendAbort(BarContext* context, int abort_code);
/// Reports the abort first.
void ZR4_Abort(BarContext* context, int abort_code);
/// Reports and answers an MSG_ABORT, whose code is the next field of `message`.
void ZR4_OnAbortM(BarContext* context, StrMsg& message, Where where = {});

}  // namespace zr4
