/*
 * Checks names and type numbers by pairing each result with the error mark it leaves. Outcome
 * demands -1 exactly when a code is marked, then hands the code over and clears the mark. Without
 * that clearing, one refusal would spill into the next check.
 */
#include "lib/cmn/process/item_names.h"

#include <gtest/gtest.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/tables/integrations.h"

namespace zr4 {
namespace {

/// The code that a failed check marked, or 0 for one that passed.
ErrorCode Outcome(int result) {
  const ErrorCode code = ErhErrno();
  EXPECT_EQ(result, code != 0 ? -1 : 0);
  ErhClearErrorM();
  return code;
}

TEST(ItemNames, MustServeAsFileNames) {
  EXPECT_EQ(Outcome(CmnValidItemName("nightly: caf\xC3\xA9 1.2")), 0);
  for (const char* name : {"", "a/b", "a\\b", "a\tb", "a*", "a?", "\"a", "<", ">", "a|b"}) {
    EXPECT_EQ(Outcome(CmnValidItemName(name)), err::kBadItemName) << name;
  }
}

TEST(ItemNames, ATypedNameGivesTheGroupAndTheItem) {
  int type = 0;
  NameText name;
  // The item ends at the line break, so "rest" is dropped, while the blank inside "every night"
  // stays.
  ASSERT_EQ(CmnItemFromTname(type, name, "schedule", "DB2 every night\nrest"), 0);
  EXPECT_EQ(type, CmnGetIntegType("DB2")->objectTypes[3]);
  EXPECT_EQ(name, "every night");

  const std::pair<const char*, const char*> refused[] = {
      {"datalist", "DB2"},       {"datalist", "DB2 a/b"}, {"DATALIST", "DB2 item"},
      {"datalist", "None item"}, {"datalist", ""},        {nullptr, nullptr}};
  for (const auto& [kind, typed_name] : refused) {
    EXPECT_EQ(Outcome(CmnItemFromTname(type, name, kind, typed_name)), err::kBadItemName);
  }
}

TEST(ItemNames, OnlyKnownTypesPass) {
  for (const int type : {0, 15, 24, 28}) EXPECT_EQ(Outcome(CmnValidSingleFile(type)), 0);
  // 4 is refused although 0 and 15 pass, so the check is no plain range; 29 lies just past the
  // accepted 28.
  for (const int type : {-1, 4, 29}) EXPECT_EQ(Outcome(CmnValidSingleFile(type)), 1001);
  for (const int type : {0, 80, 223}) EXPECT_EQ(Outcome(CmnValidGroup(type)), 0);
  for (const int type : {1, 81, 224}) EXPECT_EQ(Outcome(CmnValidGroup(type)), 1001);
}

}  // namespace
}  // namespace zr4
