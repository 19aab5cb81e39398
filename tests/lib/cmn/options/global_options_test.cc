/*
 * Sends messages of keys and values through GlobalDispatch and checks the global variables and
 * media tables that it sets. Dispatch builds such a message from a list of fields and returns the
 * number of options that were matched. Options that a message does not name go back to their
 * defaults, so the tests can dispatch one message after another without cleaning up. The fixture
 * traces level 20, where the listing of options is read back.
 */
#include "lib/cmn/options/global_options.h"

#include <gmock/gmock.h>

#include "lib/cmn/options/option_table.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/media.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using Fields = std::vector<std::string>;

int Dispatch(const Fields& fields, std::string code = "120") {
  std::string message = code + '\0';
  // The fields start with a blank and end with a NUL, as in "120\0 BindTimeout\0 20\0". Another
  // code than 120 makes it a different kind of message.
  for (const std::string& field : fields) message += ' ' + field + '\0';
  return GlobalDispatch(message.c_str());
}

class GlobalOptions : public testing::Test {
 protected:
  test::Runtime runtime{"20"};
};

TEST_F(GlobalOptions, NumbersFollowTheirKindBoundsAndDefaults) {
  // Fields are read in pairs, so "Unknown" swallows "BindTimeout" as its value and 20 is lost. Of
  // two valid values the last counts, but after an invalid one the default stays. MaxBSessions may
  // not exceed MaxSessions, even when that comes later in the message. SmWaitForNewClient is given
  // in minutes, so 2 becomes 120. BrowseHistoryStart is given in days, so 2 becomes 172800, and it
  // is capped at 24855 days, the most whole days whose seconds fit a signed 32-bit integer.
  const struct {
    Fields fields;
    int& variable;
    int value;
    int matches;
  } cases[] = {
      {{"bindtimeout", "0x10"}, glBindTimeout, 16, 1},
      {{}, glBindTimeout, 15, 0},
      {{"StrictSecurityFlags", "0x100000008"}, glStrictSecurityFlags, 8, 0},
      {{"BindTimeout", "0"}, glBindTimeout, 15, 0},
      {{"BindTimeout", "3601"}, glBindTimeout, 15, 0},
      {{"BindTimeout", "20", "BindTimeout", "30"}, glBindTimeout, 30, 2},
      {{"BindTimeout", "soon", "BindTimeout", "30"}, glBindTimeout, 15, 0},
      {{"Unknown", "BindTimeout", "20"}, glBindTimeout, 15, 0},
      {{"MaxBSessions", "50", "MaxSessions", "50"}, glMaxBSM, 50, 2},
      {{"MaxBSessions", "51", "MaxSessions", "50"}, glMaxBSM, 5, 1},
      {{"SmWaitForNewClientSec", "45"}, glSmWaitForNewRestoreClient, 45, 1},
      {{"SmWaitForNewClient", "2", "SmWaitForNewClientSec", "45"}, glSmWaitForNewClient, 120, 2},
      {{"MmdLockTimeout", "-5"}, glMMDLockTimeout, 3600, 0},
      {{"MmdLockTimeout", "2000000000"}, glMMDLockTimeout, 3600, 0},
      {{"SchedulerGranularity", "10"}, glSchedulerGranularity, 15, 1},
      {{"BrowseHistoryStart", "2"}, glDc_browseHistoryStart, 172800, 1},
      {{"BrowseHistoryStart", "99999"}, glDc_browseHistoryStart, 24855 * 86400, 1},
      {{"DbKeyLimit", "3"}, glDbKeyLimit, -1, 0},
      {{"SessSuccessfulWhenNoObjectsBackedUp", "1"}, glSessSuccessfulWhenNoObjectsBackedUp, 1, 1},
      {{"SessSuccessfulWhenNoObjectsBackedUp", "1", "SessSucessfulWhenNoObjectsBackedUp", "x"},
       glSessSuccessfulWhenNoObjectsBackedUp,
       0,
       0},
      {{"RptDisplayPhysicalPath", "1"}, glRptShowPhysicalDeviceInDeviceFlowReport, 1, 1},
  };
  for (const auto& [fields, variable, value, matches] : cases) {
    SCOPED_TRACE(testing::PrintToString(fields));
    EXPECT_EQ(Dispatch(fields), matches);
    EXPECT_EQ(variable, value);
  }
}

