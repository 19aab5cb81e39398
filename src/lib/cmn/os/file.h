// The system's file calls. Each returns the call's result, leaves errno set and marks nothing;
// a failure that is not an everyday one goes to "debug.log".
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr4 {

enum class FileAccess { kRead = 0, kReadWrite = 1 };

enum class OpenMode {
  kExisting = 0,
  kCreateOrTruncate = 1,
  kCreateIfMissing = 2,
  kTruncateExisting = 3,
  kCreateNew = 4,  ///< Fails when the file exists.
};

/// The descriptor, or -1; it is not inherited by the programs that the process starts. A new file
/// gets exactly the nine permission bits given, whatever the umask; none stands for 0600. An
/// existing file keeps its own.
int ZR4_OpenFile(const char* path, FileAccess access, OpenMode mode, mode_t permissions = 0);

/// open(2) with O_CLOEXEC, except that a file that the call makes gets exactly the permission bits
/// given, whatever the umask; one that was there keeps its own. The umask itself is never touched,
/// for other threads of the process create files meanwhile. With O_CREAT, a link that leads nowhere
/// is not followed to make the file it names: that fails with ENOENT.
int OpenExactly(const char* path, int flags, mode_t permissions);
/// The same for a name in an open directory, as openat(2) takes it.
int OpenExactlyAt(int directory, const char* name, int flags, mode_t permissions);

/// Closing -1 succeeds.
int ZR4_CloseFile(int fd);

/// One system call each: fewer bytes than asked for may move.
ssize_t ZR4_ReadFile(int fd, std::span<std::byte> buffer);
ssize_t ZR4_WriteFile(int fd, std::span<const std::byte> bytes);

/// The new position, or -1.
std::int64_t ZR4_SeekFile64(int fd, std::int64_t offset, int whence);
/// The low 32 bits of the same.
std::uint32_t ZR4_SeekFile(int fd, std::int64_t offset, int whence);

int ZR4_DeleteFile(const char* path);
int ZR4_RenameFile(const char* path, const char* new_path);

/// "[2] No such file or directory", cut to fit. A buffer of up to 14 bytes is left untouched.
void ZR4_SysErrnoToString(int sys_errno, std::span<char> out);

}  // namespace zr4
