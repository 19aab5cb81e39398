/*
 * Checks that a cell's user list is downloaded at its first use, changed in memory and uploaded
 * whole by MCsaUserCommit. Where no exchange is scripted, the call must stay off the wire; that is
 * how the tests show that a list is kept, refused or left unwritten. A kept list survives a rebind
 * to the same cell but must not reach another cell that gets the same handle.
 */
#include "cs/csa/cell_users.h"

#include "cs/csa/binding.h"
#include "cs/csa/client.h"
#include "lib/cmn/process/host_info.h"
#include "scripted_cell.h"

namespace zr4::test {
namespace {

const Message kGetUsers{202, {"1"}};
const std::string kAnn = "\"remark\" \"ann\" \"dba\" 10.0.0.1 \"admin\"\n";

void TakeUsers(Script& line, const std::string& text) {
  TakeUpload(line, {203, {"1", std::to_string(text.size())}}, text);
}

using CellUsers = BoundCellTest;

TEST_F(CellUsers, AreReadOnceChangedInMemoryAndWrittenWhole) {
  // This cell's list is never read, so the commit to every server must send it nothing.
  ScriptedCell untouched;
  untouched.AcceptBind();
  ASSERT_EQ(MCsaBindServerEx(untouched.host()), 1);

  ServeDownload(line(), kGetUsers, kAnn);
  ASSERT_EQ(MCsaUserAdd(0, "bob", "dba", "LOCALHOST", "operator"), 0);
  // The same user under another class is a duplicate, and the case of the host does not matter,
  // while that of the user's name does.
  EXPECT_EQ(MCsaUserAdd(0, "bob", "dba", "localhost", "admin"), -1);
  EXPECT_EQ(TakeError(), 1013);
  EXPECT_EQ(MCsaUserDel(0, "Ann", "dba", "10.0.0.1"), -1);
  EXPECT_EQ(TakeError(), 1005);

  const std::string official = CmnExpandHostname("localhost");
  ASSERT_EQ(MCsaUserAdd(0, "eve", "*", "*", "guest"), 0);
  TakeUsers(line(), "\"\" \"eve\" \"*\" * \"guest\"\n\"\" \"bob\" \"dba\" " + official +
                        " \"operator\"\n" + kAnn);
  EXPECT_EQ(MCsaUserCommit(kEveryConnectedServer), 0);

  EXPECT_EQ(MCsaUserDel(0, "bob", "dba", "localhost"), 0);
  EXPECT_EQ(MCsaUserDel(0, "eve", "*", "*"), 0);
  TakeUsers(line(), kAnn);
  EXPECT_EQ(MCsaUserCommit(0), 0);

  EXPECT_EQ(MCsaUserDel(0, "ann", "dba", "10.0.0.1"), 0);
  TakeUsers(line(), "");
  EXPECT_EQ(MCsaUserCommit(0), 0);
}

TEST_F(CellUsers, NoTextWritesAUserOfItsOwn) {
  // Each row has a quote, a blank, a line break, or an empty or null part, and is refused without
  // a download.
  const std::array<const char*, 4> cases[] = {
      {"a\" \"*", "g", "h", "c"}, {"a", "g'", "h", "c"},    {"a", "g", "* admin", "c"},
      {"a", "g", "h\tx", "c"},    {"a", "g", "h", "c\nx"},  {"a\r", "g", "h", "c"},
      {"", "g", "h", "c"},        {"a", "g", nullptr, "c"},
  };
  for (const auto& [name, group, host, class_name] : cases) {
    EXPECT_EQ(MCsaUserAdd(0, name, group, host, class_name), -1);
    EXPECT_EQ(TakeError(), 8002);
  }
}

TEST_F(CellUsers, NoListIsStartedWhereTheRealOneCannotBeRead) {
  MCsaUnbindServer(0, true);
  EXPECT_EQ(MCsaUserGetList(0), nullptr);
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(MCsaUserAdd(0, "bob", "dba", "10.0.0.2", "admin"), -1);
  TakeError();

  Rebind(Welcome("2047"));
  EXPECT_EQ(MCsaUserAdd(0, "bob", "dba", "10.0.0.2", "admin"), -1);
  EXPECT_EQ(TakeError(), 1002);

  Rebind();
  // A bare result in place of the download leaves no list, so the commit has nothing to write over
  // the real one.
  line().Expect(kGetUsers).Send({MSG_RESULT});
  EXPECT_EQ(MCsaUserAdd(0, "bob", "dba", "10.0.0.2", "admin"), -1);
  EXPECT_EQ(MCsaUserCommit(0), 0);
}

TEST_F(CellUsers, AKeptListStaysWithItsOwnCell) {
  ServeDownload(line(), kGetUsers, "");
  // An empty list is not kept, so the next call downloads again.
  EXPECT_EQ(MCsaUserGetList(0), nullptr);
  ServeDownload(line(), kGetUsers, kAnn);
  const UserList* kept = MCsaUserGetList(0);
  ASSERT_NE(kept, nullptr);
  Rebind();
  EXPECT_EQ(MCsaUserGetList(0), kept);

  CsaExit();
  ScriptedCell other;
  other.AcceptBind();
  ASSERT_EQ(MCsaInit(other.host()), 0);
  EXPECT_EQ(MCsaUserCommit(0), 0);
}

}  // namespace
}  // namespace zr4::test
