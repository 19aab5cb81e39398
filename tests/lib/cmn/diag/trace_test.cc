/*
 * Checks what the tracing calls write, both to the trace and to the debug log, and how the stack
 * of traced calls copes with entries and exits that do not pair up. A test::Runtime built with
 * ranges starts with tracing on, one built without them leaves it off until DbgInit is called. The
 * tests then read the results back through Trace() and DebugLog(). The exact layout of lines is
 * part of the expectations, so a change in the format shows up here.
 */
#include "lib/cmn/diag/trace.h"

#include <gmock/gmock.h>

#include "lib/cmn/diag/trace_stream.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/runtime.h"
#include "support/allocation_counter.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

/// An argument that notices when it is prepared for formatting.
struct Watched {
  const char* c_str() const {
    ++uses;
    return "watched";
  }
  // Mutable because the argument is passed as const, yet the count has to rise when c_str() is
  // called.
  mutable int uses = 0;
};

// Formats the argument in three places: the entry of the call, DbgTrace and DbgPlain. DbgMessageM
// gets a fixed text, so a trace that takes all levels raises the count of uses by 3.
void TraceInEveryWay(const Watched& argument) {
  TracedCall traced("%s", argument);
  DbgTrace(dbg::kDetail, "%s", argument);
  DbgPlain(dbg::kAlways, "%s", argument);
  DbgMessageM({}, dbg::kLifecycle, "text");
  traced.Result("%d", 0);
}

TEST(Trace, WhenOffFormatsAndAllocatesNothing) {
  // As in a process that has never traced.
  const test::Restoring never_traced(dbgActive, false);
  const test::Runtime runtime;
  const Watched argument;
  // Counting starts after the runtime is set up, so that the setup's own allocations are left out.
  const test::AllocationCounter allocations;
  TraceInEveryWay(argument);
  EXPECT_EQ(allocations.count(), 0);
  EXPECT_EQ(argument.uses, 0);

  // Both probes do notice a trace that is on.
  DbgInit((runtime / "on").c_str(), "1-99", "");
  TraceInEveryWay(argument);
  EXPECT_GT(allocations.count(), 0);
  EXPECT_EQ(argument.uses, 3);
}

TEST(Trace, WritesTheLevelsInItsRangesAndKeepsErrno) {
  const test::Runtime runtime("5,20-30");
  errno = EXDEV;
  // The levels lie on and just beside the edges of "5,20-30". Level -1 is in no range but is
  // written all the same, without the bracketed prefix that the others get.
  for (const int level : {-1, 4, 5, 19, 20, 30, 31}) DbgTrace(level, "level %d.", level);
  EXPECT_EQ(errno, EXDEV);

  EXPECT_THAT(
      runtime.Trace(),
      AllOf(ContainsRegex(R"(\[  5\] [0-9-]{10} [0-9:]{8} \(".*trace_test.cc":[0-9]+\) .* b)"),
            HasSubstr("\nlevel -1.\n"), HasSubstr("\n[  5] level 5.\n"),
            HasSubstr("[ 20] level 20."), HasSubstr("[ 30] level 30."),
            Not(ContainsRegex("level (4|19|31)"))));
}

TEST(Trace, NewRangesReplaceTheOldAndMayChangeTheLayout) {
  const test::Runtime runtime("5");
  // The new text replaces the ranges instead of adding to them, so level 5 falls silent. "T:1000"
  // adds three decimals to the time of day, and the "t:0" below drops date and time from the
  // prefix.
  CmnSetLevels("0,7,T:1000", ErhLevel::kBare);
  DbgTrace(5, "old");
  DbgTrace(7, "new");
  CmnSetLevels("8 t:0", ErhLevel::kBare);
  DbgTrace(8, "timeless");

  EXPECT_THAT(runtime.Trace(), AllOf(Not(HasSubstr("old\n")), HasSubstr("\nnew\n"),
                                     ContainsRegex(R"(\[  7\] [0-9: -]{19}\.[0-9]{3} \()"),
                                     HasSubstr("[  8]  (\""), HasSubstr("\ntimeless\n")));
}

TEST(Trace, UnexpectedEventsReachTheLogWithTracingOff) {
  const test::Runtime runtime;
  DbgTrace(dbg::kUnexpected, "odd %d", 1);
  // The message is a plain text and not a format, so its "%s" must reach the log unchanged.
  DbgMessageM({}, dbg::kUnexpected, "100%s odd");
  // With this switch on, even an unexpected event stays out of the log. Restoring puts the old
  // value back for the tests that follow.
  const test::Restoring quiet(cmnDefine_DISABLE_DBG_UNEXPECTED, true);
  DbgTrace(dbg::kUnexpected, "unheard");

  EXPECT_THAT(runtime.DebugLog(), AllOf(ContainsRegex("TEST\\.[0-9]+\\.0 [^\n]*\nodd 1\n"),
                                        HasSubstr("\n100%s odd\n"), Not(HasSubstr("unheard"))));
}

