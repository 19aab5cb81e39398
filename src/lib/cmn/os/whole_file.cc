#include "lib/cmn/os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/file.h"
#include "lib/cmn/os/os_trace.h"

namespace zr4 {
namespace {

constexpr std::size_t kLargestLoad = UINT32_MAX;
constexpr mode_t kSavedPermissions = 0644;
constexpr std::size_t kCopyPiece = 4096;

/// Marks errno as the cause of a file that could not be loaded or saved, and gives -1.
int FailFileAccess(Where where = {}) {
  ErhFail(err::kSystem, errno, ErhLevel::kCritical, where);
  ErhPromoteErrorM(err::kFileAccess, where);
  return -1;
}

/// The whole of an open file, or null with errno set.
OwnedText Load(const char* caller, const char* path, int fd, std::size_t size) {
  if (size > kLargestLoad) {
    errno = EFBIG;
    return nullptr;
  }
  OwnedText content = AllocateText(size);
  if (!content) return nullptr;

  const ssize_t count = read(fd, content.get(), size);
  if (std::cmp_equal(count, size)) return content;
  if (count < 0) {
    TraceFailure("%s: read() failed, errcode=%d [file=%s]", caller, errno, path);
  } else {
    errno = EIO;
    TraceFailure(
        "%s: read() cannot read file [file=%s]\n   Size mismatch: statSize=%lu, readSize=%lu",
        caller, path, size, count);
  }
  return nullptr;
}

/// 0, or -1 with errno set.
int Save(const char* caller, const char* path, int fd, std::string_view content) {
  const ssize_t count = write(fd, content.data(), content.size());
  if (std::cmp_equal(count, content.size())) return 0;
  if (count < 0) {
    return TraceFailure("%s: write() failed, errcode=%d [file=%s]", caller, errno, path);
  }
  errno = ENOSPC;
  return TraceFailure(
      "%s: write() cannot write file [file=%s]\n   Size mismatch: size=%lu, writeSize=%lu", caller,
      path, content.size(), count);
}

int Close(const char* caller, const char* path, Descriptor& file) {
  if (file.Close() == 0) return 0;
  return TraceFailure("%s: close() failed, errcode=%d [file=%s]", caller, errno, path);
}

// The steps of ZR4_CopyFile give its results and leave the cause in errno.

/// Whether both statuses are of one file.
bool IsSameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

using StatCall = int (*)(const char*, struct stat*);

/// Whether both paths name one file, each as seen by stat or by lstat.
bool IsSameFile(const char* source, StatCall source_status, const char* target,
                StatCall target_status) {
  struct stat from = {};
  struct stat to = {};
  return source_status(source, &from) == 0 && target_status(target, &to) == 0 &&
         IsSameFile(from, to);
}

/// Whether replacing the target would destroy the source.
bool WouldDestroySource(const char* source, const char* target, bool as_link) {
  if (!as_link) return IsSameFile(source, stat, target, stat);
  return IsSameFile(source, stat, target, lstat) || IsSameFile(source, lstat, target, lstat);
}

/// Makes an old target ready for the copy: it takes the source's bits and is emptied. Another
/// user's file that we may write but whose bits only its owner may change keeps those bits.
int TakeOver(int to, const struct stat& status, mode_t permissions) {
  if ((status.st_mode & ALLPERMS) != permissions && fchmod(to, permissions) != 0 &&
      (errno != EPERM || status.st_uid == geteuid())) {
    return -1;
  }
  return ftruncate(to, 0);
}

/// The target is changed only once the source has given its first piece: a source that opens but
/// cannot be read, such as a directory, leaves the target as it was.
int CopyBytes(int from, int to, const struct stat& target, mode_t permissions) {
  std::array<std::byte, kCopyPiece> piece;
  for (bool first = true;; first = false) {
    const ssize_t count = ZR4_ReadFile(from, piece);
    if (count < 0) return -1;
    if (first && TakeOver(to, target, permissions) != 0) return -1;
    if (count == 0) return 0;
    const ssize_t written = ZR4_WriteFile(to, std::span(piece).first(count));
    if (written == count) continue;
    if (written >= 0) errno = ENOSPC;
    return -1;
  }
}

/// A link at the target is refused: the file it leads to is not ours to overwrite. So is a named
/// pipe or a device, which would swallow the copy, hold it up for ever or become the process's
/// terminal; one that stands there to be replaced is not even opened, and the open waits for
/// nothing, since a regular file takes no notice of O_NONBLOCK. A file that the call makes gets
/// the bits given; an old one is opened as it is, its status left in `status`.
Descriptor OpenTarget(const char* target, bool replace, mode_t permissions, struct stat& status) {
  if (replace && lstat(target, &status) == 0 && !S_ISREG(status.st_mode)) {
    errno = S_ISLNK(status.st_mode) ? ELOOP : EINVAL;
    return Descriptor();
  }

  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (replace ? 0 : O_EXCL);
  Descriptor to(OpenExactly(target, flags, permissions));
  if (!to || fstat(to.get(), &status) != 0) return Descriptor();
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return Descriptor();
  }
  return to;
}

int MakeCopy(const char* source, const char* target, unsigned flags) {
  const Descriptor from(ZR4_OpenFile(source, FileAccess::kRead, OpenMode::kExisting));
  struct stat status = {};
  if (!from || fstat(from.get(), &status) != 0) return -1;

  const mode_t permissions = status.st_mode & ACCESSPERMS;
  struct stat old = {};
  Descriptor to(OpenTarget(target, (flags & kCopyReplace) != 0, permissions, old));
  if (!to) return -1;
  // A second name of the source may have taken the target's place since the paths were compared.
  if (IsSameFile(status, old)) {
    errno = EINVAL;
    return -1;
  }
  if (CopyBytes(from.get(), to.get(), old, permissions) != 0) return -1;

  const bool owned = !(flags & kCopyOwner) || fchown(to.get(), status.st_uid, status.st_gid) == 0;
  if (ZR4_CloseFile(to.release()) != 0) return -1;
  return owned ? 0 : kCopiedWithoutOwner;
}

int MakeLink(const char* source, const char* target, unsigned flags) {
  if (symlink(source, target) != 0) return -1;
  if (!(flags & kCopyOwner)) return 0;
  struct stat status = {};
  const bool owned =
      stat(source, &status) == 0 && lchown(target, status.st_uid, status.st_gid) == 0;
  return owned ? 0 : kCopiedWithoutOwner;
}

}  // namespace