TEST_F(GlobalOptions, TextsAreCutToFitAndFallBackToTheirDefaults) {
  // Three of the four are matched: the overlong prefix is cut to 36 characters, and the quoted
  // text loses its quotes and outer blanks. The view is refused for want of quotes and keeps its
  // default.
  EXPECT_EQ(Dispatch({"ClnTapeBCPrefix", std::string(99, 'x'), "NonResidentLocation",
                      " \"Vault 7\" ", "FileLibraryView", "unquoted", "MountScript", "mount.sh"}),
            3);
  EXPECT_EQ(glClnTapeBCPrefix, std::string(36, 'x'));
  EXPECT_EQ(glNonResidentLocation, "Vault 7");
  EXPECT_EQ(glFileLibraryView, "Id Space Protection Pool Label");

  // The default of the mail server is taken from this host name at dispatch, so it has to be set
  // before the next call.
  const test::Restoring cell_server(cmnCSHostname, HostName("cell"));
  Dispatch({});
  EXPECT_EQ(glClnTapeBCPrefix, "CLN");
  EXPECT_EQ(glNonResidentLocation, "");
  EXPECT_EQ(glDefMountScript, "mount.sh");
  EXPECT_EQ(glSMTPServer, "cell");
  EXPECT_EQ(glEADRImagePath, runtime / "server/dr/p1s");
}

TEST_F(GlobalOptions, TheTraceMarksChangedAndInvalidValues) {
  // The listing marks an invalid value with "#", a changed one with "*" and an unchanged one with
  // blanks. BindTimeout is shown with its default 15, not with the 0 that was refused.
  Dispatch({"BindTimeout", "0", "SmPeerId", "7", "DbKeyLimit", "1"});
  const std::string trace = runtime.Trace();
  EXPECT_THAT(trace, ContainsRegex("# BindTimeout +=.15  <== invalid format"));
  EXPECT_THAT(trace, ContainsRegex("\\* SmPeerId +=.7 min"));
  EXPECT_THAT(trace, ContainsRegex("  ScriptUser +=.\"selvar\""));
  EXPECT_THAT(trace, HasSubstr("* DbKeyLimit"));
  EXPECT_THAT(trace, testing::Not(HasSubstr("DbPosDatLimit")));
}

TEST_F(GlobalOptions, MediaOverridesReachAsFarAsTheirNumbersGo) {
  const MediaClass& file = mediaClasses[MmFindClass(kFileMediaClass)];
  const int age_limit = file.ageLimit;
  // Of "0 12" the first number takes effect, while the age limit stays as it was. The capacity of
  // 3 is multiplied by 1024 and gives 3072.
  EXPECT_EQ(Dispatch({"MC_7", "0 12", "FileMediumCapacity", "3"}), 2);
  EXPECT_EQ(std::tie(file.visible, file.ageLimit, file.defaultSize),
            std::tuple(0, age_limit, 3072u));

  // With four numbers, the age limit is set too: 12 times 2592000 seconds, or 30 days each. The
  // last number exceeds a signed 32-bit integer and must not turn negative or be cut.
  Dispatch({"MC_7", "1 12 100 4000000000"});
  EXPECT_EQ(std::tie(file.visible, file.ageLimit, file.overwritesLimit, file.defaultSize),
            std::tuple(1, 12 * 2592000, 100, 4000000000u));

  // The second number is stored as a bit mask, so -2 sets all 32 bits but the lowest.
  Dispatch({"DP_" + std::to_string(devPolicies[0].id), "0 -2"});
  EXPECT_EQ(devPolicies[0].supportedClasses, 0xFFFFFFFE);
}

TEST_F(GlobalOptions, AnotherKindOfMessageGivesDefaultsAndLeavesTheMediaTables) {
  MediaClass& file = mediaClasses[MmFindClass(kFileMediaClass)];
  // A value put straight into the table shows whether the dispatch touches it. The options go back
  // to their defaults, but this has to survive.
  file.defaultSize = 77;
  EXPECT_EQ(Dispatch({"BindTimeout", "20", "MC_7", "1 2 3 4"}, "5"), 0);
  EXPECT_EQ(glBindTimeout, 15);
  EXPECT_EQ(file.defaultSize, 77);
}

TEST_F(GlobalOptions, EveryRowIsReachedByItsKey) {
  Fields fields;
  for (const GlobalOption& option : globalOptions) {
    if (option.kind == GlobalOption::Kind::kSection) continue;
    fields.push_back(option.key);
    // The value has to lie within the bounds of its row, or it would not be counted: numbers get
    // their minimum, or 1 if that is lower, and texts are quoted.
    fields.push_back(option.number != nullptr ? std::to_string(std::max(option.min, 1)) : "\"x\"");
  }
  // This is the number of rows that are not section headings. It has to be adjusted when an option
  // is added to the table or removed from it.
  EXPECT_EQ(Dispatch(fields), 211);
}

}  // namespace
}  // namespace zr4
