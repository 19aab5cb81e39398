#include "lib/ipc/shared_memory.h"

#include <sys/shm.h>
#include <unistd.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/clock.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

/// What we ask of a peer's segment.
constexpr int IPC_SHMEM_PERM = 0666;
/// Our own segments hold database pages, and only our own relay shares them.
constexpr int kCreationFlags = IPC_CREAT | IPC_EXCL | 0600;

constexpr int kLookupRetries = 100;
constexpr std::chrono::seconds kLookupPause{1};

constexpr std::uint32_t kKeyOrigin = 0x6A501994;
std::uint32_t SharedMemoryKey = kKeyOrigin;

/// The id of a new segment, whose key is then SharedMemoryKey; or -1 with errno.
int CreateUnderNextKey(std::size_t size) {
  int id = -1;
  do {
    id = shmget(static_cast<key_t>(++SharedMemoryKey), size, kCreationFlags);
  } while (id < 0 && errno == EEXIST && SharedMemoryKey != kKeyOrigin);
  return id;
}

/// The id of a peer's segment, or -1 with errno.
int AwaitSegment(key_t key, std::size_t size) {
  // Under this key the lookup would create a segment, which no peer could ever see.
  if (key == IPC_PRIVATE) {
    errno = EINVAL;
    return -1;
  }
  for (int retries = kLookupRetries;; --retries) {
    const int id = shmget(key, size, IPC_SHMEM_PERM);
    if (id >= 0 || errno != ENOENT || retries == 0) return id;
    ClockPause(kLookupPause);
  }
}

/// Whether the segment is the one that the provider holds, and no other that has come to lie under
/// its key: say after the provider has ended and its segment has gone with it.
bool HeldBy(int id, pid_t provider) {
  shmid_ds status = {};
  if (shmctl(id, IPC_STAT, &status) != 0) return false;
  if (status.shm_cpid == provider && status.shm_perm.cuid == geteuid()) return true;
  if (status.shm_lpid == provider) return true;
  DbgTrace(dbg::kUnexpected, "Segment %d was created by %d and last attached by %d, not by %d", id,
           status.shm_cpid, status.shm_lpid, provider);
  errno = EPERM;
  return false;
}

int Attach(IpcEntry& entry, IpcShmem segment, char*& address, Where caller = {}) {
  void* start = shmat(segment.id, nullptr, 0);
  if (reinterpret_cast<std::intptr_t>(start) == -1) {
    return ErhFail(err::kIpcShmemAttach, errno, ErhLevel::kCritical, caller);
  }
  segment.present = true;
  segment.address = address = static_cast<char*>(start);
  entry.shmem = segment;
  if (entry.type == IPC_UNSET) entry.type = IPC_SHMEM;
  return 0;
}

IpcShmem* GetSegment(int handle, ErhLevel level, Where caller = {}) {
  IpcEntry* entry = IpcGetEntry(handle, caller);
  if (entry == nullptr) return nullptr;
  if (entry->shmem.present) return &entry->shmem;
  ErhFail(err::kIpcNoShmem, 0, level, caller);
  return nullptr;
}

int Detach(IpcShmem& segment, Where caller = {}) {
  if (shmdt(segment.address) != 0) {
    return ErhFail(err::kIpcUnexpected, errno, ErhLevel::kWarning, caller);
  }
  segment.present = false;
  return 0;
}

}  // namespace

int IpcAllocShmem(int handle, char*& address, std::size_t size) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;

  const int id = CreateUnderNextKey(size);
  const auto key = static_cast<key_t>(SharedMemoryKey);
  if (id < 0) {
    DbgTrace(dbg::kUnexpected,
             "[%s] shmget(%d, %zu, IPC_CREAT|IPC_EXCL|IPC_SHMEM_PERM) failed (err=%d)", __func__,
             key, size, errno);
    return ErhFail(err::kIpcShmemCreate, errno);
  }
  DbgTrace(dbg::kDetail, "Created shared memory: ShmHandle=%x ShmKey=%x BuffSize=%zu", id, key,
           size);
  DbgPlain(dbg::kDetail, "\tcreation flags 0x%X", kCreationFlags);

  if (Attach(*entry, {.owner = true, .size = size, .id = id, .key = key}, address) == 0) return 0;
  shmctl(id, IPC_RMID, nullptr);
  return -1;
}

int IpcAttachShmem(int handle, key_t key, char*& address, std::size_t size) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;

  const int id = AwaitSegment(key, size);
  if (id < 0) {
    DbgTrace(dbg::kIpcFailure, "[%s] shmget(%d, %zu, IPC_SHMEM_PERM) failed (err=%d)", __func__,
             key, size, errno);
    return ErhFail(err::kIpcShmemAttach, errno);
  }
  return Attach(*entry, {.size = size, .id = id, .key = key}, address);
}

int IpcAttachShmemOf(int handle, key_t key, char*& address, std::size_t size, pid_t provider) {
  // IpcAttachShmem with one check more, and known by that name.
  const Where attach = InNameOf("IpcAttachShmem");
  IpcEntry* entry = IpcGetEntry(handle, attach);
  if (entry == nullptr) return -1;

  const int id = key == IPC_PRIVATE ? -1 : shmget(key, size, IPC_SHMEM_PERM);
  if (id < 0) {
    if (key == IPC_PRIVATE) errno = EINVAL;
    DbgTraceAt(attach, dbg::kIpcFailure, "[%s] shmget(%d, %zu, IPC_SHMEM_PERM) failed (err=%d)",
               attach.function, key, size, errno);
    return ErhFail(err::kIpcShmemAttach, errno, ErhLevel::kCritical, attach);
  }
  if (!HeldBy(id, provider))
    return ErhFail(err::kIpcShmemAttach, errno, ErhLevel::kCritical, attach);
  return Attach(*entry, {.size = size, .id = id, .key = key}, address, attach);
}

int IpcDetachShmem(int handle) {
  IpcShmem* segment = GetSegment(handle, ErhLevel::kWarning);
  return segment != nullptr ? Detach(*segment) : -1;
}

int IpcFreeShmem(int handle) {
  IpcShmem* segment = GetSegment(handle, ErhLevel::kWarning);
  if (segment == nullptr) return -1;
  if (!segment->owner) return ErhFail(err::kIpcShmemRemove, 0, ErhLevel::kWarning);
  if (Detach(*segment) < 0) return -1;
  if (shmctl(segment->id, IPC_RMID, nullptr) != 0) {
    return ErhFail(err::kIpcShmemRemove, errno, ErhLevel::kWarning);
  }
  return 0;
}

int IpcUnlistShmem(int handle) {
  IpcShmem* segment = GetSegment(handle, ErhLevel::kWarning);
  if (segment == nullptr) return -1;
  if (!segment->owner) return ErhFail(err::kIpcShmemRemove, 0, ErhLevel::kWarning);

  shmid_ds status = {};
  if (shmctl(segment->id, IPC_STAT, &status) == 0 && status.shm_nattch < 2) return 0;
  if (shmctl(segment->id, IPC_RMID, nullptr) != 0) {
    return ErhFail(err::kIpcShmemRemove, errno, ErhLevel::kWarning);
  }
  segment->owner = false;
  return 1;
}

key_t IpcGetShmemKey(int handle) {
  const IpcShmem* segment = GetSegment(handle, ErhLevel::kCritical);
  return segment != nullptr ? segment->key : -1;
}

}  // namespace zr4
