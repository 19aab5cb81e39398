// The start and the end of a backup object, and with them of its data stream and its codecs.
#pragma once

#include <cstdint>
#include <span>

#include "integ/bar2/backup/object_options.h"
#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// The completion code of an object whose data may not have been stored.
inline constexpr int kObjectFailed = 2;

/// Asks the session manager for a media agent, for as long as it says to wait, and opens the stream
/// to it. Null options are the defaults. After a failure only ZR4_EndBackup is due. External
/// options or a tree that holds a double quote is a bad argument: it could not be read back.
int ZR4_StartObjectBackupEx(BarContext* context, int backup_type, const char* object_name,
                            std::span<const Text> trees, const BarObjectOptions* options);

/// The same with the options one by one, and the device filter from ZR4DEVICEFILTER.
int ZR4_StartObjectBackupFullName(BarContext* context, const char* object_name, int backup_type,
                                  const char* trees_text, const char* res_type, std::uint32_t flags,
                                  const char* map_lib_name, const char* map_shm_name);
/// The same with the name in parts, as ZR4_ObjectnameEx takes them.
int ZR4_StartObjectBackup(BarContext* context, int object_type, const char* host, const char* name,
                          int backup_type, const char* trees_text, const char* res_type,
                          std::uint32_t flags, const char* map_lib_name, const char* map_shm_name);

/// Ends the object, as aborted if the code is not 0, and reopens the session for the next one.
/// Gives 0 only when the media agent has every block, the session manager has confirmed it, and the
/// session is open again.
int ZR4_EndObjectBackup(BarContext* context, int completion_code);

}  // namespace zr4
