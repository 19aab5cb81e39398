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

/// The permission bits of a file that the open makes.
enum class NewFileBits {
  kLessUmask,  ///< Those given, less the umask, as open(2) gives them.
  kExactly,    ///< Those given, whatever the umask.
};

/// Opens the regular file at the path where it stands, with the open(2) flags given: the access,
/// and O_CREAT with `permissions`, O_EXCL, O_APPEND or O_TRUNC. Never through a link, never a
/// terminal, and nothing waits for a named pipe. A failure leaves the reason in errno.
///
/// A kOwnOnly file must be a regular file of this user's, without a second name, and still have the
/// path as its one name once it is open; only then is it emptied for O_TRUNC. What stands at the
/// path is not even opened unless it is such a file: errno is then ELOOP for a link, EISDIR for a
/// directory and EPERM for anything else, EPERM too for a file that was not ours alone at the open.
/// A second name given before the open and taken away after it leaves the path without the file; a
/// name given after the check leads to a file that was ours alone at that moment. The file keeps
/// its inode, owner and permission bits, and the directory need not be writable.
///
/// A kShared file need only be a regular file once open. It is appended to, never emptied.
Descriptor OpenInPlace(const char* path, int flags, mode_t permissions, FileSharing sharing,
                       NewFileBits bits = NewFileBits::kLessUmask);

/// The same for a stream that writes, as the logs and the trace use it; a new file gets
/// DEFFILEMODE less the umask. Null on failure.
std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing = FileSharing::kShared);

/// Whether something other than a regular file has this name; for explaining a failure.
bool IsIrregularFile(const char* path);

}  // namespace zr4
