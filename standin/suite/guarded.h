#pragma once

#include <mutex>

namespace standin {

/// A value that several threads share: `guarded->Call()` holds its lock to the end of the
/// statement, `auto held = guarded.Lock()` to the end of the block.
template <class T>
class Guarded {
 public:
  struct Held {
    T* operator->() const { return &value; }
    T& operator*() const { return value; }

    std::unique_lock<std::mutex> lock;
    T& value;
  };

  Held Lock() const { return {std::unique_lock(mutex_), value_}; }
  Held operator->() const { return Lock(); }
  T Copy() const { return *Lock(); }

 private:
  mutable std::mutex mutex_;
  mutable T value_{};
};

}  // namespace standin
