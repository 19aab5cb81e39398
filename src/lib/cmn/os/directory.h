// Making, entering and removing directories. 0 or -1; nothing is marked in the error record.
#pragma once

#include <sys/types.h>

namespace zr4 {

/// Whether the path leads to a directory. Keeps errno.
bool IsDirectory(const char* path);

/// Gives exactly these permissions, whatever the umask; none stands for 0755. A directory that
/// exists already is no failure.
int ZR4_CreateDirectory(const char* path, mode_t permissions);

int ZR4_ChangeDirectory(const char* path);

inline constexpr unsigned kDeleteContents = 0x1;

/// Never follows a link: where the path or an entry is one, the link goes and its target stays, be
/// it put there while the tree is removed. Stops at the first failure. Removing the contents holds
/// one descriptor for each level of the tree below the path.
int ZR4_DeleteDirectory(const char* path, unsigned flags);

}  // namespace zr4
