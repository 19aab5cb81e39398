#include "lib/cmn/diag/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/os/file.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {

namespace {

/// How often a name that somebody gives again as soon as it is taken away is tried.
constexpr int kMakeAttempts = 4;

/// Mixes a number into a fingerprint, so that every bit of each counts in all of its bits.
constexpr std::uint64_t Mixed(std::uint64_t fingerprint, std::uint64_t number) {
  std::uint64_t mixed = (fingerprint ^ number) + 0x9E3779B97F4A7C15ULL;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
  return mixed ^ (mixed >> 31);
}

/// What tells a file or a folder from every other for the life of the process, in one number: its
/// device and inode, and its time of birth where the file system keeps one, since an inode number
/// is given to the next file at once when its file goes. Null when it cannot be looked at.
std::optional<std::uint64_t> IdentityOf(int fd) {
  struct statx status = {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status) != 0) {
    return std::nullopt;
  }
  std::uint64_t identity =
      Mixed(makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino);
  if ((status.stx_mask & STATX_BTIME) != 0) {
    identity = Mixed(Mixed(identity, static_cast<std::uint64_t>(status.stx_btime.tv_sec)),
                     status.stx_btime.tv_nsec);
  }
  return identity;
}

/// A file as made anew: itself, and the folder and the name that it was made under, since another
/// of ours, moved onto this name by somebody who may, is not the file that this name was given.
/// Never 0, which marks a free place in the table.
std::optional<std::uint64_t> FingerprintOf(int fd, int folder, std::string_view name) {
  const std::optional<std::uint64_t> file = IdentityOf(fd);
  const std::optional<std::uint64_t> place = IdentityOf(folder);
  if (!file || !place) return std::nullopt;
  const std::uint64_t fingerprint =
      Mixed(Mixed(*file, *place), std::hash<std::string_view>{}(name));
  return fingerprint != 0 ? fingerprint : 1;
}

/// The files made anew lately, for the life of the process, the oldest giving way. A process runs
/// one stream at a time, and each stream makes few; a file forgotten is only made anew once more.
/// Each is one number, so that a look from another thread sees it whole or not at all.
constexpr std::size_t kRememberedFiles = 16;
constinit std::array<std::atomic<std::uint64_t>, kRememberedFiles> made_anew;
constinit std::atomic<std::size_t> next_made_anew;

void RememberMadeAnew(int fd, int folder, std::string_view name) {
  if (const std::optional<std::uint64_t> made = FingerprintOf(fd, folder, name)) {
    made_anew[next_made_anew++ % kRememberedFiles] = *made;
  }
}

bool WasMadeAnew(int fd, int folder, std::string_view name) {
  const std::optional<std::uint64_t> opened = FingerprintOf(fd, folder, name);
  return opened && std::ranges::any_of(made_anew, [&](const std::atomic<std::uint64_t>& made) {
           return made.load() == *opened;
         });
}

/// A hard link made by somebody else would let us truncate or fill the file it names.
bool IsOurAlone(const struct stat& status) {
  return status.st_nlink == 1 && status.st_uid == geteuid();
}

/// Why a file may not be written, as an errno, or 0.
int RefusalOf(const struct stat& status, FileSharing sharing) {
  if (S_ISLNK(status.st_mode)) return ELOOP;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return EPERM;
  return sharing == FileSharing::kOwnOnly && !IsOurAlone(status) ? EPERM : 0;
}

