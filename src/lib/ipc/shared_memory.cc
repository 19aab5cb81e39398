#include "lib/ipc/shared_memory.h"

#include <fcntl.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/scoped.h"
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

/// A line of /proc/<pid>/maps: "start-end perms offset device inode path".
struct Mapping {
  std::uintptr_t start = 0;
  unsigned long offset = 0;
  unsigned long inode = 0;
  std::string_view path;
};

template <typename Number>
bool ReadNumber(std::string_view text, Number& number, int base) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number, base);
  return error == std::errc() && stop == end;
}

std::optional<Mapping> ParseMapping(std::string_view line) {
  constexpr std::string_view kBlanks = " \t";
  std::array<std::string_view, 5> fields;
  for (std::string_view& field : fields) {
    const std::size_t begin = line.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) return std::nullopt;
    line.remove_prefix(begin);
    field = line.substr(0, line.find_first_of(kBlanks));
    line.remove_prefix(field.size());
  }
  Mapping mapping;
  line.remove_prefix(std::min(line.find_first_not_of(kBlanks), line.size()));
  mapping.path = line;
  const std::string_view range = fields[0];
  if (!ReadNumber(range.substr(0, range.find('-')), mapping.start, 16) ||
      !ReadNumber(fields[2], mapping.offset, 16) || !ReadNumber(fields[4], mapping.inode, 10)) {
    return std::nullopt;
  }
  return mapping;
}

/// The kernel names a System V segment "/SYSV" and its key in eight hex digits, and gives its id
/// as the inode.
std::optional<std::uint32_t> SegmentKey(const Mapping& mapping) {
  constexpr std::string_view kSysV = "/SYSV";
  constexpr std::size_t kKeyDigits = 8;
  std::uint32_t key = 0;
  if (!mapping.path.starts_with(kSysV) || mapping.path.size() < kSysV.size() + kKeyDigits ||
      !ReadNumber(mapping.path.substr(kSysV.size(), kKeyDigits), key, 16)) {
    return std::nullopt;
  }
  return key;
}

bool MapsSegment(std::string_view line, int id, key_t key) {
  const std::optional<Mapping> mapping = ParseMapping(line);
  return mapping && mapping->inode == static_cast<unsigned>(id) &&
         SegmentKey(*mapping) == static_cast<std::uint32_t>(key);
}

/// Far more than the map list of any process within the kernel's default limit of mappings.
constexpr std::size_t kMapsReadLimit = std::size_t{16} << 20;

enum class MapsRead { kRead, kStopped, kHidden, kFailed };

/// Whether the system refuses us the list of a process that is there: one that has changed its
/// user id is not dumpable, and neither are its forks, so not even its own user may look in.
bool IsHidden(int error) { return error == EACCES || error == EPERM; }

/// Hands the lines of the process's map list to `visit` until it returns true. A list longer than
/// we read ends early. Lines go through one fixed buffer, and nothing is allocated; one longer
/// than the buffer names a path, never a segment, and is passed over.
template <typename Visit>
MapsRead ReadMaps(pid_t process, Visit visit) {
  FixedText<31> path;
  path.Printf("/proc/%d/maps", static_cast<int>(process));
  const Descriptor maps(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!maps) return IsHidden(errno) ? MapsRead::kHidden : MapsRead::kFailed;

  std::array<char, 4096> buffer;
  std::size_t kept = 0;
  bool overlong = false;
  for (std::size_t total = 0; total < kMapsReadLimit;) {
    const ssize_t got = read(maps.get(), buffer.data() + kept, buffer.size() - kept);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return IsHidden(errno) ? MapsRead::kHidden : MapsRead::kFailed;
    if (got == 0) return MapsRead::kRead;
    total += static_cast<std::size_t>(got);
    std::string_view rest(buffer.data(), kept + static_cast<std::size_t>(got));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      if (!overlong && visit(rest.substr(0, end))) return MapsRead::kStopped;
      overlong = false;
      rest.remove_prefix(end + 1);
    }
    if (rest.size() == buffer.size()) {
      overlong = true;
      rest.remove_prefix(rest.size());
    }
    std::memmove(buffer.data(), rest.data(), rest.size());
    kept = rest.size();
  }
  return MapsRead::kRead;
}

enum class Attachment { kHeld, kNotHeld, kHidden };

/// Whether the process has the segment attached now. A list that is longer than we read, or that
/// cannot be read for another reason (the process has gone, say), counts as not held.
Attachment AttachmentOf(pid_t process, int id, key_t key) {
  switch (ReadMaps(process, [&](std::string_view line) { return MapsSegment(line, id, key); })) {
    case MapsRead::kStopped:
      return Attachment::kHeld;
    case MapsRead::kHidden:
      return Attachment::kHidden;
    case MapsRead::kRead:
    case MapsRead::kFailed:
      break;
  }
  return Attachment::kNotHeld;
}

