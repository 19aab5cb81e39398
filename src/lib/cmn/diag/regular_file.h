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

/// Opens the regular file at the path, with the open(2) flags given: the access, and O_CREAT with
/// `permissions`, O_EXCL, O_APPEND or O_TRUNC. Never through a link, never a terminal, and nothing
/// waits for a named pipe. The descriptor is not inherited by the programs that the process starts.
/// A failure leaves the reason in errno.
///
/// A kOwnOnly file must be a regular file of this user's, without a second name. What has the
/// path's name is not even opened unless it is such a file: errno is then ELOOP for a link, EISDIR
/// for a directory and EPERM for anything else, EPERM too for a file that was not ours alone at the
/// open.
///
/// Where the folder lets nobody else take away a name that leads to a file of ours (its owner is
/// this user or root, and others may not write it, or it is sticky), the file is opened where it
/// stands, and must still have the path as its one name once it is open; only then is it emptied
/// for O_TRUNC. A second name given before the open and taken away after it leaves the path without
/// the file; a name given after the check leads to a file that was ours alone at that moment. The
/// file keeps its inode, owner and permission bits, and the folder need not be writable.
///
/// In any other folder, somebody may give a second name to another file of ours and take it away
/// again between any two looks; but there anybody may remove our file as well. So with O_CREAT and
/// without O_EXCL, the name is taken away (be it one of more names of a file of ours) and the file
/// is made anew, ours alone from the start; it gets its bits as a new file does. Without O_TRUNC,
/// a file that this process made so before is kept and written where it stands, as long as the
/// name leads to it alone: an appending trace goes on from stream to stream. Anything else is made
/// anew, empty even without O_TRUNC.
///
/// Where we may not take the name away, the file is opened where it stands only if nobody but the
/// folder's owner, trusted as the administrator who prepared the file, could take it away either:
/// the name is a mount point, or others may not write the folder, or it is sticky. Where others
/// may write the folder but we may not, nothing is opened, and errno says why the name could not
/// be taken away.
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
