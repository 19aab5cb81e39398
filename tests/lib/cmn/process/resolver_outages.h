// The name service of this folder's tests: the C library's, but for the outages that a test asks
// for.
#pragma once

namespace zr4::test {

/// So many of the next lookups fail with TRY_AGAIN, without asking the C library.
extern int resolver_outages;

}  // namespace zr4::test
