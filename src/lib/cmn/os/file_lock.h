// Advisory locks on open files, between processes.
#pragma once

#include <cstdint>

namespace zr4 {

enum class LockAction { kLock = 0, kUnlock = 1 };

inline constexpr int kRecordHeldByAnother = -100;

/// A write lock on the whole file, or on a range of it. Never waits. 0, kRecordHeldByAnother or -1.
int ZR4_LockUnlockFile(LockAction action, int fd);
int ZR4_LockUnlockRecord(int fd, LockAction action, std::int64_t start, std::int64_t length);

inline constexpr std::int64_t kLockAtCurrentPosition = -1;
inline constexpr int kLockHeldByAnother = -2;

/// Moves the file position to `offset` and applies a command of lockf(3) from there.
/// 0, kLockHeldByAnother, or -1 with the error marked.
int ZR4_LockFile(int fd, int command, std::int64_t offset, std::int64_t length);

}  // namespace zr4
