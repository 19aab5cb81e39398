// The name service of this folder's tests: the C library's, but for the outages that a test asks
// for.
#pragma once

#include "lib/cmn/process/host_lookup.h"

namespace zr4::test {

/// So many of the next lookups fail with TRY_AGAIN, without asking the C library.
extern int resolver_outages;

/// For a test of the name service: it starts with no kept answer and no outage to come, and
/// leaves none behind, since the kept answers belong to the process.
class FreshResolver {
 public:
  FreshResolver() { Reset(); }
  FreshResolver(const FreshResolver&) = delete;
  ~FreshResolver() { Reset(); }

 private:
  static void Reset() {
    resolver_outages = 0;
    CmnForgetHostAnswers();
  }
};

}  // namespace zr4::test
