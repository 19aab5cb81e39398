#pragma once

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <utility>

#include "bench/measuring.h"

namespace bench {

/// Work in a process of its own, as a DB2 agent is: it shares no lock, heap or page table with the
/// suite's threads. The result must be plain data.
template <typename Result>
class Process {
 public:
  explicit Process(const std::function<Result()>& work)
      : result_(static_cast<Result*>(mmap(nullptr, sizeof(Result), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
    Require(result_ != MAP_FAILED, "cannot share memory with a process");
    id_ = fork();
    if (id_ == 0) _exit(Run(work));
  }
  Process(const Process&) = delete;

  ~Process() {
    if (id_ > 0 && kill(id_, SIGKILL) == 0) waitpid(id_, nullptr, 0);
    munmap(result_, sizeof(Result));
  }

  /// Throws std::runtime_error when the work has failed.
  Result Await() {
    int status = -1;
    if (id_ > 0) waitpid(std::exchange(id_, 0), &status, 0);
    Require(status == 0, "a measured process failed");
    return *result_;
  }

 private:
  int Run(const std::function<Result()>& work) noexcept {
    try {
      *result_ = work();
      return 0;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "benchmark: %s\n", failure.what());
      return 1;
    }
  }

  Result* const result_;
  pid_t id_ = 0;
};

}  // namespace bench
