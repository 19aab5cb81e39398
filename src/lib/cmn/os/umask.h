#pragma once

#include <sys/stat.h>

namespace zr4 {

/// Clears the process's umask for the scope, so that permission bits apply as given.
class WithoutUmask {
 public:
  WithoutUmask() = default;
  WithoutUmask(const WithoutUmask&) = delete;
  ~WithoutUmask() { umask(previous_); }

 private:
  mode_t previous_ = umask(0);
};

}  // namespace zr4
