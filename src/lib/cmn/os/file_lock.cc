#include "lib/cmn/os/file_lock.h"

#include <fcntl.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/os_trace.h"

namespace zr4 {
namespace {

bool IsConflict(int sys_errno) { return sys_errno == EAGAIN || sys_errno == EACCES; }

}  // namespace

int ZR4_LockUnlockFile(LockAction action, int fd) {
  constexpr std::int64_t kToTheEnd = 0;
  return ZR4_LockUnlockRecord(fd, action, 0, kToTheEnd);
}

int ZR4_LockUnlockRecord(int fd, LockAction action, std::int64_t start, std::int64_t length) {
  struct flock range = {.l_whence = SEEK_SET, .l_start = start, .l_len = length};
  range.l_type = action == LockAction::kLock ? F_WRLCK : F_UNLCK;
  if (fcntl(fd, F_SETLK, &range) == 0) return 0;
  if (IsConflict(errno)) return kRecordHeldByAnother;
  return TraceFailure("ZR4_LockUnlockFile: fcntl() failed, errcode=%d", errno);
}

int ZR4_LockFile(int fd, int command, std::int64_t offset, std::int64_t length) {
  if (offset < kLockAtCurrentPosition) return ErhFail(err::kSystem, EINVAL, ErhLevel::kMajor);
  if (offset != kLockAtCurrentPosition && lseek(fd, offset, SEEK_SET) < 0) {
    return ErhFail(err::kSystem, errno, ErhLevel::kMajor);
  }
  if (lockf(fd, command, length) == 0) return 0;
  return IsConflict(errno) ? kLockHeldByAnother : ErhFail(err::kSystem, errno, ErhLevel::kMajor);
}

}  // namespace zr4
