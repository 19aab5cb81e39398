#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>

#include "integ/barutil/debug_options.h"
#include "integ/barutil/environment.h"
#include "integ/barutil/libraries.h"
#include "integ/barutil/path_names.h"
#include "integ/barutil/text_values.h"
#include "integ/barutil/utility_program.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/error.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

TEST(Environment, TakesTheTextsAndIntegersOfAList) {
  const test::ScopedEnvironment exported;
  const test::Runtime runtime("1-999");
  const CmnVar list = BP_Unpack("T_WORD='on';T_NUMBER=-12;T_LIST={a=1;};T_PASSWORD='hunter2';");
  ASSERT_EQ(BU_ExportToEnv(list), OptionStatus::kDone);
  EXPECT_STREQ(BU_EnvGetStrValue("T_PASSWORD", "").get(), "hunter2");
  EXPECT_STREQ(BU_EnvGetStrValue("T_LIST", "unset").get(), "unset");

  int value = 7;
  EXPECT_FALSE(BU_EnvGetIntValue("T_PASSWORD", value) || BU_EnvGetIntValue("T_LIST", value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(BU_EnvGetIntValue("T_WORD", value) && value == 1);
  EXPECT_TRUE(BU_EnvGetIntValue("T_NUMBER", value) && value == -12);

  const char* const arguments[] = {"-user", "-PASShunter2"};
  ZR4_DumpArgsEx(1, arguments, nullptr, "-pass");
  ZR4_DumpArgs(1, {}, nullptr);
  EXPECT_THAT(runtime.Trace(), AllOf(HasSubstr("argv[0] -user"), HasSubstr("argv[1] ****"),
                                     HasSubstr("T_WORD=on"), Not(HasSubstr("hunter2"))));
}

TEST(DebugOptions, TravelThroughTheEnvironment) {
  const test::Runtime runtime;
  DebugOpts options;
  EXPECT_FALSE(ZR4_DebugOptsToEnv(options));

  const test::ScopedEnv zr4opts("ZR4OPTS", "-report 2");
  const test::ScopedEnv zr4dbg("ZR4DBG", "x -debug 1-99 -odd.txt");
  ASSERT_TRUE(ZR4_DebugOptsFromEnv(options));
  ASSERT_TRUE(ZR4_DebugOptsToEnv(options));
  EXPECT_STREQ(getenv("ZR4OPTS"), "-debug 1-99 -odd.txt ");

  EXPECT_TRUE(ZR4_DebugOptsFromStr(options, "-debug"));
  EXPECT_TRUE(options.ranges.empty() && options.postfix.empty());
}

TEST(UtilityProgram, ReportsTheMarkedErrorOfALibraryThatDoesNotLoad) {
  const test::Runtime runtime;
  ErhFail(err::kSyntax);
  EXPECT_EQ(ZR4_LoadLibrary("/nowhere/libx.so"), nullptr);

  testing::internal::CaptureStdout();
  ZR4_UtilReport(stdout, -1, "gave up");
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              MatchesRegex("\\*RETVAL\\*1026\n/nowhere/libx.so: .+\ngave up\n"));
}

TEST(UtilityProgram, ASignalIsLoggedAndJumpsBack) {
  const test::Runtime runtime;
  const ScopedSignal handler(SIGUSR1, ZR4_ExceptionHandler);
  if (sigsetjmp(zr4JumpPoint, 1) != SIGUSR1) {
    raise(SIGUSR1);
    FAIL() << "the handler returned";
  }
  EXPECT_THAT(runtime.DebugLog(), HasSubstr("UX Signal received: 10!"));
}

std::vector<std::string> Walk(const char* path) {
  std::vector<std::string> texts;
  PathWalker walker;
  for (auto* at = PathWalkFirst(walker, path); at != nullptr; at = PathWalkNext(walker)) {
    texts.emplace_back(at->text.view());
  }
  return texts;
}

TEST(PathNames, AreWalkedJoinedAndInvented) {
  EXPECT_THAT(Walk("/a/b"), ElementsAre("/a", "/a/b", "/a/b"));
  EXPECT_THAT(Walk("/a/b/"), ElementsAre("/a", "/a/b", "/a/b"));
  EXPECT_THAT(Walk("/"), ElementsAre("/", "/"));
  EXPECT_THAT(Walk(nullptr), ElementsAre());

  char joined[5];
  EXPECT_STREQ(PathCatR(joined, "/a//", "b/"), "/a/b");
  EXPECT_EQ(PathCatR(joined, "/a", "bc"), nullptr);

  const test::Runtime runtime;
  EXPECT_THAT(ZR4_GetTempFileName("", nullptr, nullptr).get(), StartsWith(runtime / "tmp/zr4"));
  const OwnedText name = ZR4_GetTempFileName("/x//", "p", "e");
  EXPECT_THAT(name.get(), MatchesRegex("/x/p[0-9]+\\.e"));
  EXPECT_STRNE(name.get(), ZR4_GetTempFileName("/x//", "p", "e").get());
}

TEST(TextValues, NumbersMustFit32Bits) {
  int value = 0;
  EXPECT_EQ(BU_StrAtoi("2147483647", value), 1);
  EXPECT_EQ(BU_StrAtoi("2147483648", value), 0);
  EXPECT_EQ(BU_StrAtoi("00000000001", value), 0);
  EXPECT_EQ(value, 2147483647);
}

TEST(TextValues, AreLookedUpInAnyCase) {
  const TextValue table[] = {{"", 1}, {"full", 2}, {"FULL", 3}, {nullptr, 4}};
  EXPECT_EQ(StrLookupText(table, "FULL"), 2);
  for (const char* text : {"ful", ""}) EXPECT_EQ(StrLookupText(table, text), -1) << text;
}

}  // namespace
}  // namespace zr4
