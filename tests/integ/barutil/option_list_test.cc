#include "integ/barutil/option_list.h"

#include <gtest/gtest.h>

#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

using enum OptionStatus;

TEST(OptionList, HandsOutOnlyTheKindAskedFor) {
  const CmnVar list = BP_Unpack("wide=4294967295 name=x hosts=(a,b) a={b={c=1}} r=[1,2]");
  std::int32_t number = 0;
  const char* text = nullptr;
  const CmnVar* entry = nullptr;

  EXPECT_EQ(BP_GetIntByName(list, "WIDE", number), kDone);
  EXPECT_EQ(BP_GetIntByName(list, "name", number), kOtherKind);
  EXPECT_EQ(BP_GetIntByName(list, "missing", number), kNotFound);
  EXPECT_EQ(BP_GetIntByName(list, nullptr, number), kInvalid);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(BP_GetByName(list, VarKind::kRange, "r", OptionLookup::kByKey, entry), kInvalid);
  EXPECT_STREQ(BP_GetStrCopy(list, "name").get(), "x");
  EXPECT_EQ(BP_GetStrCopy(list, "wide"), nullptr);

  EXPECT_EQ(BP_GetStrAt(list, 1, text), kDone);
  EXPECT_EQ(BP_GetStrAt(list, 5, text), kNotFound);
  EXPECT_EQ(BP_GetStrAt(list, -1, text), kInvalid);
  EXPECT_STREQ(text, "x");

  ASSERT_EQ(BP_GetStrListByName(list, "hosts", entry), kDone);
  EXPECT_EQ(BP_StrListCount(*entry), 2);
  EXPECT_STREQ(BP_StrListAt(*entry, 1), "b");
  EXPECT_EQ(BP_GetIntByName(*entry, "a", number), kInvalid);
  EXPECT_EQ(BP_StrListCount(list), 0);

  EXPECT_EQ(BP_GetListByName(list, "a/b", entry), kNotFound);
  ASSERT_EQ(BP_GetListByPath(list, "a/b", entry), kDone);
  EXPECT_EQ(entry, BP_GetOptAt(*BP_GetOptAt(list, 3), 0));
}

TEST(OptionList, IsBuiltChangedAndWrittenWithoutBraces) {
  CmnVar list;
  EXPECT_EQ(BP_AddInt(list, "n", 1), kInvalid);
  BP_InitAsList(list);
  BP_AddInt(list, "gone", 0);
  BP_AddInt(list, "n", 1);
  BP_AddStrList(list, "hosts");
  CmnVar* inner = nullptr;
  ASSERT_EQ(BP_AddList(list, "a", &inner), kDone);
  BP_AddStr(*inner, "b", "replaced");
  ASSERT_EQ(BP_AddListByPath(list, "a/b", &inner), kDone);

  EXPECT_EQ(BP_ChangeInt(list, "n", -2), kDone);
  EXPECT_EQ(BP_ChangeStr(list, "s", "x"), kDone);
  EXPECT_EQ(BP_ChangeStr(list, "s", BP_GetStr(list, "s")), kDone);
  EXPECT_EQ(BP_ChangeStrListAdd(list, "hosts", "h"), kDone);
  EXPECT_EQ(BP_RemoveOptByName(list, "gone"), kDone);

  EXPECT_EQ(BP_ChangeStr(list, "n", "x"), kOtherKind);
  EXPECT_EQ(BP_Change(list, "r", VarKind::kRange, 1), kInvalid);
  EXPECT_EQ(BP_AddListByPath(list, "n/x", nullptr), kInvalid);
  EXPECT_EQ(BP_ChangeStrListAdd(list, "n", "h"), kInvalid);
  EXPECT_EQ(BP_ChangeStrListAdd(list, "gone", "h"), kNotFound);
  EXPECT_EQ(BP_RemoveOptByName(list, "gone"), kNotFound);

  const OwnedText packed = BP_Pack(list, var_pack::kNoIndent);
  EXPECT_STREQ(packed.get(), "s='x';\nn=-2;\nhosts=('h');\na={\nb={\n};\n};\n");
  CmnVar read;
  EXPECT_EQ(BP_ParseBuffer(packed.get(), read), kDone);
  EXPECT_EQ(CmnVarCmp(&read, &list), 0);
}

TEST(OptionList, ABrokenTextLeavesThePartBeforeTheFault) {
  CmnVar list;
  EXPECT_EQ(BP_ParseBuffer("a=1; b=[1 2]; c=3;", list), kSyntax);
  EXPECT_STREQ(BP_Pack(list).get(), "a=1;\n");
}

}  // namespace
}  // namespace zr4
