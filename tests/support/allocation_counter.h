#pragma once

#include <cstddef>

namespace zr4::test {

/// Counts every heap allocation from its making on, the C library's own included. It listens to
/// AddressSanitizer, so it links only under that.
class AllocationCounter {
 public:
  AllocationCounter();

  std::size_t count() const;

 private:
  std::size_t start_;
};

/// How many bytes of the heap are in use, as the same sanitizer counts them.
std::size_t AllocatedBytes();

}  // namespace zr4::test
