// Linked into the tests' twin of the library, between its code and the C library's allocator.

#include <cerrno>
#include <cstdlib>

namespace zr4::test {

/// Counts down; the allocation that brings it to 0 is the first to fail.
long allocationsToFailure = 0;
/// How many fail from there on.
long failuresLeft = 0;

namespace {

bool Refused() {
  if (allocationsToFailure > 0 && --allocationsToFailure > 0) return false;
  if (failuresLeft == 0) return false;
  --failuresLeft;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size) { return Refused() ? nullptr : __real_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) {
  return Refused() ? nullptr : __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  return Refused() ? nullptr : __real_realloc(block, size);
}
}

}  // namespace zr4::test
