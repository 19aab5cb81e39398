// The fault sweep: the suite's first message is damaged, then its second, and so on, until an
// operation gets through with fewer messages than that.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "support/leftovers.h"

namespace zr4::test {

enum class Way { kLocal, kRemote, kReconnectingAndEncrypted };

/// One way through the suite, and one kind of damage on it.
struct Sweep {
  /// The blocks are small, and few buffers carry them.
  standin::Settings settings() const;

  Way way;
  standin::Damage damage;
};

/// A name for a test.
std::ostream& operator<<(std::ostream& out, const Sweep& sweep);

/// Every kind of damage on each of the ways.
std::vector<Sweep> Sweeps(std::initializer_list<Way> ways = {Way::kLocal, Way::kRemote,
                                                             Way::kReconnectingAndEncrypted});

/// Enough for every buffer of a sweep to be used again.
inline constexpr size_t kSweptBytes = 9000;

struct SweptOperation {
  /// Runs while nothing is damaged yet.
  std::function<void()> prepare;
  /// Runs the operation, and says whether it reported success.
  std::function<bool()> attempt;
  /// Checks that the report was true. Nothing is damaged any more.
  std::function<void(bool succeeded)> verify;
};

/// Tries every fault point, and prints their number. Beyond what `verify` checks, none may crash or
/// hang the operation, or make it leave anything behind.
void RunSweep(const Sweep& sweep, standin::Suite& suite, const Leftovers& leftovers,
              const SweptOperation& operation);

}  // namespace zr4::test
