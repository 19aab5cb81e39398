// A restore is one session, in which objects are read item by item:
//
//   ZR4_StartRestore
//     ZR4_StartObjectRestoreEx                         restore_object.h
//       ZR4_StartItemRestoreEx, until it gives bar::kEndOfData
//         ZR4_ReadItemData, until it gives 0           read_data.h
//       ZR4_EndItemRestore                             restore_item.h
//     ZR4_EndObjectRestore
//   ZR4_EndRestore
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/session/connection.h"

namespace zr4 {

/// Starts a session, or reopens the one that the context knows.
int ZR4_StartRestoreEx(BarContext* context, const BarSessionParams& params);
int ZR4_StartRestore(BarContext* context, const char* bar_list);

/// Stops the session for good, or aborts it with a code other than 0. Also in order when the
/// session has been lost.
int ZR4_EndRestore(BarContext* context, int abort_code);

}  // namespace zr4
