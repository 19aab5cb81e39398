#pragma once

#include <poll.h>

#include <array>
#include <bitset>
#include <chrono>

#include "lib/ipc/instance.h"

namespace zr4 {

/// One round of waiting: say what to watch, wait, and ask what is ready.
class IpcWatchSet {
 public:
  explicit IpcWatchSet(IpcInstance& instance) : instance_(instance) {}

  /// For a handle in use. One that carries no packets is never ready.
  void WatchForReading(int handle);
  void WatchForWriting(int handle);
  void WatchListener();

  /// False after a time-out or a failure, which is then the last event.
  bool Wait(std::chrono::seconds timeout, Where caller = {});

  /// A closed or broken connection is ready too: the next read or write tells.
  bool IsReadable(int handle) const { return readable_[handle]; }
  bool IsWritable(int handle) const { return writable_[handle]; }
  bool HasNewConnection() const { return readable_[kListener]; }

 private:
  static constexpr int kListener = kIpcMaxHandles;
  static constexpr std::size_t kCapacity = 2 * kIpcMaxHandles + 1;

  void Add(int handle, int descriptor, short events);

  IpcInstance& instance_;
  // Filled up to `count_` only: a set is made for every block of a stream.
  std::array<pollfd, kCapacity> descriptors_;
  std::array<int, kCapacity> handles_;
  std::size_t count_ = 0;
  std::bitset<kListener + 1> readable_;
  std::bitset<kListener + 1> writable_;
};

}  // namespace zr4
