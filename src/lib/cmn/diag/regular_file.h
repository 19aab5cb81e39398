// Opening logs, traces and the other files that we write where anybody may put a link or a pipe in
// their place at any moment, as in "/tmp". What counts is what was opened and not what a test saw
// before.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "lib/cmn/base/scoped.h"

namespace zr4 {

/// Who else may have a hand in a file that we write.
enum class FileSharing {
  kShared,   ///< A log that every process of the suite appends to, whoever made it.
  kOwnOnly,  ///< Ours alone: no other owner, and no second name that another may have given it.
};

/// Opens for writing with further open(2) flags, never through a link and never anything but a
/// regular file. With O_TRUNC the file is made anew, as by CreateAnew. Null with errno on failure.
std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing = FileSharing::kShared);

/// Puts a new, empty file in the place of the one at the path, with that one's permission bits, or
/// creates it with `permissions`, less the umask. The further open(2) flags give the access.
///
/// A file is never emptied where it stands: another name of it, given before the open and taken
/// away after it, would not show, and we would empty a file that is not ours. Only a file created
/// here is opened, so nothing that anybody does at the path meanwhile leads to another. The name
/// is removed and made again, which needs write access to the directory.
///
/// What stands at the path is left as it is unless it is a regular file, ours alone for kOwnOnly;
/// errno is then ELOOP for a link, EISDIR for a directory and EPERM for anything else.
Descriptor CreateAnew(const char* path, int flags, mode_t permissions, FileSharing sharing);

/// Whether something other than a regular file has this name; for explaining a failure.
bool IsIrregularFile(const char* path);

}  // namespace zr4
