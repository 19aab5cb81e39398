/*
 * Checks that rows of text fields are unpacked into records from the right places, and that
 * version keys compare correctly at the extremes. NumberedRow gives each field a value that tells
 * its index, so a field read from the wrong place shows up as a wrong number.
 */
#include "integ/bar2/query/records.h"

#include <gmock/gmock.h>

#include <climits>
#include <deque>

namespace zr4 {
namespace {

/// A row in which each field is its own place plus 100.
struct NumberedRow {
  explicit NumberedRow(int count) {
    for (int i = 0; i < count; ++i) {
      // The texts lie in a deque because its emplace_back leaves earlier elements where they are;
      // a vector would move them as it grows and leave the pointers in fields dangling.
      fields.push_back(texts.emplace_back(std::to_string(100 + i)).c_str());
    }
  }

  std::deque<std::string> texts;
  std::vector<const char*> fields;
};

TEST(Records, AnItemAndItsVersionComeFromTheirPlaces) {
  NumberedRow row(37);
  row.fields[6] = "-1";  // A low word may come signed.
  ZR4_ItemVersion record;
  ASSERT_EQ(ZR4_ItemVersionUnpack(record, row.fields), 0);

  const auto& [item, version] = record;
  EXPECT_EQ(item.name, "100");
  EXPECT_EQ(std::tuple(item.id, item.type, item.owner, item.group, item.permissions),
            std::tuple(101, FileType{102}, 103U, 104U, 105U));
  // Field 7 is the high word and field 6 the low one. Were the -1 sign-extended, it would wipe out
  // the 107 above it.
  EXPECT_EQ(item.size, 107LL << 32 | 0xFFFFFFFF);
  EXPECT_EQ(std::tuple(item.modificationTime, item.time, item.versionId), std::tuple(108, 109, 0));

  EXPECT_EQ(std::tuple(version.id, version.orderKey, version.rank), std::tuple(110, 112, 117));
  EXPECT_EQ(version.fields5And6, 116LL << 32 | 115);
  EXPECT_EQ(version.sessionId, "136");

  // The span now ends at place 10, and versionId comes from that last field; from the whole row it
  // was 0. The binding item refers into record, so it sees the change.
  ZR4_ItemUnpack(record.item, QueryRow(row.fields).first(11));
  EXPECT_EQ(item.versionId, 110);
}

TEST(Records, AMediumAndAFileNameComeFromTheirPlaces) {
  const NumberedRow row(22);  // Its odd flags, 105, put the id into the user label.
  ZR4_Medium medium;
  ZR4_MediumUnpack(medium, row.fields);
  EXPECT_EQ(medium.id, "107");
  EXPECT_EQ(medium.label, "103");
  EXPECT_EQ(medium.userLabel, "[100] 101");
  EXPECT_EQ(medium.field18, 118);

  ZR4_FileName file;
  ZR4_FileNameUnpack(file, row.fields);
  EXPECT_EQ(file.name, "100");
  EXPECT_EQ(std::tuple(file.field1, file.field2, file.field3), std::tuple(101, 102, 103));
}

TEST(Records, AVersionsOptionsAreReadUpToTheFirstUnknownWord) {
  const struct {
    const char* options;
    const char* backup_id;
    Vector<Text> trees;
    const char* external;
  } cases[] = {
      {"", "126", {}, ""},
      {R"(-backupId "2009/03/04 0012345")", "2009/03/04 00123", {}, ""},
      {R"(-trees "/a b" "-baropt" -baropt x=1)", "126", {"/a b", "-baropt"}, "x=1"},
      {R"(-mp_bhost h -tree "/a" -backupId b -tree "/c")", "b", {"/a", "/c"}, ""},
      {R"(-tree '/a' -backupId b)", "126", {}, ""},
      {R"(-baropt x "/a" -backupId b)", "126", {}, "x"},
      {"-backupId", "126", {}, ""},
  };
  NumberedRow row(27);
  // One record serves all cases, so trees left over from an earlier row would fail the next.
  ZR4_Version version;
  for (const auto& [options, backup_id, trees, external] : cases) {
    SCOPED_TRACE(options);
    row.fields[25] = options;
    ZR4_VersionUnpack(version, row.fields);
    EXPECT_STREQ(version.backupId.c_str(), backup_id);
    EXPECT_EQ(version.trees, trees);
    EXPECT_EQ(version.externalOptions, external);
  }
}

TEST(Records, FarApartKeysCompareWithoutWrapping) {
  const ZR4_Version low = {.orderKey = INT_MIN};
  const ZR4_Version high = {.orderKey = INT_MAX};
  // Subtracting the keys would wrap INT_MIN - INT_MAX round to 1 and put low after high.
  EXPECT_LT(cmp_version_asc(low, high), 0);
  EXPECT_GT(cmp_version_desc(low, high), 0);
  EXPECT_EQ(cmp_version_desc(low, low), 0);
}

}  // namespace
}  // namespace zr4
