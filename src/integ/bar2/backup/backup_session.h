// A backup is one session, with objects in it and items in those:
//
//   ZR4_StartBackup
//     ZR4_StartObjectBackupEx                          backup_object.h
//       ZR4_StartItemBackup                            backup_item.h
//         ZR4_WriteItemData, any number of times       write_data.h
//       ZR4_EndItemBackup
//     ZR4_EndObjectBackup
//   ZR4_EndBackup
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// Starts a session of the named backup specification, or reopens the one that the context knows.
int ZR4_StartBackup(BarContext* context, const char* bar_list);

/// Stops the session for good, or aborts it with a code other than 0. Also in order when the
/// session has been lost.
int ZR4_EndBackup(BarContext* context, int abort_code);

}  // namespace zr4
