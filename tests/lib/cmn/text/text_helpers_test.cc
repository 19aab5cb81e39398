#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/command_line.h"
#include "lib/cmn/text/host_names.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/paths.h"
#include "lib/cmn/text/permissions.h"
#include "lib/cmn/text/product_version.h"
#include "lib/cmn/text/time_text.h"
#include "lib/cmn/text/trimming.h"
#include "support/restoring.h"

namespace zr4 {
namespace {

using Words = std::vector<std::string>;

TEST(CText, AppendsWithinItsTarget) {
  char target[6] = "ab";
  std::size_t end = 0;
  EXPECT_EQ(StrCatEx(target, "cd", &end), 1);
  EXPECT_EQ(StrCatEx(target, "efg", &end), -2);
  EXPECT_EQ(StrCatEx(target, "h", &end), -3);
  EXPECT_STREQ(StrCatNS(target, "more"), "abcde");
  EXPECT_STREQ(StrAppendM(StrNNewCopy(target, 2), "!").get(), "ab!");
}

TEST(CText, ATrailingDelimiterGivesOneEmptyToken) {
  for (auto [text, expected] :
       {std::pair<std::string, Words>{",a,,b", {"a", "b"}}, {"a,b,", {"a", "b", ""}}, {"", {""}}}) {
    Words tokens;
    char* save = nullptr;
    for (char* token = StrTokR(text.data(), ",", save); token;
         token = StrTokR(nullptr, ",", save)) {
      tokens.emplace_back(token);
    }
    EXPECT_EQ(tokens, expected);
  }
}

TEST(Trimming, TakesOffSpacesLineEndsAndQuotes) {
  char line[] = " a b \r\n";
  EXPECT_STREQ(StrCutNewLine(line), " a b ");
  EXPECT_STREQ(StrCutLeadingSpaces(line).get(), "a b ");
  EXPECT_STREQ(StrCutSpacesInPlace(line), "a b");
  EXPECT_EQ(StrCutSpaces(" \t"), nullptr);
  for (const auto& [text, bare] :
       {std::pair{"\"a\"", "a"}, {"''", ""}, {"'", "'"}, {"'a\"", "'a\""}}) {
    EXPECT_STREQ(StrTrimQuotes(text).get(), bare);
  }
  EXPECT_STREQ(StrDuplicateQuotes("'it's\"", '\'').get(), "''it''s\"");
}

TEST(Numbers, ReadsNumbersAndTruths) {
  constexpr int kUntouched = 42;
  const std::tuple<const char*, int, int> cases[] = {{"Yes", 1, 1},
                                                     {"off", 1, 0},
                                                     {" +7x", 1, 7},
                                                     {"-3", 1, -3},
                                                     {"maybe", 0, kUntouched},
                                                     {"-", 0, kUntouched},
                                                     {" ", -1, kUntouched},
                                                     {nullptr, 0, kUntouched},
                                                     {"99999999999999999999999", 1, INT_MAX},
                                                     {"-2147483648", 1, INT_MIN}};
  for (const auto& [text, count, expected] : cases) {
    int value = kUntouched;
    int valid = kUntouched;
    EXPECT_EQ(StrAtoBool(text, value, &valid), count) << OrEmpty(text);
    EXPECT_EQ(std::pair(valid, value), std::pair(count, expected)) << OrEmpty(text);
  }
}

TEST(Numbers, JoinsHalvesWhoseTopBitIsSet) {
  EXPECT_STREQ(StrFromLowHighStr("4294967295", "1"), "8589934591");
  EXPECT_STREQ(StrFromLowHighStr("-1", "1"), "8589934591");
  EXPECT_STREQ(StrFromLowHighStr("4294967295", nullptr), "4294967295");
  EXPECT_STREQ(StrFromOFF_T64(INT64_MIN), "-9223372036854775808");
}

TEST(Numbers, HexStaysWithinItsTarget) {
  std::byte bytes[2];
  std::size_t count = 0;
  for (const auto& [text, result, stored] :
       {std::tuple{"0", -1, 0}, {"0aG0", -1, 1}, {"0a1G", -1, 1}, {"0aFf77", 0, 2}}) {
    EXPECT_EQ(StrHexToBytes(text, bytes, count), result) << text;
    EXPECT_EQ(count, stored) << text;
  }
  char hex[5];
  EXPECT_EQ(StrBytesToHex(bytes, std::span(hex).first(4)), -1);
  EXPECT_STREQ(hex, "0A");
  EXPECT_EQ(StrBytesToHex(bytes, hex), 0);
  EXPECT_STREQ(hex, "0AFF");
}

TEST(Numbers, ScalesSizes) {
  const struct {
    double value;
    int target, least;
    std::pair<double, int> scaled;
  } cases[] = {{3 << 20, kAnyUnit, kAnyUnit, {3, 2}},
               {999, kAnyUnit, kAnyUnit, {999, 0}},
               {512, kAnyUnit, 1, {0.5, 1}},
               {1, 2, 1, {0.01, 2}},
               {0.001, 0, 0, {1, 0}},
               {0, 1, 0, {0, 1}}};
  for (auto [value, target, least, scaled] : cases) {
    int unit = 0;
    CmnScaleDoubleSize(value, unit, target, least);
    EXPECT_EQ(std::pair(value, unit), scaled);
  }
}

TEST(HostNames, IgnoreCaseUpTo63Characters) {
  EXPECT_EQ(HostStrCmp("HostA.example", "hosta.EXAMPLE"), 0);
  EXPECT_EQ(HostStrCmp(nullptr, ""), 0);
  EXPECT_EQ(HostStrCmp(std::string(63, 'A').c_str(), std::string(63, 'a').c_str()), 0);
  EXPECT_NE(HostStrCmp(std::string(64, 'A').c_str(), std::string(64, 'a').c_str()), 0);
}

TEST(HostNames, AreExactWhenTheEnvironmentSaysSo) {
  struct ForgetRule {
    ForgetRule() { HostForgetCaseRule(); }
    ~ForgetRule() { HostForgetCaseRule(); }
  } const forget;
  const test::ScopedEnv exact("ZR4_HOSTCMPINSENSITIVE", "0");
  EXPECT_NE(HostStrCmp("HostA", "hosta"), 0);
}

TEST(TimeText, ReadsAndWritesLocalTimes) {
  const test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  for (const auto& [text, shown] : {std::pair{"2009-03-04", "2009-03-04 00:00:00"},
                                    {"09/7/4 12.30.00", "2009-07-04 12:30:00"},
                                    {"99-1-32T1:2:3", "1999-02-01 01:02:03"},
                                    {"1969-12-31", "-"},
                                    {"69-1-1", "-"},
                                    {"2038-01-01", "-"},
                                    {"2009-03-04 12:30", "-"}}) {
    NameText target;
    StrFromTimeEx(target.buffer(), TimeFormat::kIso, StrToTime(text));
    EXPECT_STREQ(target.c_str(), shown) << text;
  }
  const std::time_t noon_after_the_clocks_changed = 1238320800;
  EXPECT_STREQ(StrFromTime1(noon_after_the_clocks_changed), "03/29/09 12:00:00");
  EXPECT_STREQ(StrFromTime1(StrSetToLocalMidnight(noon_after_the_clocks_changed)),
               "03/29/09 00:00:00");
}

TEST(Paths, AreCleaned) {
  using namespace clean_path;
  const std::tuple<const char*, unsigned, const char*> cases[] = {
      {"//a//b/", 0, "/a/b"},
      {"/", 0, "/"},
      {nullptr, 0, ""},
      {"a\\\\b\\", 0, "a\\\\b\\"},
      {"a\\/b\\", kBothSeparators, "a/b"},
      {"a\\b/c", kGuessSeparators, "a/b/c"},
      {"a/b\\c", kGuessSeparators, "a/b\\c"},
      {"///a//b", kKeepNetworkPrefix | kWriteBackslashes, "\\\\a\\b"},
      {"/\\a", kKeepNetworkPrefix | kBothSeparators, "/a"}};
  for (const auto& [path, flags, cleaned] : cases) {
    EXPECT_STREQ(StrCleanPathnameEx(path, flags), cleaned);
  }
  EXPECT_EQ(StrLen(StrCleanPathname(std::string(2000, 'a').c_str())), 1023);
}

TEST(Paths, AreTakenApart) {
  EXPECT_STREQ(StrDirname("/a/b"), "/a");
  EXPECT_STREQ(StrDirname("/a"), "/");
  EXPECT_EQ(StrDirname("a"), nullptr);
  EXPECT_STREQ(StrExtname("a/b.tar.gz"), "gz");
  EXPECT_EQ(StrExtname("a.d/b"), nullptr);
  EXPECT_STREQ(PathSkipDrive("\\\\server/share/a"), "/a");
  EXPECT_STREQ(PathSkipDrive("/a:b"), "/a:b");
  EXPECT_EQ(ZR4_PathIsRoot("C:/"), 1);
  EXPECT_EQ(ZR4_PathIsRoot("C:/a"), 0);

  char path[] = "/a//\\";
  EXPECT_EQ(PathCutTrailSlashes(path), path + 2);
  EXPECT_STREQ(PathCutLeaf(path), "a");
  EXPECT_STREQ(FindForbiddenFnmChar("a+b:c", FileNameRules::kWindows), ":c");
  EXPECT_STREQ(FindForbiddenFnmChar("\xC3\xA9+b", FileNameRules::kPortable), "+b");
  char name[] = "a+b:c";
  ReplaceForbiddenFnmChars(name, '\0');
  EXPECT_STREQ(name, "a_b_c");
}

TEST(Paths, AreJoinedByOneSlashOrNotAtAll) {
  char target[6];
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/a", "bc", "/a/bc"}, {"/a/", "/b", "/a/b"},  {"a", "", "a"},
      {"", "b", "b"},        {"/a", "bcd", nullptr}, {"abcde", "f", nullptr}};
  for (const auto& [first, second, joined] : cases) {
    EXPECT_STREQ(PathConcat(target, first, second), joined);
  }
}

TEST(Permissions, ReadLikeADirectoryListing) {
  EXPECT_STREQ(StrRWX(FileType::kDirectory, 0, 0754), "drwxr-xr--");
  EXPECT_STREQ(StrRWX(FileType{11}, 0, 06701), "Urws--S--x");
  EXPECT_STREQ(StrRWX(FileType::kRegular, kWindowsAttributes, 0x825), "R SAC");
  EXPECT_STREQ(StrRWX(FileType::kRegular, kWindowsAttributes, 0x81), "     ");
}

TEST(CommandLine, IsSplitAtBlanksOutsideQuotes) {
  const std::pair<const char*, Words> cases[] = {
      {" cmd  \"a b\" 'c''d' e", {"name", "cmd", "a b", "c''d", "e"}},
      {"'' a\"b 'open end", {"name", "", "a\"b", "open end"}},
      {"a \"", {"name", "a"}},
      {nullptr, {"name"}}};
  Arguments arguments;
  for (const auto& [text, words] : cases) {
    ASSERT_EQ(StrToArg("name", text, arguments), 0);
    EXPECT_EQ(Words(arguments.argv, arguments.argv + arguments.argc), words);
    EXPECT_EQ(arguments.argv[arguments.argc], nullptr);
  }
}

TEST(CommandLine, HasItsVariablesExpandedAndItsShellSignsSpotted) {
  const test::ScopedEnv one("ONE", "1");
  EXPECT_STREQ(StrExpandEnvironmentStrings("x${ONE}y%ONE%$ONE.$NOT_SET.${ONE 5% $").get(),
               "x1y11..${ONE 5% $");
  for (const char* command : {"a;b", "`a`", "$(a)", "a&", "a|b", "a>b", "a<b", "../a"}) {
    EXPECT_TRUE(StrExecIsNotSecure(command)) << command;
  }
  EXPECT_FALSE(StrExecIsNotSecure("run.sh $HOME (x)"));
}

TEST(ProductVersions, AreOrderedByNumbersLetterAndBuild) {
  const char* ascending[] = {"", "A.06.00", "A.06.10.B9", "6.10 BETA12", "A.06.10", "A.10"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_EQ(ZR4_higher_version(ascending[i], ascending[i + 1]), -1) << ascending[i];
    EXPECT_EQ(ZR4_higher_version(ascending[i + 1], ascending[i]), 1) << ascending[i];
  }
  EXPECT_EQ(ZR4_higher_version("6.1", "A.06.01"), 0);
}

}  // namespace
}  // namespace zr4
