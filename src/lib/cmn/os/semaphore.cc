#include "lib/cmn/os/semaphore.h"

#include <dlfcn.h>
#include <sys/sem.h>

#include <optional>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/process/pause.h"

namespace zr4 {
namespace {

using std::chrono::milliseconds;
using TimedOperation = decltype(&semtimedop);

/// The two sides of a handshake run as different users.
constexpr int kOpenToAll = 0777;
constexpr milliseconds kPollPeriod{100};

constinit unsigned process_flags = 0;

int OsCallFailed(Where where = {}) {
  const int cause = errno;
  if (DbgWants(dbg::kSemaphore)) {
    DbgTrace(dbg::kSemaphore, "[%s] Last OS call failed with %d (%s)", where.function, cause,
             ErhSysErrnoToText(cause));
  }
  return -1;
}

/// The set with this name, or -1 with errno set.
int GetSet(const char* path, int id, int flags) {
  const key_t key = path != nullptr ? ftok(path, id + 1) : IPC_PRIVATE;
  return key == -1 ? -1 : semget(key, 1, flags);
}

sembuf Change(int units) {
  const short flags = process_flags & kSemNoUndo ? 0 : SEM_UNDO;
  return {.sem_num = 0, .sem_op = static_cast<short>(units), .sem_flg = flags};
}

constinit std::optional<TimedOperation> found;

/// Null where the C library has none.
TimedOperation FindTimedOperation() {
  if (!found) {
    void* program = dlopen(nullptr, RTLD_NOW);
    void* symbol = program != nullptr ? dlsym(program, "semtimedop") : nullptr;
    found = reinterpret_cast<TimedOperation>(symbol);
  }
  return *found;
}

// The three ways to wait. Each gives 0, or -1 with errno, which is EAGAIN when the time ran out.

int TakeWheneverFree(int set, sembuf take) {
  while (semop(set, &take, 1) != 0) {
    if (errno != EINTR) return -1;
  }
  return 0;
}

int TakeWithin(TimedOperation operation, int set, sembuf take, milliseconds timeout) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec limit = {seconds.count(), std::chrono::nanoseconds(timeout - seconds).count()};
  return operation(set, &take, 1, &limit);
}

int TakeByPolling(int set, sembuf take, milliseconds timeout) {
  take.sem_flg |= IPC_NOWAIT;
  for (milliseconds left = timeout; semop(set, &take, 1) != 0; left -= kPollPeriod) {
    if (errno == EINTR) errno = EAGAIN;
    if (errno != EAGAIN || left < kPollPeriod) return -1;
    CmnSleep(kPollPeriod.count());
  }
  return 0;
}

}  // namespace

void CmnSemForgetTimedOperation() { found.reset(); }

int CmnSemCreate(const char* path, int id, int value, unsigned flags) {
  const int set = GetSet(path, id, IPC_CREAT | kOpenToAll | (flags & kSemExclusive ? IPC_EXCL : 0));
  if (set == -1) return OsCallFailed();

  // Laid out as the union semun, which the system leaves to its callers to declare.
  const union {
    int val;
    void* pointer;
  } argument = {.val = value};
  return semctl(set, 0, SETVAL, argument) == 0 ? set : OsCallFailed();
}

int CmnSemOpen(const char* path, int id) {
  if (path == nullptr) return -1;
  const int set = GetSet(path, id, 0);
  return set != -1 ? set : OsCallFailed();
}

int CmnSemDelete(int set) { return semctl(set, 0, IPC_RMID) == 0 ? 0 : OsCallFailed(); }

bool CmnSemIsValid(int set) { return set != kNoSemaphore; }

int CmnSemWait(int set, int count, milliseconds timeout) {
  const sembuf take = Change(-count);
  const TimedOperation timed = FindTimedOperation();
  if (timeout == kWaitForever) return TakeWheneverFree(set, take);

  const int result =
      timed != nullptr ? TakeWithin(timed, set, take, timeout) : TakeByPolling(set, take, timeout);
  if (result == 0) return 0;
  return errno == EAGAIN ? kSemTimedOut : OsCallFailed();
}

int CmnSemRelease(int set, int count) {
  if (count == 0) return 0;
  sembuf give = Change(count);
  return semop(set, &give, 1) == 0 ? 0 : OsCallFailed();
}

unsigned CmnSemFlags(unsigned flags, bool query) {
  return query ? process_flags : std::exchange(process_flags, flags);
}

int CmnMutexCreate(const char* path, int id) { return CmnSemCreate(path, id, 1, kSemExclusive); }

int CmnMutexOpen(const char* path, int id) { return CmnSemOpen(path, id); }

int CmnMutexAttach(const char* path, int id) {
  const int created = CmnMutexCreate(path, id);
  return CmnMutexIsValid(created) ? created : CmnMutexOpen(path, id);
}

int CmnMutexWait(int mutex, milliseconds timeout) { return CmnSemWait(mutex, 1, timeout); }

int CmnMutexRelease(int mutex) { return CmnSemRelease(mutex, 1); }

bool CmnMutexIsValid(int mutex) { return CmnSemIsValid(mutex); }

int CmnMutexDelete(int /*mutex*/) { return 0; }

}  // namespace zr4
