#pragma once

// The library forks its relays from a process in which the suite's threads run. A lock that one of
// them holds at that moment, such as that of the sanitizers' allocator, stays locked in the child
// for ever. So a fork waits until all of them are asleep, and they stay so until it is done.

namespace standin {

/// Makes forks wait for this thread while the object lives.
class Awake {
 public:
  Awake();
  Awake(const Awake&) = delete;
  ~Awake();
};

/// Lets forks through during a wait in which nothing is allocated.
class Asleep {
 public:
  Asleep();
  Asleep(const Asleep&) = delete;
  ~Asleep();
};

}  // namespace standin
