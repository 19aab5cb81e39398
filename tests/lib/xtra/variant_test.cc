#include "lib/xtra/variant/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>

#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/command_line.h"
#include "lib/xtra/variant/text_editing.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

std::string OneLine(const CmnVar& var) {
  const CmnVarPackOptions options = {.flags = var_pack::kNoIndent | var_pack::kNoLineBreaks};
  return std::string(View(CmnVarPackEx(&var, &options).get()));
}

TEST(Variant, ComparesByKindAndThenByValue) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"5", "'5'", -1},
      {"'5'", "5", -1},
      {"", "", 0},
      {"9223372036854775807", "-9223372036854775808", 1},
      {"-9223372036854775808", "1", -1},
      {"abd", "abc", 1},
      {"[1,2]", "[1,3]", -1},
      {"(9)", "(1,1)", -1},
      {"(1,3)", "(1,2)", 1},
      {"{a=1 b=2}", "{B=2 a=1}", 0},
      {"{a=1 b=2}", "{a=1 c=2}", 1},
      {"{a=1 b=2}", "{a=1 b=3}", -1},
  };
  for (const auto& [a_text, b_text, sign] : cases) {
    const CmnVar a = CmnVarUnpack(a_text);
    const CmnVar b = CmnVarUnpack(b_text);
    EXPECT_EQ(std::clamp(CmnVarCmp(&a, &b), -1, 1), sign) << a_text << " and " << b_text;
  }
}

TEST(Variant, ConvertsAndKnowsWhenItIsEmpty) {
  const struct {
    const char* packed;
    std::int64_t number;
    const char* text;
    bool empty;
  } cases[] = {
      {"", 0, nullptr, true},        {"0", 0, "0", true},
      {"'0'", 0, "0", false},        {"''", 0, "", true},
      {"12abc", 12, "12abc", false}, {"-9000000000", -9000000000, "-9000000000", false},
      {"[1,2]", 0, nullptr, true},   {"{}", 0, nullptr, true},
      {"(0)", 0, nullptr, false},
  };
  for (const auto& [packed, number, text, empty] : cases) {
    SCOPED_TRACE(packed);
    const CmnVar var = CmnVarUnpack(packed);
    EXPECT_EQ(CmnVarCastInt64(&var), number);
    EXPECT_STREQ(CmnVarCastText(&var), text);
    EXPECT_EQ(CmnVarIsEmpty(&var), empty);
  }
}

TEST(Variant, CopyOutlivesItsSourceAndAValueMayReplaceItsOwner) {
  CmnVar source = CmnVarList("s", CmnVarText("x"), "a",
                             CmnVarArray(CmnVarRange(1, 2), CmnVarText(nullptr), CmnVarInt64(3)));
  CmnVar copy = CmnVarCopy(&source);
  CmnVarFree(&source);
  EXPECT_EQ(CmnVarKind(&source), VarKind::kEmpty);
  EXPECT_EQ(OneLine(copy), "{s='x';a=([1,2],'',3);}");

  copy = std::move(*CmnVarGet(&copy, "a"));
  EXPECT_EQ(OneLine(copy), "([1,2],'',3)");
}

const char* Edited(decltype(CmnVarVCat) edit, CmnVar& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  edit(&text, format, args);
  va_end(args);
  return CmnVarCastText(&text);
}

TEST(VariantText, IsFormattedFromAnArgumentListAtItsRealLength) {
  CmnVar text;
  EXPECT_STREQ(Edited(CmnVarVCat, text, "%s%d", "ab", INT32_MIN), "ab-2147483648");
  EXPECT_STREQ(Edited(CmnVarVFormat, text, "<%.2s>", CmnVarCastText(&text)), "<ab>");
  EXPECT_EQ(Edited(CmnVarVCat, text, "%5000d", 7), "<ab>" + std::string(4999, ' ') + "7");
}

TEST(VariantText, IsEditedEvenFromItsOwnCharacters) {
  CmnVar text;
  CmnVarCat(&text, "%s%d", "ab", 1);
  CmnVarAppend(&text, CmnVarCastText(&text));
  CmnVarFormat(&text, "<%s>", CmnVarCastText(&text));
  EXPECT_STREQ(CmnVarCastText(&text), "<ab1ab1>");

  CmnVarCat(&text, "%5000d", 7);
  EXPECT_EQ(CmnVarSetLen(&text, 2), 5008U);
  EXPECT_STREQ(CmnVarCastText(&text), "<a");

  CmnVarCopyW2S(&text, u"aaaaa\u00e9");
  CmnVarReplace(&text, "aa", "b");
  CmnVarReplace(&text, "xyz", "b");
  EXPECT_STREQ(CmnVarTakeText(std::move(text)).get(), "bba\xc3\xa9");

  CmnVar number = CmnVarInt64(1);
  EXPECT_EQ(CmnVarFormat(&number, "%d", 2), nullptr);
  EXPECT_EQ(CmnVarCastInt64(&number), 1);
}