/// Whether a handle carries the segment attached at this address.
bool Carried(std::uintptr_t start) {
  const IpcInstance* instance = IpcMyInstance();
  if (instance == nullptr) return false;
  return std::ranges::any_of(instance->IpcHandleTable, [&](const Owned<IpcEntry>& entry) {
    return entry && entry->shmem.present &&
           reinterpret_cast<std::uintptr_t>(entry->shmem.address) == start;
  });
}

/// Whether the segment is the one that the provider holds, and no other that has come to lie under
/// its key: say after the provider has ended and its segment has gone with it. The provider's map
/// list tells. The last attacher that the kernel keeps does not, since the provider's own detach
/// makes it the last too; but where the list is hidden from us, it is all there is. A segment that
/// the provider was the last to attach or detach is one that it has held. One that anybody else
/// has attached or detached since, an inherited copy going with its process's exit among them, is
/// refused, though the provider may hold it: that fails the stream, and harms nothing.
bool HeldBy(int id, key_t key, pid_t provider, Where caller) {
  shmid_ds status = {};
  if (shmctl(id, IPC_STAT, &status) != 0) return false;
  if (status.shm_cpid == provider && status.shm_perm.cuid == geteuid()) return true;
  switch (AttachmentOf(provider, id, key)) {
    case Attachment::kHeld:
      return true;
    case Attachment::kHidden:
      if (status.shm_lpid == provider) return true;
      DbgTraceAt(caller, dbg::kUnexpected,
                 "Segment %d was last attached or detached by %d, and the map list of %d is "
                 "hidden from us",
                 id, status.shm_lpid, provider);
      break;
    case Attachment::kNotHeld:
      DbgTraceAt(caller, dbg::kUnexpected,
                 "Segment %d was created by %d, and %d has not attached it", id, status.shm_cpid,
                 provider);
      break;
  }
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
  // This is the attach of a peer's segment, and the trace and the mark say so in its name.
  const Where here(__builtin_FILE(), __builtin_LINE(), "IpcAttachShmem");
  IpcEntry* entry = IpcGetEntry(handle, here);
  if (entry == nullptr) return -1;

  const int id = key == IPC_PRIVATE ? -1 : shmget(key, size, IPC_SHMEM_PERM);
  if (id < 0) {
    if (key == IPC_PRIVATE) errno = EINVAL;
    DbgTraceAt(here, dbg::kIpcFailure, "[%s] shmget(%d, %zu, IPC_SHMEM_PERM) failed (err=%d)",
               here.function, key, size, errno);
    return ErhFail(err::kIpcShmemAttach, errno, ErhLevel::kCritical, here);
  }
  if (!HeldBy(id, key, provider, here)) {
    return ErhFail(err::kIpcShmemAttach, errno, ErhLevel::kCritical, here);
  }
  return Attach(*entry, {.size = size, .id = id, .key = key}, address, here);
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
  // This is the removal of a segment that the handle created, an early one.
  const Where removal = InNameOf("IpcFreeShmem");
  IpcShmem* segment = GetSegment(handle, ErhLevel::kWarning, removal);
  if (segment == nullptr) return -1;
  if (!segment->owner) return ErhFail(err::kIpcShmemRemove, 0, ErhLevel::kWarning, removal);

  shmid_ds status = {};
  if (shmctl(segment->id, IPC_STAT, &status) == 0 && status.shm_nattch < 2) return 0;
  if (shmctl(segment->id, IPC_RMID, nullptr) != 0) {
    return ErhFail(err::kIpcShmemRemove, errno, ErhLevel::kWarning, removal);
  }
  segment->owner = false;
  return 1;
}

int IpcDetachForeignShmem() {
  // A batch of the list is read in full before anything of it goes, so that no line is missed;
  // the next batch is read from above the last line of this one, so that mappings that cannot be
  // detached, such as a file that merely has the name of a segment, hide nothing behind them.
  int detached = 0;
  for (std::uintptr_t above = 0;;) {
    std::array<std::uintptr_t, 64> foreign;
    std::size_t found = 0;
    ReadMaps(getpid(), [&](std::string_view line) {
      const std::optional<Mapping> mapping = ParseMapping(line);
      if (!mapping || mapping->start < above || !SegmentKey(*mapping)) return false;
      above = mapping->start + 1;
      // What is left of an attachment whose start has been unmapped goes by that start.
      if (mapping->offset > mapping->start) return false;
      const std::uintptr_t attached_at = mapping->start - mapping->offset;
      if (Carried(attached_at) || (found > 0 && foreign[found - 1] == attached_at)) return false;
      foreign[found++] = attached_at;
      return found == foreign.size();
    });
    for (std::size_t at = 0; at < found; ++at) {
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the map list gives the address as text.
      if (shmdt(reinterpret_cast<void*>(foreign[at])) == 0) ++detached;
    }
    if (found < foreign.size()) return detached;
  }
}

key_t IpcGetShmemKey(int handle) {
  const IpcShmem* segment = GetSegment(handle, ErhLevel::kCritical);
  return segment != nullptr ? segment->key : -1;
}

}  // namespace zr4