OwnedText CmnGetFile(const char* path, std::size_t* size) {
  DbgTrace(dbg::kWholeFile, "%s: Loading from pathname: %s!\n", __func__, path);
  Descriptor file(open(path, O_RDONLY | O_CLOEXEC));
  if (!file) {
    if (errno != ENOENT) {
      TraceFailure("%s: open() failed, errcode=%d [file=%s]", __func__, errno, path);
    }
    ErhFail(err::kFileAccess, errno, ErhLevel::kWarning);
    return nullptr;
  }

  struct stat status = {};
  if (fstat(file.get(), &status) != 0) {
    TraceFailure("%s: fstat() failed, errcode=%d [file=%s]", __func__, errno, path);
    FailFileAccess({__FILE__, __LINE__, "CmnGetAsciiFile"});
    return nullptr;
  }

  OwnedText content = Load(__func__, path, file.get(), status.st_size);
  if (!content) {
    FailFileAccess();
    return nullptr;
  }
  if (size != nullptr) *size = status.st_size;
  Close(__func__, path, file);
  return content;
}

int CmnPutFile(const char* path, std::string_view content) {
  DbgTrace(dbg::kWholeFile, "%s: Saving to pathname: %s!\n", __func__, path);
  // Through a link at the path we would overwrite whatever file it leads to.
  Descriptor file(
      open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kSavedPermissions));
  if (!file) {
    TraceFailure("%s: open() failed, errcode=%d [file=%s]", __func__, errno, path);
    return ErhFail(err::kFileAccess, errno, ErhLevel::kWarning);
  }

  // A network file system may tell of a full disk only at the close.
  if (Save(__func__, path, file.get(), content) != 0 || Close(__func__, path, file) != 0) {
    return FailFileAccess();
  }
  return 0;
}

int ZR4_CopyFile(const char* source, const char* target, unsigned flags) {
  const TracedCall traced("in:%s out:%s flags:0x%x", source, target, flags);
  const bool as_link = flags & kCopyAsLink;
  if (flags & kCopyReplace) {
    if (WouldDestroySource(source, target, as_link)) return ErhFail(err::kSystem, EINVAL);
    if (as_link && ZR4_DeleteFile(target) != 0 && errno != ENOENT) {
      return ErhFail(err::kSystem, errno, ErhLevel::kWarning);
    }
  }

  const int result = as_link ? MakeLink(source, target, flags) : MakeCopy(source, target, flags);
  if (result != 0) ErhFail(err::kSystem, errno);
  return result;
}

}  // namespace zr4
