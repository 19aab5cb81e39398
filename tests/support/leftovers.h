// What a stream must not leave behind: a descriptor, a relay, a shared segment.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include "suite/suite.h"

namespace zr4::test {

bool HasSegmentMadeBy(pid_t process);

/// Our code ignores SIGCHLD when it forks a relay, so that nobody learns how the relay ended. From
/// now on that is undone at every fork of this process.
void KeepRelaysWaitable();

/// Make it once the suite stands. The process then adopts the relays of its children, too.
class Leftovers {
 public:
  explicit Leftovers(standin::Suite& suite);

  /// Waits for every child to end, without limit, and for the suite to be idle. A child that
  /// crashed counts as a leftover.
  testing::AssertionResult None() const;

 private:
  standin::Suite& suite_;
  const size_t descriptors_;
};

}  // namespace zr4::test