/// The folder that holds the path's last name, opened only to be looked at and named in the calls
/// that follow: the folder looked at is the folder used, whatever happens to the path meanwhile.
Descriptor OpenFolderOf(const char* path) {
  const std::string_view whole = path;
  const std::size_t slash = whole.rfind('/');
  if (slash == std::string_view::npos) {
    return Descriptor(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  if (slash > PathText::kCapacity) {
    errno = ENAMETOOLONG;
    return Descriptor();
  }
  const PathText folder(whole.substr(0, std::max<std::size_t>(slash, 1)));
  return Descriptor(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

/// Whether others than its owner may take away a name in the folder that leads to a file of ours:
/// all who can write a folder that is not sticky.
bool OthersThanItsOwnerMay(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0;
}

/// Whether somebody besides us and root may take away a name in the folder that leads to a file of
/// ours: its owner may, and so may all who can write a folder that is not sticky.
bool OthersMayTakeNamesAway(int folder) {
  struct stat status = {};
  if (fstat(folder, &status) != 0) return true;
  if (status.st_uid != geteuid() && status.st_uid != 0) return true;
  return OthersThanItsOwnerMay(status);
}

/// Whether a name that we could not take away may still be opened where it stands: a mount point,
/// which nobody can take away, or a name in a folder where only its owner can, whom we trust as
/// the administrator who prepared the file. The cause stays in errno.
bool MayStandWhereItIs(int folder) {
  const KeptErrno kept;
  if (errno == EBUSY) return true;
  if (errno != EACCES && errno != EPERM) return false;
  struct stat status = {};
  return fstat(folder, &status) == 0 && !OthersThanItsOwnerMay(status);
}

/// The status of what has the name in the folder, be it a link.
int StatusAt(int folder, const char* name, struct stat& status) {
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW);
}

/// Why what has the name may not be opened as ours alone, or 0; nothing there is no reason.
int RefusalAt(int folder, const char* name) {
  struct stat named = {};
  if (StatusAt(folder, name, named) != 0) return errno == ENOENT ? 0 : errno;
  return RefusalOf(named, FileSharing::kOwnOnly);
}

/// Why what has the name may not be taken away for a file made anew, or 0: only a regular file of
/// ours goes, however many names it has.
int RefusalToReplace(int folder, const char* name) {
  struct stat named = {};
  if (StatusAt(folder, name, named) != 0) return errno == ENOENT ? 0 : errno;
  if (const int refusal = RefusalOf(named, FileSharing::kShared); refusal != 0) return refusal;
  return named.st_uid == geteuid() ? 0 : EPERM;
}

/// Whether the name leads to the open file, and no other name does.
bool IsItsOneName(const struct stat& opened, int folder, const char* name) {
  struct stat named = {};
  return StatusAt(folder, name, named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino && named.st_nlink == 1;
}

/// Why an open file may not be written, or 0. A file of ours alone must be the one that the name
/// leads to, and have no other name; that shows in the link count of the name's own status, since a
/// name given since the open has been counted before it could be seen.
///
/// A name that is being taken away, though, still leads to its file for a moment after the count
/// has dropped. Renaming the name onto itself changes nothing, but waits for whoever is taking a
/// name away in the folder; so a second look sees that name gone, or given anew and counted.
int RefusalOfOpened(int fd, int folder, const char* name, FileSharing sharing) {
  struct stat opened = {};
  if (fstat(fd, &opened) != 0) return errno;
  if (const int refusal = RefusalOf(opened, sharing); refusal != 0) return refusal;
  if (sharing == FileSharing::kShared) return 0;

  if (!IsItsOneName(opened, folder, name)) return EPERM;
  renameat(folder, name, folder, name);
  return IsItsOneName(opened, folder, name) ? 0 : EPERM;
}

Descriptor OpenAt(int folder, const char* name, int flags, mode_t permissions, NewFileBits bits) {
  // Without O_NONBLOCK, opening a pipe would wait for a reader.
  flags |= O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  return Descriptor(bits == NewFileBits::kExactly ? OpenExactlyAt(folder, name, flags, permissions)
                                                  : openat(folder, name, flags, permissions));
}

/// Opens the file that has the name, and empties it for O_TRUNC once it has passed.
Descriptor OpenWhereItStands(int folder, const char* name, int flags, mode_t permissions,
                             FileSharing sharing, NewFileBits bits) {
  if (sharing == FileSharing::kOwnOnly) {
    if (const int refusal = RefusalAt(folder, name); refusal != 0) {
      errno = refusal;
      return Descriptor();
    }
  }
  Descriptor fd = OpenAt(folder, name, flags & ~O_TRUNC, permissions, bits);
  if (!fd) return fd;
  if (const int refusal = RefusalOfOpened(fd.get(), folder, name, sharing); refusal != 0) {
    errno = refusal;
    return Descriptor();
  }
  if ((flags & O_TRUNC) != 0 && ftruncate(fd.get(), 0) != 0) return Descriptor();
  return fd;
}

/// Where others may take a name away again, no look at the name can tell whether a second name
/// led to another file of ours at the open. There, though, anybody may remove our file as well: so
/// the name goes, and the file is made anew, ours alone as it is made. A folder that we may not
/// write, and only its owner may, leaves only the open where the file stands, as an administrator
/// prepared it; where others may write it, though we may not, nothing of ours is opened at all.
Descriptor MakeAnew(int folder, const char* name, int flags, mode_t permissions, NewFileBits bits) {
  for (int attempt = 1;; ++attempt) {
    if (const int refusal = RefusalToReplace(folder, name); refusal != 0) {
      errno = refusal;
      return Descriptor();
    }
    if (unlinkat(folder, name, 0) != 0) {
      if (MayStandWhereItIs(folder)) {
        return OpenWhereItStands(folder, name, flags, permissions, FileSharing::kOwnOnly, bits);
      }
      if (errno != ENOENT) return Descriptor();
    }

    Descriptor fd = OpenAt(folder, name, (flags & ~O_TRUNC) | O_EXCL, permissions, bits);
    // Only a file that grows from stream to stream is kept; one that is emptied never needs to be.
    if (fd && (flags & O_TRUNC) == 0) RememberMadeAnew(fd.get(), folder, name);
    if (fd || errno != EEXIST || attempt == kMakeAttempts) return fd;
  }
}

/// A file that this process made anew is kept and written where it stands, as long as the name
/// leads to it and it has no other, so that each stream's trace follows the one before. What has
/// the name is looked at before the open, which thus never meets a device or a pipe.
Descriptor KeepMadeAnew(int folder, const char* name, int flags, mode_t permissions,
                        NewFileBits bits) {
  struct stat named = {};
  if (StatusAt(folder, name, named) != 0 || RefusalOf(named, FileSharing::kOwnOnly) != 0) {
    return Descriptor();
  }
  Descriptor fd = OpenAt(folder, name, flags & ~O_CREAT, permissions, bits);
  if (!fd || !WasMadeAnew(fd.get(), folder, name) ||
      RefusalOfOpened(fd.get(), folder, name, FileSharing::kOwnOnly) != 0) {
    return Descriptor();
  }
  return fd;
}

std::FILE* WriterOver(Descriptor fd) {
  std::FILE* file = fd ? fdopen(fd.get(), "w") : nullptr;
  if (file != nullptr) fd.release();
  return file;
}

}  // namespace

Descriptor OpenInPlace(const char* path, int flags, mode_t permissions, FileSharing sharing,
                       NewFileBits bits) {
  if (sharing == FileSharing::kShared) {
    return OpenWhereItStands(AT_FDCWD, path, flags, permissions, sharing, bits);
  }
  const Descriptor folder = OpenFolderOf(path);
  if (!folder) return Descriptor();
  const char* name = PathGetLeaf(path);
  if (*name == '\0') {
    errno = EISDIR;
    return Descriptor();
  }
  const bool makes_anew = (flags & (O_CREAT | O_EXCL)) == O_CREAT;
  if (makes_anew && OthersMayTakeNamesAway(folder.get())) {
    if ((flags & O_TRUNC) == 0) {
      if (Descriptor kept = KeepMadeAnew(folder.get(), name, flags, permissions, bits)) return kept;
    }
    return MakeAnew(folder.get(), name, flags, permissions, bits);
  }
  return OpenWhereItStands(folder.get(), name, flags, permissions, sharing, bits);
}

std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing) {
  return WriterOver(OpenInPlace(path, O_WRONLY | flags, DEFFILEMODE, sharing));
}

bool IsIrregularFile(const char* path) {
  const KeptErrno kept;
  struct stat status = {};
  return lstat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace zr4
