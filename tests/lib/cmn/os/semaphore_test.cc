#include "lib/cmn/os/semaphore.h"

#include <gmock/gmock.h>
#include <sys/wait.h>

#include "lib/cmn/base/scoped.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/sandbox.h"

namespace {
bool symbols_hidden = false;
}

// Linked in place of dlsym(3).
extern "C" void* __real_dlsym(void* library, const char* name);
extern "C" void* __wrap_dlsym(void* library, const char* name) {
  return symbols_hidden ? nullptr : __real_dlsym(library, name);
}

namespace zr4 {
namespace {

using namespace std::chrono_literals;

class Semaphores : public testing::Test {
 protected:
  ~Semaphores() override { CmnSemDelete(set); }

  test::TempDir directory;
  const char* path = directory.path().c_str();
  int set = kNoSemaphore;
};

TEST_F(Semaphores, APathAndANumberNameOneSet) {
  EXPECT_EQ(CmnSemOpen(path, 3), -1);
  set = CmnSemCreate(path, 3, 0, kSemExclusive);
  ASSERT_TRUE(CmnSemIsValid(set));
  EXPECT_EQ(CmnSemOpen(path, 3), set);
  EXPECT_EQ(CmnSemOpen(path, 4), -1);
  EXPECT_EQ(CmnSemCreate(path, 3, 0, kSemExclusive), -1);

  EXPECT_EQ(CmnSemCreate(path, 3, 2, 0), set);
  EXPECT_EQ(CmnSemWait(set, 3, 10ms), kSemTimedOut);
  EXPECT_EQ(CmnSemWait(set, 2, 0ms), 0);

  EXPECT_EQ(CmnSemDelete(set), 0);
  EXPECT_EQ(CmnSemWait(std::exchange(set, kNoSemaphore), 1, 0ms), -1);
}

TEST_F(Semaphores, AttachingDoesNotFreeAHeldMutex) {
  set = CmnMutexAttach(path, 0);
  ASSERT_EQ(CmnMutexWait(set, 0ms), 0);
  EXPECT_EQ(CmnMutexAttach(path, 0), set);
  EXPECT_EQ(CmnMutexWait(set, 0ms), kSemTimedOut);
  EXPECT_EQ(CmnMutexRelease(set), 0);
  EXPECT_EQ(CmnMutexWait(set, 0ms), 0);
}

TEST_F(Semaphores, AnEndlessWaitOutlastsSignals) {
  static int ticking_set;
  ticking_set = set = CmnSemCreate(nullptr, 0, 0, 0);
  const ScopedSignal each_tick(SIGALRM, [](int) { CmnSemRelease(ticking_set, 1); });
  ualarm(2000, 2000);
  EXPECT_EQ(CmnSemWait(set, 5, kWaitForever), 0);
  ualarm(0, 0);
}

TEST_F(Semaphores, AProcessThatEndsGivesItsUnitBackUnlessToldNotTo) {
  for (const unsigned flags : {0u, kSemNoUndo}) {
    set = CmnSemCreate(path, 0, 1, 0);
    const pid_t child = fork();
    if (child == 0) {
      CmnSemFlags(flags, false);
      _exit(CmnSemWait(set, 1, 0ms));
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(CmnSemWait(set, 1, 0ms), flags == kSemNoUndo ? kSemTimedOut : 0);
  }
}

TEST_F(Semaphores, WithoutATimedOperationAWaitPolls) {
  struct LookedForAgain {
    LookedForAgain() { CmnSemForgetTimedOperation(); }
    ~LookedForAgain() { CmnSemForgetTimedOperation(); }
  } const looked_for_again;
  const test::Restoring hidden(symbols_hidden, true);
  set = CmnSemCreate(nullptr, 0, 1, 0);
  EXPECT_EQ(CmnSemWait(set, 1, 250ms), 0);
  EXPECT_EQ(CmnSemWait(set, 1, 250ms), kSemTimedOut);
  EXPECT_EQ(test::TimePaused(), 200ms);
}

}  // namespace
}  // namespace zr4
