// System V semaphores, one to a set, named between processes by a path and a number. Failures
// give -1 and a trace; nothing is marked in the error record.
#pragma once

#include <chrono>

#include "lib/cmn/os/clock.h"

namespace zr4 {

inline constexpr int kNoSemaphore = -1;
inline constexpr int kSemTimedOut = -2;

/// A flag of CmnSemCreate: fail when the set exists.
inline constexpr unsigned kSemExclusive = 0x1;

/// The set, with its semaphore at `value`. A null path makes a private set.
int CmnSemCreate(const char* path, int id, int value, unsigned flags);
int CmnSemOpen(const char* path, int id);
int CmnSemDelete(int set);
bool CmnSemIsValid(int set);

/// Takes `count` units: 0, kSemTimedOut or -1. With kWaitForever no signal ends the wait.
int CmnSemWait(int set, int count, std::chrono::milliseconds timeout);

/// The C library's timed wait is looked for once; this has the next wait look for it again.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void CmnSemForgetTimedOperation();
int CmnSemRelease(int set, int count);

/// A flag of the process: the system does not reverse its waits and releases when it ends.
inline constexpr unsigned kSemNoUndo = 0x1;

/// Gives the process's flags, and replaces them unless this is a query.
unsigned CmnSemFlags(unsigned flags, bool query);

/// A mutex is a semaphore of one unit. Create wants a new one; Attach makes do with an old one.
int CmnMutexCreate(const char* path, int id);
int CmnMutexOpen(const char* path, int id);
int CmnMutexAttach(const char* path, int id);
int CmnMutexWait(int mutex, std::chrono::milliseconds timeout);
int CmnMutexRelease(int mutex);
bool CmnMutexIsValid(int mutex);
/// Always 0. The set stays in the system, since other processes may be using it.
int CmnMutexDelete(int mutex);

}  // namespace zr4
