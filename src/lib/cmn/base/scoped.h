// Objects that undo themselves. None changes errno when it does.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace zr4 {

/// Gives errno back the value that it had at the start of the scope.
class KeptErrno {
 public:
  KeptErrno() = default;
  KeptErrno(const KeptErrno&) = delete;
  ~KeptErrno() { errno = saved_; }

 private:
  int saved_ = errno;
};

/// An open file descriptor, or -1.
class Descriptor {
 public:
  constexpr Descriptor() = default;
  constexpr explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ < 0) return;
    const KeptErrno kept;
    Close();
  }

  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

  /// Closes now, for a writer that must know the result: 0, or -1 with errno.
  int Close() { return fd_ < 0 ? 0 : ::close(release()); }

 private:
  int fd_ = -1;
};

/// Installs a signal handler for the scope and then brings back the previous action.
class ScopedSignal {
 public:
  ScopedSignal(int number, void (*handler)(int), int flags = 0) : number_(number) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(number_, &action, &previous_);
  }
  ScopedSignal(const ScopedSignal&) = delete;
  ~ScopedSignal() { sigaction(number_, &previous_, nullptr); }

 private:
  int number_;
  struct sigaction previous_ = {};
};

/// Runs an action at the end of the scope, unless dismissed.
template <typename Action>
class [[nodiscard]] Deferred {
 public:
  explicit Deferred(Action action) : action_(std::move(action)) {}
  Deferred(const Deferred&) = delete;
  ~Deferred() {
    if (!due_) return;
    const KeptErrno kept;
    action_();
  }

  void Dismiss() { due_ = false; }

 private:
  Action action_;
  bool due_ = true;
};

}  // namespace zr4
