// The disk under the twin's log files, which fails as TWIN_FAULT says. The linker sends the
// program's system calls here.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" {
// With the linker's --wrap option, a call to read goes to __wrap_read, and __real_read is the C
// library's own function. The other names work the same way.
ssize_t __real_read(int fd, void* data, size_t size);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_fchown(int fd, uid_t owner, gid_t group);
}

namespace {

constexpr off_t kBadSpot = 100'000;
constexpr size_t kShortWrite = 1000;

/// Whether this is the fault asked for, and the descriptor is of the log directory or lies in it.
bool Strikes(const char* fault, int fd) {
  const char* wanted = std::getenv("TWIN_FAULT");
  if (wanted == nullptr || std::string(wanted) != fault) return false;
  std::error_code ignored;
  // The link gives the path behind a descriptor. For a socket or a pipe it is no path in the log
  // directory, and on an error it is empty, so the fault does not strike.
  const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
  return path.string().find("/NODE0000") != std::string::npos;
}

// Looks at the position before the transfer. A call that starts at 100'000 or below still goes
// through in full, even if it ends beyond.
bool IsPastBadSpot(int fd) { return lseek(fd, 0, SEEK_CUR) > kBadSpot; }

int Fail(int reason) {
  errno = reason;
  return -1;
}

// True on the first call and on every second one after it. Reads and writes share the state, so an
// interrupted call succeeds when it is simply repeated.
bool EveryOtherTime() {
  static bool now = false;
  return now = !now;
}

}  // namespace

extern "C" {

ssize_t __wrap_read(int fd, void* data, size_t size) {
  if (Strikes("read", fd) && IsPastBadSpot(fd)) return Fail(EIO);
  if (Strikes("stutter", fd) && EveryOtherTime()) return Fail(EINTR);
  return __real_read(fd, data, size);
}

ssize_t __wrap_write(int fd, const void* data, size_t size) {
  if (Strikes("write", fd) && IsPastBadSpot(fd)) return Fail(ENOSPC);
  if (!Strikes("stutter", fd)) return __real_write(fd, data, size);
  // A write that is let through takes at most 1000 bytes, so the caller has to go on with the
  // rest.
  return EveryOtherTime() ? Fail(EINTR) : __real_write(fd, data, std::min(size, kShortWrite));
}

int __wrap_fsync(int fd) {
  // The type of the descriptor tells the flush of a log from that of its directory, so that a test
  // can fail either one alone.
  struct stat status = {};
  fstat(fd, &status);
  const char* fault = S_ISDIR(status.st_mode) ? "flush-directory" : "flush";
  return Strikes(fault, fd) ? Fail(EIO) : __real_fsync(fd);
}

int __wrap_close(int fd) {
  // Asked before closing, as the descriptor has no path afterwards. The file is really closed even
  // when a failure is reported, so no descriptor is left open.
  const bool fails = Strikes("close", fd);
  const int result = __real_close(fd);
  return fails ? Fail(EDQUOT) : result;
}

int __wrap_fchown(int fd, uid_t owner, gid_t group) {
  return Strikes("chown", fd) ? Fail(EPERM) : __real_fchown(fd, owner, group);
}
}
