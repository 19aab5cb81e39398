/*
 * Repeats an operation against the suite, damaging one message later each round, until a round
 * ends with no message struck. Each round restores the sweep's settings, prepares, arms the fault,
 * attempts, disarms, and verifies over an undamaged local suite. `Leftovers` is asked before and
 * after the attempt, so that what the preparation left is not blamed on the damage. A watchdog
 * spans the round, checks included.
 */
#include "support/fault_sweep.h"

#include <future>
#include <iostream>
#include <map>

namespace zr4::test {
namespace {

using standin::Damage;
using standin::Placement;
using standin::Settings;

const std::map<Way, const char*> kWayNames = {
    {Way::kLocal, "Local"},
    {Way::kRemote, "Remote"},
    {Way::kReconnectingAndEncrypted, "ReconnectingAndEncrypted"},
};
// `Sweeps` walks this map, so a kind of damage without a name here is not swept.
const std::map<Damage, const char*> kDamageNames = {
    {Damage::kDrop, "Drop"},
    {Damage::kGarbage, "Garbage"},
    {Damage::kWrongCode, "WrongCode"},
    {Damage::kCutShort, "CutShort"},
    {Damage::kAbsurdFields, "AbsurdFields"},
    {Damage::kAbsurdLength, "AbsurdLength"},
};

/// Ends the process unless it is destroyed in time. A hang has no other way out.
class Watchdog {
 public:
  explicit Watchdog(const std::string& what) {
    std::promise<void> watching;
    const std::future<void> started = watching.get_future();
    thread_ =
        std::jthread([what, watching = std::move(watching), over = done_.get_future()]() mutable {
          watching.set_value();
          if (over.wait_for(kPatience) == std::future_status::ready) return;
          std::cerr << "Hangs: " << what << '\n';
          std::abort();
        });
    // A thread that is starting holds locks of the sanitizer, which a relay must not inherit.
    started.wait();
  }
  ~Watchdog() { done_.set_value(); }

 private:
  static constexpr std::chrono::seconds kPatience{60};

  // Must stand before `thread_`: members are destroyed in reverse, so the thread is joined while
  // the promise that it waits on still exists.
  std::promise<void> done_;
  std::jthread thread_;
};

}  // namespace

Settings Sweep::settings() const {
  Settings settings = {.placement = way == Way::kLocal ? Placement::kLocal : Placement::kRemote,
                       .blockSize = 4096,
                       .bufferCount = 2};
  if (way == Way::kReconnectingAndEncrypted) {
    settings.reconnectable = true;
    settings.sessionOptions = {"-encode", "aes256"};
  }
  return settings;
}

std::ostream& operator<<(std::ostream& out, const Sweep& sweep) {
  return out << kWayNames.at(sweep.way) << kDamageNames.at(sweep.damage);
}

std::vector<Sweep> Sweeps(std::initializer_list<Way> ways) {
  std::vector<Sweep> sweeps;
  for (const Way way : ways) {
    for (const auto& [damage, name] : kDamageNames) sweeps.push_back({way, damage});
  }
  return sweeps;
}

void RunSweep(const Sweep& sweep, standin::Suite& suite, const Leftovers& leftovers,
              const SweptOperation& operation) {
  int points = 0, survived = 0;
  for (;; ++points) {
    const std::string point = "message " + std::to_string(points + 1) + " is damaged";
    SCOPED_TRACE(point);
    const Watchdog watchdog(point);
    suite.Change([&](Settings& settings) { settings = sweep.settings(); });
    operation.prepare();
    ASSERT_TRUE(leftovers.None());

    suite.faults().DamageMessage(points + 1, sweep.damage);
    const bool succeeded = operation.attempt();
    EXPECT_TRUE(leftovers.None());
    const bool struck = suite.faults().Disarm() > 0;
    // A client that was lied to cannot keep to the protocol.
    if (struck) suite.journal().Clear();
    // A relay would only make the checks slower.
    suite.Change([](Settings& settings) { settings.placement = Placement::kLocal; });
    operation.verify(succeeded);

    // The damage found no message, so this round ran undisturbed and must succeed. An operation of
    // 5 messages ends in its sixth round, with `points` at 5.
    if (!struck) {
      EXPECT_TRUE(succeeded);
      break;
    }
    survived += succeeded;
  }
  // Fails too when no message was ever struck, as both are then 0.
  EXPECT_GT(points, survived) << "no damage did any harm";
  std::cout << points << " fault points tried; the operation succeeded at " << survived << '\n';
}

}  // namespace zr4::test
