// What a stream must not leave behind: a descriptor, a relay, a shared segment.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <vector>

#include "suite/suite.h"
#include "support/restoring.h"

namespace zr4::test {

/// The shared memory segments that stand when it is made. A segment outlives the process that made
/// it, and the kernel gives that process's pid to a later one; so a segment is a process's only if
/// it came after these, and not before the second in which the process started.
class Segments {
 public:
  Segments();

  /// Whether `process` made a segment that stands now and is not among these. Ask before the
  /// process is reaped, while nobody else can have its pid.
  bool NewOneMadeBy(pid_t process) const;

 private:
  std::vector<int> ids_;
};

/// Our code ignores SIGCHLD when it forks a relay, so that nobody learns how the relay ended. From
/// now on that is undone at every fork of this process.
void KeepRelaysWaitable();

/// Make it once the suite stands. The process then adopts the relays of its children, too, for the
/// life of the object.
class Leftovers {
 public:
  explicit Leftovers(standin::Suite& suite);

  /// Waits for every child to end, without limit, and for the suite to be idle. A child that
  /// crashed counts as a leftover.
  testing::AssertionResult None() const;

 private:
  const ScopedSubreaper adopting_;
  standin::Suite& suite_;
  const size_t descriptors_;
  /// Those that stood at the last look, before the relays that the next one waits for.
  mutable Segments segments_;
};

}  // namespace zr4::test
