/*
 * Opens, reads, writes, moves and removes files by system calls, tracing failures and returning
 * -1. ZR4_OpenFile turns access and mode into flags for OpenExactly, which leaves the work to
 * OpenExactlyAt.
 */
#include "lib/cmn/os/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/os/os_trace.h"

namespace zr4 {
namespace {

static_assert(sizeof(off_t) == sizeof(std::int64_t), "files may be larger than 4 GiB");

constexpr mode_t kDefaultPermissions = 0600;

/// How often a name that vanishes between making and opening it is tried again.
constexpr int kCreateAttempts = 4;

constexpr int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kExisting:
      return 0;
    case OpenMode::kCreateOrTruncate:
      return O_CREAT | O_TRUNC;
    case OpenMode::kCreateIfMissing:
      return O_CREAT;
    case OpenMode::kTruncateExisting:
      return O_TRUNC;
    case OpenMode::kCreateNew:
      // Leaves the switch for the return below, which refuses a file that exists.
      break;
  }
  return O_CREAT | O_EXCL;
}

}  // namespace

// Permissions apply only to a file made here; one that exists keeps its own. With O_CREAT |
// O_TRUNC on such a file, the first openat fails with EEXIST and the second opens and empties it.
int OpenExactlyAt(int directory, const char* name, int flags, mode_t permissions) {
  // A descriptor that a program started meanwhile by another thread inherited would stay open
  // there, and keep the file, after we have closed it.
  flags |= O_CLOEXEC;
  if ((flags & O_CREAT) == 0) return openat(directory, name, flags);
  // Only a file made under O_EXCL is surely this call's, and so its bits ours to set.
  for (int attempt = 1;; ++attempt) {
    Descriptor made(openat(directory, name, flags | O_EXCL, permissions));
    // The umask may have taken bits at the making, so they are set again. Until release, `made`
    // owns the descriptor and closes it if fchmod fails.
    if (made) return fchmod(made.get(), permissions) == 0 ? made.release() : -1;
    if (errno != EEXIST || (flags & O_EXCL) != 0) return -1;

    // A file taken away before it could be opened is made anew.
    const int existing = openat(directory, name, flags & ~O_CREAT);
    // A dangling link gives EEXIST to the first openat and ENOENT to this one on every turn; the
    // attempt limit ends that with -1.
    if (existing >= 0 || errno != ENOENT || attempt == kCreateAttempts) return existing;
  }
}

int OpenExactly(const char* path, int flags, mode_t permissions) {
  return OpenExactlyAt(AT_FDCWD, path, flags, permissions);
}

int ZR4_OpenFile(const char* path, FileAccess access, OpenMode mode, mode_t permissions) {
  const int flags = (access == FileAccess::kReadWrite ? O_RDWR : O_RDONLY) | OpenFlags(mode);
  // Set-id and sticky bits are dropped before the test for none, so 04000 ends up as 0600.
  permissions &= ACCESSPERMS;
  const int fd = OpenExactly(path, flags, permissions != 0 ? permissions : kDefaultPermissions);
  // A missing or already existing file is an answer for the caller, told by errno, and not traced.
  if (fd >= 0 || errno == ENOENT || errno == EEXIST) return fd;
  return TraceFailure("ZR4_OpenFile: open() failed, errcode=%d [file=%s]", errno, path);
}

int ZR4_CloseFile(int fd) {
  if (fd == -1 || close(fd) == 0) return 0;
  return TraceFailure("ZR4_CloseFile: close() failed, errcode=%d", errno);
}

ssize_t ZR4_ReadFile(int fd, std::span<std::byte> buffer) {
  const ssize_t count = read(fd, buffer.data(), buffer.size());
  return count >= 0 ? count : TraceFailure("ZR4_ReadFile: read() failed, errcode=%d", errno);
}

// May write less than asked; the caller must go on with the rest.
ssize_t ZR4_WriteFile(int fd, std::span<const std::byte> bytes) {
  const ssize_t count = write(fd, bytes.data(), bytes.size());
  return count >= 0 ? count : TraceFailure("ZR4_WriteFile: write() failed, errcode=%d", errno);
}

std::int64_t ZR4_SeekFile64(int fd, std::int64_t offset, int whence) {
  const off_t position = lseek(fd, offset, whence);
  return position >= 0 ? position : TraceFailure("ZR4_SeekFile: lseek() failed, errcode=%d", errno);
}

std::uint32_t ZR4_SeekFile(int fd, std::int64_t offset, int whence) {
  // Keeps the low 32 bits: position 4294967301 comes back as 5, and a failure as 4294967295.
  return static_cast<std::uint32_t>(ZR4_SeekFile64(fd, offset, whence));
}

// A missing file still gives -1, but without a trace. An empty directory is removed too.
int ZR4_DeleteFile(const char* path) {
  const int result = std::remove(path);
  if (result == 0 || errno == ENOENT) return result;
  return TraceFailure("ZR4_DeleteFile: remove() failed, errcode=%d [file=%s]", errno, path);
}

int ZR4_RenameFile(const char* path, const char* new_path) {
  if (std::rename(path, new_path) == 0) return 0;
  return TraceFailure("ZR4_RenameFile: rename() failed, errcode=%d [path=%s,new=%s]", errno, path,
                      new_path);
}

void ZR4_SysErrnoToString(int sys_errno, std::span<char> out) {
  // The longest number, -2147483648, takes 11 characters, and the brackets and blank 3 more. A
  // buffer without room beyond these 14 is left untouched.
  constexpr std::size_t kRoomForNumber = 14;
  if (out.size() <= kRoomForNumber) return;
  FormatInto(out.data(), out.size(), "[%d] %s", sys_errno, std::strerror(sys_errno));
}

}  // namespace zr4
