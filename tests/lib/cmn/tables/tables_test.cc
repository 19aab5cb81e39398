/*
 * Looks up table rows by name, number or descriptive text, and checks what comes back when nothing
 * fits: a null pointer, -1 or a row named "UNKNOWN". Medium quality is worked out from limits
 * instead of being looked up. Two tests depend on global options and set them through scoped
 * objects, so that later tests see the former values.
 */
#include <gtest/gtest.h>

#include "lib/cmn/options/global_options.h"
#include "lib/cmn/tables/id_names.h"
#include "lib/cmn/tables/integrations.h"
#include "lib/cmn/tables/media.h"
#include "lib/cmn/tables/platforms.h"
#include "support/restoring.h"

namespace zr4 {
namespace {

TEST(Integrations, AndTheirBackupTypesAreFoundInAnyCase) {
  const CmnIntegType* db2 = CmnGetIntegType("db2");
  ASSERT_NE(db2, nullptr);
  EXPECT_EQ(CmnGetIntegType(nullptr), nullptr);

  // The name is found in capitals and without the leading dash that "-delta" and "-trans" carry.
  EXPECT_EQ(CmnGetIntegBackupType(db2, "INCR")->number, 10);
  EXPECT_EQ(CmnGetIntegBackupType(db2, "trans"), nullptr);
  // With no integration given, the search is not confined to one, and it finds a type that db2
  // lacks.
  EXPECT_EQ(CmnGetIntegBackupType(nullptr, "-trans"), &CmnGetIntegType("Sybase")->backupTypes[1]);

  EXPECT_STREQ(CmnGetIntegBackupTypeStr(db2, 26), "-delta");
  EXPECT_EQ(CmnGetIntegBackupTypeStr(CmnGetIntegType("Stream"), 0), nullptr);
  EXPECT_EQ(CmnGetIntegBackupTypeStr(nullptr, 0), nullptr);
}

TEST(IdNames, AreLookedUpBothWays) {
  EXPECT_EQ(GetUnRwTable(BTTypeTable, "snapshot"), 4);
  EXPECT_EQ(GetUnRwTable({}, "SPT"), -1);
  EXPECT_STREQ(GetUnRwTableStr(BTSMTable, 2), "remote");
  EXPECT_EQ(GetUnRwTableStr(BTSMTable, -1), nullptr);
}

TEST(Media, AreClassedAndRecognised) {
  EXPECT_STREQ(mediaClasses[MmFindClass(kFileMediaClass)].name, "File");
  // A number without a class still yields a valid index, so callers can use the result unchecked.
  EXPECT_STREQ(mediaClasses[MmFindClass(15)].name, "UNKNOWN");

  EXPECT_EQ(MmGetCartType("daily", "CLN01"), MediumFormat::kOwn);
  const test::Restoring cleaning_prefix(glClnTapeBCPrefix, decltype(glClnTapeBCPrefix)("CLN"));
  // The label is the same as before; the barcode's prefix now outweighs it.
  EXPECT_EQ(MmGetCartType("daily", "CLN01"), MediumFormat::kCleaningTape);
  EXPECT_EQ(MmGetCartType("", nullptr), MediumFormat::kBlank);
  EXPECT_EQ(MmGetCartType("-tar", ""), MediumFormat::kTar);
  EXPECT_EQ(MmGetCartType("-tarx", ""), MediumFormat::kOther);
}

TEST(Media, WearOutByAgeOrByUse) {
  using enum MediumQuality;
  // Fair begins at 80 percent of either limit: 80,000,000 of 100,000,000 in age, or 200 of 250
  // overwrites. Poor begins at the full limit, or at once with an error.
  const test::Restoring fair_limit(glMmFairLimit, 80);
  const std::tuple<bool, int, int, MediumQuality> cases[] = {
      {false, 79'999'999, 199, kGood}, {false, 80'000'000, 0, kFair}, {false, 0, 200, kFair},
      {false, 100'000'000, 0, kPoor},  {false, 0, 250, kPoor},        {true, 0, 0, kPoor}};
  for (const auto& [has_error, age, overwrites, quality] : cases) {
    EXPECT_EQ(MmMediumState(1000 + age, has_error, 1000, overwrites, 100'000'000, 250), quality);
  }
}

TEST(Platforms, AreKnownByTheFirstRowThatFits) {
  const std::pair<const char*, int> cases[] = {
      {"gpl i686 linux-2.6.9", 3},     {"sun sparc solaris-5.8.1", 6},
      {"orvane pela orvix-10.30", 2},  {"orvane pela orvix-10.10", 1},
      {"sequent i386 DYNIX-any", 0xc}, {"gpl i686 linux-1.0", -1},
      {"gpl i686 linux", -1},          {nullptr, -1}};
  for (const auto& [text, id] : cases) EXPECT_EQ(CvtStrToPlatformId(text), id);

  // The text said i686, yet the row it led to names i386, so the processor need not match
  // literally.
  EXPECT_STREQ(zr4Platforms[PlatOff(3)].processor, "i386");
  EXPECT_EQ(CvtPlatformIdToObjectType(110), 6);
  EXPECT_EQ(CvtPlatformIdToObjectType(51), 8);
  EXPECT_EQ(CvtPlatformIdToObjectType(3), 2);
}

}  // namespace
}  // namespace zr4
