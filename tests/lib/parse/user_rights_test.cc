#include <gmock/gmock.h>

#include "lib/parse/class_list.h"
#include "lib/parse/host_spec.h"
#include "lib/parse/parser_area.h"
#include "lib/parse/user_list.h"

namespace zr4 {
namespace {

using testing::ElementsAre;

std::string UsersRewritten(const std::string& text, const char* cell_server = "cs1") {
  return UserPwriteUserListToBuffer(UserPparseUserListBuffer(text.c_str()).get(), cell_server)
      .get();
}

std::string ClassesRewritten(const std::string& text) {
  return UserPwriteClassListToBuffer(UserPparseClassListBuffer(text.c_str()).get()).get();
}

TEST(UserList, IsSortedByNameAndNotesRejectedLines) {
  EXPECT_EQ(UsersRewritten("b smith * h1;10.0.0.1-9 ops ignored\n"
                           "\n"
                           "'c d' Smith '' CELLSERVER ops\n"
                           "only four fields here\n"
                           "\"a\" \"*\" \"*\" * \"admin\""),
            "\"a\" \"*\" \"*\" * \"admin\"\n"
            "\"b\" \"smith\" \"*\" h1;10.0.0.1-9 \"ops\"\n"
            "\"c d\" \"Smith\" \"\" cs1 \"ops\"\n");
  EXPECT_THAT(ParserPtd.Get()->rejectedLines, ElementsAre(2, 4));
  EXPECT_EQ(UsersRewritten(""), "");
  EXPECT_THAT(ParserPtd.Get()->rejectedLines, ElementsAre());
}

TEST(UserList, AwkwardFieldsDoNotShiftTheOthersWhenWritten) {
  const std::string awkward = "'the \"boss\"' \"eve\" \"*\" \"h1; admin\" \"ops\"\n";
  EXPECT_EQ(UsersRewritten(awkward), awkward);
  EXPECT_EQ(UsersRewritten("a b c CELLSERVER d", nullptr), "\"a\" \"b\" \"c\" \"\" \"d\"\n");
}

TEST(UserList, ALineTooLongIsRejectedWhole) {
  const std::string longest = "a b c d " + std::string(1015, 'e');
  const Owned<UserList> list = UserPparseUserListBuffer((longest + "e\n" + longest).c_str());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->className.size(), 1015);
  EXPECT_EQ(list->next, nullptr);
  EXPECT_THAT(ParserPtd.Get()->rejectedLines, ElementsAre(1));

  UserPparseUserListBuffer(std::string(5000, '\n').c_str());
  EXPECT_EQ(ParserPtd.Get()->rejectedLines.size(), 1023);
}

TEST(UserList, ALongOneIsFreedWithoutRecursion) {
  Owned<UserList> list;
  for (int count = 0; count < 300'000; ++count) {
    Owned<UserList> node = UserPmallocUserList();
    node->next = std::move(list);
    list = std::move(node);
  }
  UserPdeleteUserList(std::move(list));
}

TEST(ClassList, SurvivesParseAndWrite) {
  const std::string text =
      "CLASS admin \nPERMISSION -1\n\n"
      "CLASS \"night shift\" \nPERMISSION 6\nDESCRIPTION \"Runs the backups\"\n\n";
  EXPECT_EQ(ClassesRewritten(text), text);
  EXPECT_EQ(UserPfindClassListItem(UserPparseClassListBuffer(text.c_str()).get(), "NIGHT shift")
                ->permission,
            6);
}

TEST(ClassList, AMalformedClassIsDroppedAndTheNextIsRead) {
  const std::string too_long(1024, '1');
  for (const std::string& malformed : std::vector<std::string>{
           "CLASS x FOO 3", "class x FOO 3 DESCRIPTION class", "stray words",
           "CLASS " + too_long + " PERMISSION 1", "CLASS x PERMISSION " + too_long}) {
    EXPECT_EQ(ClassesRewritten(malformed + " Class y permission 2 CLASS cut PERMISSION"),
              "CLASS y \nPERMISSION 2\n\n")
        << malformed;
  }
}

TEST(Permissions, AreThoseOfEveryClassThatAdmitsTheUser) {
  const Owned<ClassList> classes = UserPparseClassListBuffer(
      "CLASS ops PERMISSION 6 CLASS admin PERMISSION -1 CLASS local PERMISSION 8");
  const Owned<UserList> users = UserPparseUserListBuffer(
      "- root * * admin\n"
      "- root * * ops\n"
      "- * dba h1;10.0.0.1-9 ops\n"
      "- smith * 127.*.*.* local\n");
  const struct {
    const char *user, *group, *host, *address;
    int mask;
  } cases[] = {
      {"root", "any", "h9", "10.9.9.9", -1},       {"Root", "any", "h9", "10.9.9.9", 0},
      {"jones", "dba", "H1", "10.9.9.9", 6},       {"jones", "dba", "h9", "10.0.0.9", 6},
      {"jones", "dba", "h9", "10.0.0.10", 0},      {"jones", "staff", "h1", "10.0.0.1", 0},
      {"smith", "dba", "h1", "127.0.0.1", 14},     {"smith", "any", "localhost", nullptr, 8},
      {"smith", "any", "localhost", "10.9.9.9", 0}};
  for (const auto& [user, group, host, address, mask] : cases) {
    EXPECT_EQ(UserPgetUserPermissionMask(users.get(), classes.get(), user, group, host, address),
              mask)
        << user << ' ' << group << ' ' << host;
  }
}

TEST(HostSpec, AnAddressHasExactlyFourParts) {
  AddressParts low;
  AddressParts high;
  ASSERT_TRUE(IPspecToRanges("10.*.1-20.00005", &low, &high));
  EXPECT_THAT(low, ElementsAre(10, 0, 1, 5));
  EXPECT_THAT(high, ElementsAre(10, 255, 20, 5));
  for (const char* text : {"", "10.1.2", "10.1.2.", "10.1.2.3.4", "256.1.1.1", "10.5-5.1.1",
                           "10.*-3.1.1", "1.1.1.000001", "1.1.1.-1", "1.1.1.1 "}) {
    EXPECT_FALSE(IPspecToRanges(text)) << text;
  }
}

TEST(HostSpec, AdmitsByNameOrByAddress) {
  EXPECT_TRUE(ConnectionIPCheck(nullptr, "10.1.5.7", "h1; 10.1.1-9.*"));
  EXPECT_TRUE(ConnectionIPCheck("10.1.5.7", nullptr, "h1; 10.1.1-9.*"));
  EXPECT_TRUE(ConnectionIPCheck("H1", "no address", "h1; 10.1.1-9.*"));
  EXPECT_FALSE(ConnectionIPCheck("10.1.*.7", nullptr, "10.1.0-9.*"));
  EXPECT_FALSE(ConnectionIPCheck("h1", nullptr, "h2"));
  EXPECT_FALSE(ConnectionIPCheck("", nullptr, "h2;"));
  EXPECT_FALSE(ConnectionIPCheck("h1", nullptr, nullptr));
  const std::string too_long(65, 'h');
  EXPECT_FALSE(ConnectionIPCheck(too_long.substr(1).c_str(), nullptr, too_long.c_str()));
}

}  // namespace
}  // namespace zr4
