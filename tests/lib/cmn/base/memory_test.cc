#include "lib/cmn/base/memory.h"

#include <gmock/gmock.h>

#include "support/runtime.h"

// Left to itself the sanitizer ends a process that asks for too much.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace zr4 {
namespace {

using testing::AllOf;
using testing::HasSubstr;

constexpr std::size_t kTooMuch = std::size_t{1} << 60;

TEST(TracedAllocation, ShowsEveryBlockWithItsPlace) {
  const test::Runtime runtime("501-504");
  void* block = safe_realloc(nullptr, 11, {"caller.cc", 7});
  block = safe_realloc(block, 22);
  EXPECT_EQ(safe_realloc(block, 0), nullptr);
  safe_free(nullptr);

  EXPECT_THAT(runtime.Trace(),
              AllOf(HasSubstr("(\"caller.cc\":7)"), HasSubstr("[501] MALLOC Size=11  Address=0x"),
                    HasSubstr("[502] REALLOC Size=22  OldAddress=0x"), HasSubstr("REALLOC as FREE"),
                    HasSubstr("[503] NULL pointer in FREE")));
}

TEST(TracedAllocation, AFailureEndsTheProcessExceptInCalloc) {
  const test::Runtime runtime;
  const OwnedText block = AllocateText(1);
  EXPECT_EXIT(safe_malloc(kTooMuch), testing::ExitedWithCode(3), "Out of memory");
  EXPECT_EXIT(safe_realloc(block.get(), kTooMuch), testing::ExitedWithCode(3), "Out of memory");

  EXPECT_EQ(safe_calloc(kTooMuch, 1), nullptr);
  EXPECT_EQ(ErhErrno(), err::kNoMemory);
  EXPECT_THAT(runtime.DebugLog(), AllOf(HasSubstr("\nMALLOC failed"), HasSubstr("\nREALLOC failed"),
                                        HasSubstr("\nCALLOC failed")));
}

TEST(TracedAllocation, AHookThatReturnsLeavesTheFailureToTheCaller) {
  const test::Runtime runtime;
  struct UsualHooksAfterwards {
    ~UsualHooksAfterwards() { SafeMemHooks(nullptr, nullptr); }
  } const usual_hooks_afterwards;
  SafeMemHooks([] {}, [] {});
  EXPECT_EQ(safe_malloc(kTooMuch, {"caller.cc", 7}), nullptr);
  EXPECT_EQ(ErhErrno(), err::kNoMemory);
  EXPECT_EQ(ErhStatus().marked.function, "MALLOC CALL");
  EXPECT_EQ(ErhStatus().marked.file, "caller.cc");

  const OwnedText block = AllocateText(0);
  EXPECT_EQ(safe_realloc(block.get(), kTooMuch), nullptr);
  EXPECT_STREQ(block.get(), "");
}

}  // namespace
}  // namespace zr4