TEST(VariantText, NeverWritesToOrFreesABorrowedText) {
  CmnVar cut = CmnVarConstText("constant");
  CmnVarSetLen(&cut, 3);
  EXPECT_STREQ(CmnVarCastText(&cut), "con");
  EXPECT_STREQ(CmnVarTakeText(CmnVarConstText("constant")).get(), "constant");
}

TEST(VariantArray, IsIndexedFromBothEndsFilledUpAndSorted) {
  CmnVar array = CmnVarArray(CmnVarInt64(30), CmnVarInt64(10), CmnVarInt64(20), VarUndef,
                             CmnVarText("not stored"));
  const std::pair<int, int> elements[] = {{0, 30}, {-1, 20}, {-2, 10}, {-4, 20}};
  for (const auto& [index, value] : elements) {
    EXPECT_EQ(CmnVarCastInt64(CmnVarAt(&array, index)), value) << index;
  }
  EXPECT_EQ(CmnVarAt(&array, 3), nullptr);
  EXPECT_EQ(CmnVarAt(&array, -3), nullptr);

  CmnVarSort(&array, CmnVarCmp);
  CmnVarArraySet(&array, 5, CmnVarText("replaced"));
  CmnVarArraySet(&array, 5, CmnVarText("x"));
  EXPECT_EQ(OneLine(array), "(10,20,30,,,'x')");
}

TEST(VariantArray, IsWalkedByIndexWhereOtherKindsEndAtOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"(a,b,c)", "0a1b2c"}, {"()", ""}, {"7", ""}, {"text", ""}, {"", ""}};
  for (const auto& [text, expected] : cases) {
    const CmnVar var = CmnVarUnpack(text);
    std::string walked;
    VarIter it = IterNew(&var);
    while (IterNext(&it))
      walked += std::to_string(IterKey(&it).index) + CmnVarCastText(IterVal(&it));
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(IterVal(&it), nullptr) << text;
  }
}

TEST(VariantList, KeepsRepeatedKeysAndFillsAGapWithItsLastEntry) {
  CmnVar list = CmnVarUnpack("{Name=a name=b x=1 y=2}");
  CmnVarSet(&list, "NAME", CmnVarText("c"));
  CmnVarSet(&list, "z", CmnVarInt64(3));
  EXPECT_EQ(OneLine(list), "{Name='c';name='b';x=1;y=2;z=3;}");

  EXPECT_TRUE(CmnVarListDel(&list, "name"));
  EXPECT_TRUE(CmnVarListDel(&list, "y"));
  EXPECT_FALSE(CmnVarListDel(&list, "y"));
  std::string walked;
  for (VarIter it = IterNew(&list); IterNext(&it);) {
    walked += std::to_string(IterKey(&it).index) + IterKey(&it).text + CmnVarCastText(IterVal(&it));
  }
  EXPECT_EQ(walked, "0z31nameb2x1");
  EXPECT_EQ(CmnVarAt(&list, -1), nullptr);
  EXPECT_EQ(CmnVarPush(&list, CmnVarText("refused")), nullptr);
}

TEST(VariantList, WalksAndCreatesKeyPaths) {
  CmnVar list = CmnVarList("n", CmnVarInt64(1));
  const CmnVar* b = CmnVarFindPath(&list, "a/b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CmnVarGetPath(&list, "/A//B"), b);
  EXPECT_EQ(CmnVarGetPath(&list, "a/c"), nullptr);
  EXPECT_EQ(CmnVarFindPath(&list, "n/x"), nullptr);
  EXPECT_NE(CmnVarFindPath(&list, "a/b/"), nullptr);

  std::string endless = "k";
  for (int i = 0; i < kMaxVarDepth; ++i) endless += "/k";
  EXPECT_EQ(CmnVarFindPath(&list, endless.c_str()), nullptr);
  EXPECT_EQ(OneLine(list), "{n=1;a={b={''=;};};}");
}

TEST(VariantList, FindsATextDirectlyOrBelowAPath) {
  const CmnVar array = CmnVarUnpack("(5, {db={name=one}}, {db={name=two}}, two)");
  EXPECT_EQ(CmnVarFindText(&array, "two", nullptr), CmnVarAt(&array, 3));
  EXPECT_EQ(CmnVarFindText(&array, "two", "db/name"), CmnVarAt(&array, 2));
  EXPECT_EQ(CmnVarFindText(&array, "5", ""), nullptr);
}

TEST(VariantList, BecomesACommandLine) {
  const CmnVar list = CmnVarUnpack("{a=1 b=x '#off'=x c=(y,2,{d=z}) skipped={e=1}}");
  EXPECT_STREQ(CmnVarToCmdline(&list).get(), "-a -b x -c y -c -d z ");
  EXPECT_EQ(CmnVarToCmdline(CmnVarGet(&list, "c")), nullptr);
}

}  // namespace
}  // namespace zr4
