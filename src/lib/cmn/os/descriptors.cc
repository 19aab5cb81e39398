#include "lib/cmn/os/descriptors.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace zr4 {
namespace {

constexpr unsigned kFirstAboveStandard = STDERR_FILENO + 1;
constexpr unsigned kHighest = ~0U;

/// One above the highest descriptor that the process may open now.
unsigned DescriptorLimit() {
  rlimit limit = {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > kHighest) return kHighest;
  return static_cast<unsigned>(limit.rlim_cur);
}

/// Closes, or marks close-on-exec, the descriptors from `first` to `last`. The system call, since
/// the C library's wrapper is younger than some systems that load us; and, where the kernel has
/// neither it nor its flag, one descriptor at a time.
void CloseRange(unsigned first, unsigned last, bool at_exec) {
  if (first > last) return;
  const unsigned flags = at_exec ? CLOSE_RANGE_CLOEXEC : 0;
  if (syscall(SYS_close_range, first, last, flags) == 0) return;
  const unsigned end = std::min(last, DescriptorLimit() - 1);
  for (unsigned fd = first; fd <= end; ++fd) {
    if (at_exec) {
      fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    } else {
      close(static_cast<int>(fd));
    }
  }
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
