/*
 * Checks the conversions between stored names and the forms shown to users, for objects, sessions,
 * keys, users and media, and the settings read from an rc file. Most tests convert a value and
 * then read it back or compare its exact shape. Failures are judged by the return value and, where
 * the reason matters, by the debug log.
 */
#include <gmock/gmock.h>

#include <string>

#include "lib/cmn/options/global_options.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/identifiers.h"
#include "lib/cmn/text/medium_text.h"
#include "lib/cmn/text/object_name.h"
#include "lib/cmn/text/rc_file.h"
#include "lib/cmn/text/time_text.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

TEST(ObjectName, IsMadeAndReadBack) {
  ObjectNameText name;
  // The type is padded to two digits, repeated slashes become one and the trailing slash goes.
  ASSERT_EQ(StrToObjectName(1, "h1", "//u01//db/", "L", name.buffer()), 0);
  EXPECT_STREQ(name.c_str(), "01 h1:/u01/db // L");

  int type = 0;
  PathText mount;
  // Empty targets mark the parts that the caller does not want.
  ASSERT_EQ(StrFromObjectName(&type, {}, mount.buffer(), {}, name.c_str()), 0);
  EXPECT_EQ(type, 1);
  EXPECT_STREQ(mount.c_str(), "/u01/db");

  ObjectNameText shown;
  // The first colon ends the host and the first " // " ends the mount point; whatever follows is
  // label, even further delimiters. The type is not read here, so "xx" passes.
  ASSERT_EQ(StrObjectNameToUserObjectName(shown.buffer(), "xx h1:/a:b // L // M"), 0);
  EXPECT_STREQ(shown.c_str(), "h1:/a:b \"L // M\"");
}

TEST(ObjectName, HoldsItsLongestPartsAndIsNeverCutInSilence) {
  ObjectNameText name;
  ASSERT_EQ(StrToObjectName(5, std::string(61, 'h').c_str(), std::string(1023, 'm').c_str(),
                            std::string(99, 'l').c_str(), name.buffer()),
            0);
  EXPECT_EQ(StrFromObjectName(nullptr, {}, {}, {}, name.c_str()), 0);
  EXPECT_EQ(StrToObjectName(5, "h", std::string(2000, 'm').c_str(), "l", name.buffer()), -1);
}

TEST(ObjectName, SaysWhyItDoesNotRead) {
  const test::Runtime runtime;
  // The host of 62 and the mount point of 1024 characters are one longer than those accepted
  // above. Two rows have all delimiters, but in the wrong order.
  const std::pair<std::string, std::string> cases[] = {
      {"05", "no type/host delimiter"},
      {"05 h", "no host/mpoint delimiter"},
      {"05 h:/m", "no mpoint/label delimiter"},
      {"05:h /m // l", "wrong pos of delimiters in str"},
      {"05 h // l:m", "wrong pos of delimiters in str"},
      {"05 " + std::string(62, 'h') + ":/m // l", "hostname to long"},
      {"05 h:" + std::string(1024, 'm') + " // l", "mpoint to long"},
      {"05 h:/m // " + std::string(81, 'l'), "description to long"},
      {"xx h:/m // l", "type fld not in number fmt"}};
  for (const auto& [name, reason] : cases) {
    int type = 0;
    EXPECT_EQ(StrFromObjectName(&type, {}, {}, {}, name.c_str()), -1);
    // The name is part of the text sought, so a row cannot pass on the message of another.
    EXPECT_THAT(runtime.DebugLog(), HasSubstr(name + "\": " + reason));
  }
}

TEST(SessionId, GoesBetweenItsStoredAndItsUserForm) {
  const test::Runtime runtime;
  EXPECT_STREQ(StrToUserSessionId("2009/03/04 0012"), "2009/03/04-12");
  // A year of two digits gets its century: 09 becomes 2009 and 70 becomes 1970. The number is
  // padded to four digits, but 12345 stays whole.
  EXPECT_STREQ(StrFromUserSessionId("09/3/4-12"), "2009/03/04 0012");
  EXPECT_STREQ(StrToUserSessionId(StrFromUserSessionId("70/1/2-12345")), "1970/01/02-12345");
  // A bare number is given a date that the test does not fix, so only the shape is checked.
  EXPECT_THAT(StrFromUserSessionId("7"), MatchesRegex("2[0-9]{3}/[0-9]{2}/[0-9]{2} 0007"));

  for (const char* text : {"", "x", "2009/03/04", "2009/03/04-65536"}) {
    EXPECT_EQ(StrFromUserSessionId(text), nullptr) << text;
  }
  EXPECT_EQ(StrToUserSessionId("2009/03/04"), nullptr);
  EXPECT_THAT(runtime.DebugLog(),
              HasSubstr("  StrToUserSessionId: \"2009/03/04\": not in correct format"));
}

