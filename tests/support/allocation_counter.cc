/*
 * Counts heap allocations through a hook in the sanitizer's allocator; a counter keeps the total
 * at its making and reports the difference.
 */
#include "support/allocation_counter.h"

#include <atomic>

// Part of the sanitizers' interface, for which GCC ships no header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*on_malloc)(const volatile void* block, std::size_t size),
    void (*on_free)(const volatile void* block));
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace zr4::test {
namespace {

std::atomic<std::size_t> allocations;

std::size_t AllocationsSoFar() {
  // The static installs the hooks once, at the first call. Counters share the running total, and
  // frees do not lower it.
  [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(
      [](const volatile void*, std::size_t) { ++allocations; }, [](const volatile void*) {});
  return allocations;
}

}  // namespace

AllocationCounter::AllocationCounter() : start_(AllocationsSoFar()) {}

std::size_t AllocationCounter::count() const { return AllocationsSoFar() - start_; }

std::size_t AllocatedBytes() { return __sanitizer_get_current_allocated_bytes(); }

}  // namespace zr4::test
