/*
 * Checks the calls by which one cell manages others, and the line files behind them. Scripted
 * transfers stand for the files: 8 lists the managed cells, 16 at a member names its manager, 17
 * holds groups and 26 a table. Import and export change 8 on the own cell and 16 on the member, so
 * their scripts run on two connections. The expected uploads pin down what becomes of blanks and
 * line ends.
 */
#include "cs/csa/multi_cell.h"

#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/identity.h"
#include "scripted_cell.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

void ServeFile(Script& line, int number, const std::string& text) {
  ServeDownload(line, {202, {std::to_string(number)}}, text);
}

void TakeFile(Script& line, int number, const std::string& text) {
  TakeUpload(line, {203, {std::to_string(number), std::to_string(text.size())}}, text);
}

class MultiCell : public BoundCellTest {
 protected:
  ScriptedCell other_;
  const std::string own_ = cell_.host();
  const std::string member_ = other_.host();
  OwnedText rows_;
};

TEST_F(MultiCell, ImportsACellThatHasNoOtherManager) {
  Script& member = other_.AcceptBind();
  ServeFile(member, 16, "another\n");
  EXPECT_EQ(MCsaImportServer(member_.c_str()), -1);
  EXPECT_EQ(TakeError(), 1949);

  const std::string both = own_ + '\n' + member_ + '\n';
  // An empty list gets both names, one with only the own name gets the member, and one that
  // already has the member goes back unchanged, leading blank included.
  const std::pair<std::string, std::string> cases[] = {
      {"", both}, {own_, both}, {' ' + member_, ' ' + member_}};
  for (const auto& [before, after] : cases) {
    ServeFile(member, 16, before.empty() ? "" : own_ + '\n');
    ServeFile(line(), 8, before);
    TakeFile(line(), 8, after);
    TakeFile(member, 16, own_);
    EXPECT_EQ(MCsaImportServer(member_.c_str()), 0);
  }
}

TEST_F(MultiCell, ListsWhatEachMemberSaid) {
  ScriptedCell no_server, down;
  no_server.AnswerPortQuery({"1"});
  down.inet.StopListening();
  other_.AcceptBind(Welcome("6", own_));
  // The empty line, the blank and the carriage return must not reach the rows.
  ServeFile(line(), 8, member_ + "\n\n " + no_server.host() + "\r\n" + down.host() + '\n' + own_);

  // A member that cannot be bound gives a row, not an error. The second of the seven fields in a
  // row tells the cases apart: 3 for the short port answer, 1 where nobody listens, 0 for this
  // cell, 2 for the member it manages.
  ASSERT_EQ(MCsaGetServers(rows_), 0);
  EXPECT_EQ(TakeError(), 0);
  // clang-format off
  EXPECT_EQ(Parsed(rows_), (Message{107, {no_server.host(), "3", "-", "-1", "-", "-", "0",
                                          down.host(), "1", "-", "-1", "-", "-", "0",
                                          own_, "0", own_, "7", " 9", "linux", "12",
                                          member_, "2", own_, "7", " 9", "linux", "12"}}));
  // clang-format on
}

TEST_F(MultiCell, ExportsOnlyAMemberThatManagesNobody) {
  const std::string list = own_ + '\n' + member_ + '\n';
  const auto list_servers = [&]() -> Script& {
    ServeFile(line(), 8, list);
    return other_.AcceptBind(Welcome("6", "manager"));
  };
  // Neither the manager of a listed cell nor this cell itself can be exported.
  for (const char* bound_to_stay : {"manager", own_.c_str()}) {
    list_servers();
    EXPECT_EQ(MCsaExportServer(bound_to_stay), -1);
    EXPECT_STREQ(ErhStatus().marked.function.c_str(), "MCsaExportServer");
    EXPECT_EQ(TakeError(), 1002);
  }

  list_servers();
  ServeFile(line(), 8, list);
  EXPECT_EQ(MCsaExportServer("stranger"), -1);
  EXPECT_EQ(TakeError(), 1013);

  // The list is read twice, once to look at the servers and once to take the name out.
  TakeFile(list_servers(), 16, "");
  ServeFile(line(), 8, list);
  TakeFile(line(), 8, own_ + "\n\r");
  EXPECT_EQ(MCsaExportServer(member_.c_str()), 0);
}

TEST_F(MultiCell, ListsAndChangesLineFiles) {
  // Here a;b is too short and ;b;c;d has no first column, so both are dropped. A missing fourth
  // column becomes empty, and a fifth is cut off.
  ServeFile(line(), 26, "a;b\n a ; b ; c \n;b;c;d\n1;2;3;4;5");
  ASSERT_EQ(MCsaGetCDROMTable(0, rows_), 0);
  EXPECT_EQ(Parsed(rows_), (Message{108, {"a", "b", "c", "", "1", "2", "3", "4"}}));

  const std::string groups = " red \n\nRed\nblue";
  ServeFile(line(), 17, groups);
  ASSERT_EQ(MCsaGetGroups(0, rows_), 0);
  EXPECT_EQ(Parsed(rows_), (Message{121, {"red", "Red", "blue"}}));

  ServeFile(line(), 17, groups);
  // Adding leaves the old text as it is and supplies the line end that blue lacks.
  TakeFile(line(), 17, groups + "\ngreen\n");
  EXPECT_EQ(MCsaAddGroup(0, "green"), 0);

  ServeFile(line(), 17, groups);
  // Removal compares the trimmed name with its case, so Red stays; the blank line goes too.
  TakeFile(line(), 17, "Red\nblue\n");
  EXPECT_EQ(MCsaRemoveGroup(0, "red"), 0);

  EXPECT_EQ(MCsaAddGroup(0, "one\ntwo"), -1);
  EXPECT_EQ(TakeError(), 8002);
  EXPECT_EQ(MCsaImportServer("one\rtwo"), -1);
  EXPECT_EQ(TakeError(), 8002);
}

TEST_F(MultiCell, BindsAConfiguredServerUnlessItIsThisHost) {
  const std::filesystem::path folder = std::filesystem::path(cmnKivConfig.c_str()) / "cell";
  int server = -5;
  HostName host = "stale";
  EXPECT_EQ(MCsaBindMomServer(&server, host), 0);
  EXPECT_EQ(host.view(), "");
  EXPECT_EQ(TakeError(), 0);

  const test::Restoring host_name(cmnHostname, HostName("this.host"));
  // The name matches this host apart from case, so the call succeeds without a bind: the host
  // comes back empty and the number stays -5.
  WriteFile(folder / "mom_server", "THIS.host\n");
  EXPECT_EQ(MCsaBindMomServer(&server, host), 0);
  EXPECT_EQ(host.view(), "");
  EXPECT_EQ(server, -5);

  WriteFile(folder / "mmdb_server", ' ' + member_ + '\n');
  other_.AcceptBind();
  EXPECT_EQ(MCsaBindCMMDBServer(&server, host), 0);
  EXPECT_EQ(host.view(), member_);
  EXPECT_EQ(server, 1);
}

}  // namespace
}  // namespace zr4::test
