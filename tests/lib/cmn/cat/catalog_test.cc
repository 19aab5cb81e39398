#include "lib/cmn/cat/catalog.h"

#include <gmock/gmock.h>

#include "lib/cmn/cat/conversions.h"
#include "lib/cmn/cat/troubleshooting.h"
#include "lib/cmn/process/directories.h"
#include "support/fake_clock.h"
#include "support/own_catalog.h"
#include "support/restoring.h"

namespace zr4 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// The one locale besides "C" that every system has.
constexpr const char* kOtherLocale = "C.UTF-8";

std::vector<std::string> StepsFrom(NameText locale) {
  std::vector<std::string> steps;
  while (DownscaleLocale(locale)) steps.emplace_back(locale.view());
  return steps;
}

template <typename... Args>
std::string Filled(std::string_view format, const Args&... args) {
  CatalogText text;
  vSprintf(text.buffer(), format, CatalogArgs(args...));
  return text.c_str();
}

TEST(Locale, BecomesLessSpecificStepByStep) {
  EXPECT_THAT(StepsFrom("de_DE.ISO8859-15@euro"),
              ElementsAre("de_DE.ISO8859-15", "de_DE.ISO8859-1", "de.ISO8859-1", "de", "C"));
  EXPECT_THAT(StepsFrom("fr.iso885915"), ElementsAre("fr.iso88591", "fr", "C"));
  EXPECT_THAT(StepsFrom("ja_JP"), ElementsAre("ja", "C"));
  EXPECT_THAT(StepsFrom(""), ElementsAre());
}

TEST(Locale, ChoosesTheNearestHelpDirectory) {
  const test::Sandbox sandbox;
  std::filesystem::create_directories(sandbox / "help/de");
  test::WriteFile(sandbox / "help/de.UTF-8", "no directory");
  cmnKivHelp = sandbox / "help";
  const test::Restoring language(cmnLang, decltype(cmnLang)("de_AT.UTF-8"));
  EXPECT_EQ(NlsDetermineHelpPath(), sandbox / "help/de");

  EXPECT_EQ(NlsDetermineHelpPath(), nullptr);
  EXPECT_EQ(cmnKivHelp.view(), sandbox / "base/gui/help");
}

TEST(Catalog, TakesWhatTheLocaleLacksFromTheDefault) {
  const test::OwnCatalog catalog("$set 1\n1 one\n2 two");
  test::WriteFile(catalog.PathFor(kOtherLocale), test::CatalogBytes("$set 1\n1 eins"));
  const test::ScopedEnv lc_all("LC_ALL", kOtherLocale);
  for (int stream = 0; stream < 100; ++stream) ASSERT_EQ(NlsOpenCatalog(), 0);

  EXPECT_EQ(cmnLang.view(), kOtherLocale);
  EXPECT_STREQ(NlsGetMessage({1, 1}), "eins");
  EXPECT_STREQ(NlsGetMessage({1, 2}), "two");
  EXPECT_STREQ(NlsGetMessage({300, 3}), "Bad catalog access for message #3 in set 300");
  EXPECT_EQ(test::TimePaused().count(), 0);
}

TEST(Catalog, PassesOverADamagedFileAndSaysWhenThereIsNone) {
  const test::OwnCatalog catalog("$set 1\n1 one");
  test::WriteFile(catalog.PathFor(kOtherLocale), "not a catalogue at all");
  const test::ScopedEnv lc_all("LC_ALL", kOtherLocale);
  EXPECT_STREQ(NlsGetMessage({1, 1}), "one");
  EXPECT_EQ(cmnLang.view(), "C");
  EXPECT_EQ(defaultCatd, kNoCatalogFile);

  std::filesystem::remove(catalog.PathFor("C"));
  EXPECT_EQ(NlsOpenCatalog(), -1);
  bool found = true;
  EXPECT_STREQ(NlsGetCatalogStringEx({7, 5}, &found), "Catalog not loaded, message #5 in set 7");
  EXPECT_FALSE(found);
}