TEST(Trace, AForeignTextIsWrittenAsItIs) {
  const test::Runtime runtime("1-9");
  // Used as a format, this text would make the formatter fetch arguments that were not passed, and
  // "%n" would even write through one of them.
  const char* const foreign = "key %s of %d bytes %n%p";
  DbgPlainText(5, foreign);
  DbgPlainText(dbg::kUnexpected, foreign);
  EXPECT_THAT(runtime.Trace(), HasSubstr("] key %s of %d bytes %n%p\n"));
  EXPECT_THAT(runtime.DebugLog(), HasSubstr("\nkey %s of %d bytes %n%p\n"));
}

TEST(Trace, DumpsMemoryAndMessages) {
  const test::Runtime runtime("0-10");
  // The dump has eight bytes to a row, so ten bytes give a full row and a short one, which is
  // padded to keep the text column in line. Bytes that cannot be printed appear as dots.
  DbgDumpMem(dbg::kDetail, "abcdefgh\x01\xff", 10);
  // The first field is the message number, and the others start with a blank. A field that begins
  // with a dash is shown at the margin, its value indented below it.
  DbgDumpMessage("Options", "2\0 -host\0 alpha\0");

  EXPECT_THAT(
      runtime.Trace(),
      AllOf(HasSubstr("   61 62 63 64 65 66 67 68   abcdefgh\n"),
            HasSubstr("   01 FF                     ..\n"),
            HasSubstr("\t| Options (msg no. 2)\n\t|\n\t| \"-host\"\n\t|   \"alpha\"\n\t+-")));
}

// Result writes the value to the trace and also hands it back, so that a return statement can be
// traced in place.
int Doubled(int number) {
  TracedCall traced("number=%d", number);
  return traced.Result("%d", 2 * number);
}

TEST(TraceStack, BracketsACallWithItsArgumentsAndResult) {
  const test::Runtime runtime("0,99");
  // This call takes level 0, which is why Doubled appears as level 1 below.
  const TracedCall traced;
  Doubled(21);

  EXPECT_THAT(runtime.Trace(),
              AllOf(HasSubstr("===>> (1) Doubled {\n  Args: number=21\n\n"),
                    HasSubstr("<<=== (1) }  /* Doubled */\n  Args: number=21\n  RetVal: 42\n\n")));
}

TEST(TraceStack, RepairsMissingAndExcessiveExits) {
  const test::Runtime runtime("1");
  const char* outer = "Outer";
  DbgFcnInEx({}, outer, dbg::kCalls, "a=%d", 1);
  DbgFcnInEx({}, "Inner", dbg::kCalls, "b=%d", 2);

  // An exit that is not on the stack removes nothing, so Inner with "b=2" is still on top. The
  // exit of Outer that follows is found below Inner and takes both away, and the repeated one then
  // meets an empty stack.
  DbgFcnOutEx({}, "Stranger", dbg::kCalls);
  EXPECT_STREQ(DbgGetParmsFromStack(), "b=2");
  DbgFcnOutEx({}, outer, dbg::kCalls);
  DbgFcnOutEx({}, outer, dbg::kCalls);

  EXPECT_THAT(runtime.DebugLog(), AllOf(HasSubstr("\tLevel  1: Inner(b=2)\n\tLevel  0: Outer(a=1)"),
                                        HasSubstr("\"Stranger\" not found on stack"),
                                        HasSubstr("\"Outer\" found on stack, adjusted level to 0"),
                                        HasSubstr("level already 0")));
}

void Descend(int depth) {
  const TracedCall traced("depth=%d", depth);
  if (depth < 120) Descend(depth + 1);
}

TEST(TraceStack, CountsCallsThatItCannotKeep) {
  const test::Runtime runtime("1");
  const TracedCall traced("top=%d", 0);
  // The call above is the first on the stack, so the depth equals the number of calls so far. The
  // hundredth, with depth=100, is reported as overflow, and the recursion goes on to 120. The
  // exits of calls that were not kept must still be counted, or they would remove kept entries and
  // "top=0" would no longer be on top.
  Descend(2);

  EXPECT_STREQ(DbgGetParmsFromStack(), "top=0");
  EXPECT_THAT(runtime.DebugLog(), AllOf(HasSubstr("overflow!\n    Function: Descend(depth=100)"),
                                        Not(HasSubstr("DbgFcnOut"))));
}

TEST(TraceStack, ACallThatSpansTheStartOrEndOfTracingLeavesNoStrayExit) {
  const test::Restoring never_traced(dbgActive, false);
  const test::Runtime runtime;
  const std::string postfix = runtime / "late";
  {
    // Entered while tracing is off and left after DbgInit has turned it on, so its exit has no
    // entry on the stack.
    const TracedCall entered_unseen;
    DbgInit(postfix.c_str(), "99", "");
  }
  {
    // Here the entry was recorded, but DbgExit and DbgInit replace the trace before the call is
    // left. Its exit must not be applied to the new stack.
    const TracedCall entered_on_the_old_stack;
    DbgExit();
    DbgInit(postfix.c_str(), "99", "");
  }
  EXPECT_THAT(runtime.Trace(), Not(ContainsRegex("DbgFcnOut|<<===.*TestBody")));
}

}  // namespace
}  // namespace zr4
