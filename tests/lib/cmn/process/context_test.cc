/*
 * Checks process-wide context slots by the order of the words that construction, destruction and a
 * fork hook append to one shared string. The slots and the string outlive a test, so the fixture's
 * destructor releases the slots first and clears the string last. In the other order, the
 * "released " of that cleanup would stand at the head of the next test's record.
 */
#include "lib/cmn/process/context.h"

#include <gtest/gtest.h>

#include <string>

namespace zr4 {
namespace {

std::string events;

struct State {
  State() { events += "made "; }
  ~State() { events += "released "; }
};

constexpr auto kStatic = ContextOf<State, ContextSlot::kParser>::Static("Static");
constexpr auto kOnHeap = ContextOf<State, ContextSlot::kIntegration>::OnHeap(
    "OnHeap", [](void*) { events += "forked "; });

/// Slots belong to the process: each test gives back those it made, and its record of events.
class Context : public testing::Test {
 protected:
  ~Context() override {
    kStatic.Release();
    kOnHeap.Release();
    events.clear();
  }
};

TEST_F(Context, ASlotIsMadeOnceAndStartsAfreshAfterItsRelease) {
  int storage = 7;
  const CmnContextDesc plain = {"Plain", &storage, sizeof(storage)};
  EXPECT_EQ(CmnCreateContextEx(plain, ContextSlot::kParser), &storage);
  EXPECT_EQ(storage, 0);
  EXPECT_EQ(CmnCreateContextEx(kStatic, ContextSlot::kParser), &storage);
  CmnFreeContextEx(pcmnMasterContext, ContextSlot::kParser);

  EXPECT_EQ(kStatic.Find(), nullptr);
  EXPECT_EQ(kStatic.Get(), kStatic.Get());
  kStatic.Release();
  // A second release finds the slot empty and must add nothing, so the record holds "released "
  // once.
  kStatic.Release();
  kStatic.Get();
  EXPECT_EQ(events, "made released made ");
}

TEST_F(Context, AForkRunsEveryHookBeforeItReleasesAnything) {
  kStatic.Get();
  kOnHeap.Get();
  CmnContextAtFork();
  EXPECT_EQ(events, "made made forked released released ");
  EXPECT_EQ(kOnHeap.Find(), nullptr);
}

}  // namespace
}  // namespace zr4