TEST(Catalog, AcceptsItsOwnResultsAsArguments) {
  const test::OwnCatalog catalog("$set 11\n1 <%2$s|%1$s>\n2 raw\n3 inner");
  const char* raw = NlsGetCatalogStringEx({11, 2}, nullptr);
  EXPECT_STREQ(NlsGetMessage({11, 1}, raw, NlsGetMessage({11, 3})), "<inner|raw>");
}

TEST(Catalog, FindsKeywordsInEnglishAndInTheUsersLanguage) {
  const test::OwnCatalog catalog(
      "$set 149\n10 yes\n11 no\n12\n13 beyond\n$set 11\n10 ja\n11 nein\n12");
  const auto find = [](int base, const char* keyword, KeywordCase letter_case) {
    int index = 0;
    return NlsGetDefine(index, base, keyword, letter_case) == 0 ? index : -1;
  };
  EXPECT_EQ(find(10, "NO", KeywordCase::kIgnored), 1);
  EXPECT_EQ(find(10, "NO", KeywordCase::kExact), -1);
  EXPECT_EQ(find(10, "nein", KeywordCase::kExact), 1);
  EXPECT_EQ(find(10, "beyond", KeywordCase::kIgnored), -1);
  EXPECT_EQ(catalog.DebugLog(), "");

  EXPECT_EQ(find(500, "no", KeywordCase::kIgnored), -1);
  EXPECT_THAT(catalog.DebugLog(), HasSubstr("after 100 literals (sentry missing for base=500)"));
}

TEST(Conversions, FormatAsPrintfDoes) {
  EXPECT_EQ(Filled("%3$s %1$05d %2$.1f", -42, 2.25, "c"), "c -0042 2.2");
  EXPECT_EQ(Filled("%-4s|%+d|%c|%#x|%5.2s", "ab", 7, 'z', 255U, "xyz"), "ab  |+7|z|0xff|   xy");
  EXPECT_EQ(Filled("%x %llu %ld", -1, UINT64_MAX, INT64_MIN),
            "ffffffff 18446744073709551615 -9223372036854775808");
  EXPECT_EQ(Filled("%d%%, %s", 5, "%s"), "5%, %s");
  EXPECT_EQ(Filled("%s%s", std::string(2000, 'a'), std::string(2000, 'b')).size(), 2047U);
}

TEST(Conversions, ThatDoNotFitTheirArgumentsDoNoHarm) {
  EXPECT_EQ(Filled("%s %d %f %S", 5, "text", 2, 1.5), "5 text 2.000000 1.5");
  EXPECT_EQ(Filled("%n%1$n%hhn%*d", "text"), "%n%1$n%hhn%*d");
  EXPECT_EQ(Filled("[%s|%9$s|%0$s|%99999999999999999999$s]%", nullptr), "[(null)|||]%");
  EXPECT_EQ(Filled("%2000000000d %.2000000000f %1.2.3d", 1, 2.0, 3), "1 2.000000 3");
}

TEST(Troubleshooting, KnowsWhichMessagesHaveMoreToSay) {
  const test::OwnCatalog catalog(
      "$set 253\n1 12:1012,\\t7 ,\\t0\n2 80:5, 0, 0\n3 80:6,0,9\n4 end\n5 80:7,1,1");
  int description = 0;
  int action = 0;
  EXPECT_EQ(TrbGetExtendedInfo({80, 6}, description, action), 3);
  EXPECT_EQ(action, 9);
  EXPECT_EQ(TrbHasDescription({12, 1012}), 7);
  EXPECT_EQ(TrbHasAction({80, 7}), -1);

  TrbExit();
  char text[] = "[Major] [[12:1012] [80:5] [80:6 ] [80:6] [80:6";
  Vector<Text> references;
  EXPECT_EQ(TrbParseNext(text, references), 2);
  EXPECT_THAT(references, ElementsAre("12:1012", "80:6"));
  EXPECT_STREQ(text, "XMajor] XX12:1012] X80:5] X80:6 ] X80:6] X80:6");
}

}  // namespace
}  // namespace zr4