TEST(Identifiers, HaveTheirFixedShapes) {
  NameText key;
  NameText text;
  StrToKID("a-b", StrToTime("2009-03-04"), key.buffer());
  EXPECT_STREQ(key.c_str(), "R-2009/03/04-a-b");
  // The id may hold a hyphen itself, so it is whatever follows the date, not the last hyphen.
  // Without a date, everything after "R-" is the id.
  for (const auto& [kid, id] : {std::pair{key.c_str(), "a-b"}, {"R-xyz", "xyz"}}) {
    EXPECT_EQ(StrFromKID(text.buffer(), kid), 0);
    EXPECT_STREQ(text.c_str(), id);
  }
  EXPECT_EQ(StrFromKID(text.buffer(), "xyz"), -1);

  // The second word gives its low half first, 0002 then 0003. The third gives 0201 as a number and
  // then its bytes 03 and 04, and the fourth its bytes from the lowest up.
  EXPECT_STREQ(StrFromGuid(text.buffer(), 0xA, 0x00030002, 0x04030201, 0x08070605),
               "0000000a-0002-0003-0201-030405060708");

  const test::Restoring host_name(cmnHostname, HostName("127.0.0.2"));
  // Forgetting the ids makes the count start at 0001. The second call keeps ids made under the
  // borrowed host name from reaching other tests.
  StrForgetMediumIds();
  EXPECT_THAT(StrGenerateMediumId(), MatchesRegex("0200007f:[0-9a-f]{8}:[0-9a-f]{4}:0001"));
  StrForgetMediumIds();
}

TEST(Identifiers, AUserIsSplitInEitherForm) {
  NameText text;
  NameText name;
  NameText group;
  NameText host;
  const auto split = [&](const char* user) {
    StrFromZR4User(user, name.buffer(), group.buffer(), host.buffer());
    return std::string(name) + "|" + group.c_str() + "|" + host.c_str();
  };
  StrToZR4User(text.buffer(), "j.doe", "corp", "h.example", true);
  EXPECT_STREQ(text.c_str(), "corp\\j.doe@h.example");
  EXPECT_EQ(split(text.c_str()), "j.doe|corp|h.example");
  StrToZR4User(text.buffer(), "joe", "dba", "h.example", false);
  EXPECT_EQ(split(text.c_str()), "joe|dba|h.example");
  // Without a group the text fits neither form, and the targets filled by the call before come
  // back empty.
  EXPECT_EQ(split("joe@h.example"), "||");
}

TEST(MediumText, AMagazineIsSplitAtItsLastJoint) {
  char description[16];
  char first[4];
  char second[4];
  StrToMagDescription(description, "a_b", "12345");
  StrFromMagDescription(description, first, second);
  // A text without a joint leaves both targets alone, so the checks below still see the earlier
  // split. There "12345" was cut to the three characters that fit.
  StrFromMagDescription("jointless", first, second);
  EXPECT_STREQ(first, "a_b");
  EXPECT_STREQ(second, "123");
}

TEST(MediumText, ShowsLabelAndPlace) {
  EXPECT_STREQ(StrToUserLabel(kLabelWithId, "id", "tape"), "[id] tape");
  EXPECT_STREQ(StrToUserLabel(kLabelWithId, "id", ""), "[id]");
  EXPECT_STREQ(StrToUserLabel(0, "id", "tape"), "tape");

  NameText place;
  // The place is padded to six characters and followed by its side, which users see as a letter: 1
  // becomes B.
  StrToPhyLocation(place.buffer(), "12", 1);
  EXPECT_STREQ(place.c_str(), "    12 1");
  EXPECT_STREQ(StrToUserLocation("tape", place.c_str(), "lib"), "[lib:    12 B] tape");
  EXPECT_STREQ(StrToUserLocation("", "12", "lib"), "[lib:    12]");
  EXPECT_STREQ(StrToUserLocation("tape", nullptr, nullptr), "tape");
  const test::Restoring non_resident(glNonResidentLocation,
                                     decltype(glNonResidentLocation)("shelf"));
  EXPECT_STREQ(StrToUserLocation("tape", nullptr, nullptr), "[shelf] tape");
}

TEST(RcFile, GivesItsVariablesToTheEnvironment) {
  // The export writes to the environment of the whole test process, so the names it sets are
  // scoped.
  const test::ScopedEnv foo("RC_FOO");
  const test::ScopedEnv empty("RC_EMPTY");
  const test::ScopedEnv twice("RC_TWICE");
  const test::Runtime runtime;
  const test::TempDir base;
  cmnKivBase = base.path().c_str();
  OwnedText value;
  // The file does not exist yet, and its absence is not marked as an error.
  EXPECT_FALSE(GetVornrcVar("RC_FOO", value));
  EXPECT_EQ(ErhErrno(), 0);

  test::WriteFile(
      base / ".vornrc",
      " RC_FOO = bar \r\n\n  #RC_X=1\nRC_BARE\n=x\nRC_EMPTY=\nRC_TWICE=a=b\nRC_TWICE=c");
  // Blanks around the name and at the line's end go, but the one after the equals sign stays.
  // Lines without a name or an equals sign are skipped, as is the one starting with "#".
  ExportVornRcVariables();
  for (const auto& [name, expected] : {std::pair{"RC_FOO", " bar"},
                                       {"RC_EMPTY", ""},
                                       {"RC_TWICE", "c"},
                                       {"#RC_X", nullptr},
                                       {"RC_BARE", nullptr}}) {
    EXPECT_STREQ(getenv(name), expected) << name;
  }
  // The export applies the lines in order, so the last value wins; a single lookup stops at the
  // first.
  EXPECT_TRUE(GetVornrcVar("RC_TWICE", value));
  EXPECT_STREQ(value.get(), "a=b");
}

}  // namespace
}  // namespace zr4
