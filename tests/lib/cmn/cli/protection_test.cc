/*
 * Checks which wording a protection gets and where its arguments land. The fixture's wordings
 * print their own number and five arguments, so "10:1,day,,," means that number 10 was chosen and
 * received two. Units and marks come from set 30 of the same catalogue.
 */
#include "lib/cmn/cli/protection.h"

#include <gtest/gtest.h>

#include "support/own_catalog.h"
#include "support/restoring.h"

namespace zr4 {
namespace {

using enum ProtectionKind;

constexpr std::time_t kDay = 24 * 60 * 60;
// The wordings expected below lie around this number, from 6 to 22, in the same set.
constexpr MessageId kBase{5, 10};

/// Each wording shows its number and all the arguments that it was given.
class Protection : public testing::Test {
 protected:
  // In UTC, kDay is midnight at the start of January 2, as the expected texts have it.
  const test::ScopedTimeZone utc_{"UTC"};

  static std::string Wordings() {
    std::string source = "$set 30\n30 day\n31 days\n32 week\n33 weeks\n34 !\n37 *\n$set 5\n";
    for (const std::string number : {"6", "7", "8", "9", "10", "11", "12", "13", "22"}) {
      source += number + " " + number + ":%s,%s,%s,%s,%s\n";
    }
    return source;
  }

  test::OwnCatalog catalog{Wordings()};
};

TEST_F(Protection, IsWordedByItsKindAndNames) {
  // Whole weeks are counted as weeks, so 7 days give "1,week" while 10 remain days; less than a
  // day is worded as for kNone. A startTime whose period has run out adds "!" to the unit. The
  // last case sets only its flag and expects the text of the case before it, so keep those two
  // together.
  const std::pair<CliProtection, const char*> cases[] = {
      {{.kind = kNone, .firstName = "a", .secondName = "b", .flag = true}, "12:a,b,,,*"},
      {{.kind = kUntil, .time = kDay}, "11:Fri Jan  2 00:00:00 1970,,,,"},
      {{.kind = kPermanent, .firstName = "a"}, "13:a,,,,"},
      {{.kind = kPeriod, .time = kDay - 1, .firstName = "a", .flag = true}, "12:a,,,,"},
      {{.kind = kPeriod, .time = kDay}, "10:1,day,,,"},
      {{.kind = kPeriod, .time = 7 * kDay, .firstName = "a"}, "10:a,,1,week,"},
      {{.kind = kPeriod, .time = 14 * kDay, .secondName = "b", .number = 3}, "10:,b,2,weeks,"},
      {{.kind = kPeriod, .time = 10 * kDay, .number = 0, .thirdName = "c"}, "6:,0,10,days,"},
      {{.kind = kPeriod, .time = kDay, .thirdName = "c"}, "7:,c,1,day,"},
      {{.kind = kPeriod, .time = kDay, .fourthName = "d"}, "8:,d,1,day,"},
      {{.kind = kPeriod, .time = kDay, .thirdName = "c", .fourthName = "d"}, "9:,c,d,1,day"},
      {{.kind = kPeriod, .time = kDay, .startTime = std::time(nullptr)}, "10:1,day,,,"},
      {{.kind = kPeriod, .time = kDay, .startTime = 1, .flag = true}, "10:1,day!*,,,"},
      {{.kind = kUnset, .flag = true}, "10:1,day!*,,,"}};
  for (const auto& [protection, description] : cases) {
    EXPECT_STREQ(CliConstructProtectionStr(kBase, protection), description);
  }
}

TEST_F(Protection, OfACatalogEntryLeavesOutTheNamesItLacks) {
  // Behind "a", an empty second name still takes up its place, whereas strEmpty gives it up: the
  // time then moves from third to second place and appears in its short form.
  const std::pair<CliCatalogProtection, const char*> cases[] = {
      {{kUntil, kDay, "a", ""}, "11:a,,Fri Jan  2 00:00:00 1970,,"},
      {{kUntil, kDay, "a", strEmpty}, "11:a,01/02/70 00:00:00,,,"},
      {{kPeriod, 2 * kDay, "", strEmpty}, "10:2,days,,,"},
      {{kPeriod, 0, "a", "b"}, "12:a,b,,,"},
      {{kPermanent, 0, "a", strEmpty, 0, true}, "22:a,,,,*"}};
  for (const auto& [protection, description] : cases) {
    EXPECT_STREQ(CliConstructProtectionCatStr(kBase, protection), description);
  }
}

}  // namespace
}  // namespace zr4
