#include "suite/wire/fork_gate.h"

#include <pthread.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace standin {
namespace {

// A test's hook may keep a thread awake until the forking thread has moved on.
constexpr std::chrono::seconds kPatience{1};

std::shared_timed_mutex gate;
thread_local bool guarded = false;
thread_local bool closed_by_this_thread = false;

void BeforeFork() { closed_by_this_thread = gate.try_lock_for(kPatience); }

void AfterForkInParent() {
  if (closed_by_this_thread) gate.unlock();
}

void AfterForkInChild() { std::construct_at(&gate); }

}  // namespace

Awake::Awake() {
  static std::once_flag once;
  std::call_once(once, pthread_atfork, BeforeFork, AfterForkInParent, AfterForkInChild);
  gate.lock_shared();
  guarded = true;
}

Awake::~Awake() {
  guarded = false;
  gate.unlock_shared();
}

Asleep::Asleep() {
  if (guarded) gate.unlock_shared();
}

Asleep::~Asleep() {
  if (guarded) gate.lock_shared();
}

}  // namespace standin
