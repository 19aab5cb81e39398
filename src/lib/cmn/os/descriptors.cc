#include "lib/cmn/os/descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace zr4 {
namespace {

constexpr unsigned kFirstAboveStandard = STDERR_FILENO + 1;
constexpr unsigned kHighest = ~0U;

/// One above the highest descriptor that the process may hold: the hard limit, since the soft one
/// may have been lowered below descriptors that are open.
unsigned DescriptorLimit() {
  rlimit limit = {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kHighest;
  const rlim_t highest = std::max(limit.rlim_cur, limit.rlim_max);
  return highest > kHighest ? kHighest : static_cast<unsigned>(highest);
}

/// Closes, or marks close-on-exec, one descriptor.
void Dispose(unsigned fd, bool at_exec) {
  if (at_exec) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  } else {
    close(static_cast<int>(fd));
  }
}

/// Disposes of the open descriptors from `first` to `last`, as the kernel lists them; false where
/// the list cannot be read to its end. The buffer is on the stack, so nothing is allocated.
bool DisposeListed(unsigned first, unsigned last, bool at_exec) {
  const int listing = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return false;
  alignas(dirent64) char buffer[4096];
  for (;;) {
    const ssize_t got = getdents64(listing, buffer, sizeof buffer);
    if (got <= 0) {
      close(listing);
      return got == 0;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      unsigned fd = 0;
      const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
      if (error != std::errc() || end != name.data() + name.size()) continue;
      if (fd >= first && fd <= last && fd != static_cast<unsigned>(listing)) Dispose(fd, at_exec);
    }
  }
}

/// Closes, or marks close-on-exec, the descriptors from `first` to `last`. The system call, since
/// the C library's wrapper is younger than some systems that load us; where the kernel has neither
/// it nor its flag, the kernel's list of what is open; and without that, one number at a time.
void CloseRange(unsigned first, unsigned last, bool at_exec) {
  if (first > last) return;
  const unsigned flags = at_exec ? CLOSE_RANGE_CLOEXEC : 0;
  if (syscall(SYS_close_range, first, last, flags) == 0) return;
  if (DisposeListed(first, last, at_exec)) return;
  const unsigned end = std::min(last, DescriptorLimit() - 1);
  for (unsigned fd = first; fd <= end; ++fd) Dispose(fd, at_exec);
}

}  // namespace

void CloseDescriptorsExcept(std::span<int> kept) {
  std::sort(kept.begin(), kept.end());
  unsigned first = kFirstAboveStandard;
  for (const int fd : kept) {
    if (fd < static_cast<int>(first)) continue;
    CloseRange(first, static_cast<unsigned>(fd) - 1, false);
    first = static_cast<unsigned>(fd) + 1;
  }
  CloseRange(first, kHighest, false);
}

void CloseDescriptorsAtExec() { CloseRange(kFirstAboveStandard, kHighest, true); }

}  // namespace zr4
