// Every plain request: its code, its fields, its form, and what comes back of a refusal.

#include "cs/csa/config_files.h"
#include "cs/csa/event_log.h"
#include "cs/csa/host_admin.h"
#include "cs/csa/list_queries.h"
#include "cs/csa/resources.h"
#include "cs/csa/sessions.h"
#include "lib/cmn/process/item_names.h"
#include "scripted_cell.h"

namespace zr4::test {
namespace {

using namespace std::string_literals;
using enum CsaGetMode;
using enum CsaLockMode;
using testing::HasSubstr;
using testing::Not;

using Call = std::function<int()>;

const std::string kUtf16Text = "\xFF\xFEz\0"s;

std::string GroupOf(const char* kind) {
  int group = 0;
  NameText name;
  CmnItemFromTname(group, name, kind, "DB2 any");
  return std::to_string(group);
}

class Requests : public BoundCellTest {
 protected:
  Requests() : BoundCellTest("1-999") {}

  OwnedText out_;
  int length_ = 0;
  const char* detail_ = nullptr;
};

TEST_F(Requests, Queries) {
  const std::tuple<Message, int, Call> cases[] = {
      {{209}, 101, [&] { return MCsaGetSessionOverview(0, out_); }},
      {{210, {"id"}}, 103, [&] { return MCsaGetSessionStatus(0, "id", out_); }},
      {{211, {"80"}}, 102, [&] { return MCsaGetGroupList(0, 80, out_); }},
      {{211, {GroupOf("template")}},
       102,
       [&] { return MCsaGetListForType(0, "template", "DB2", out_); }},
      {{1090}, 102, [&] { return MCsaListCertificates(0, out_); }},
      {{212}, 104, [&] { return MCsaGetDatalists(0, out_); }},
      {{238}, 104, [&] { return MCsaGetTemplates(0, out_); }},
      {{275, {"3"}}, 104, [&] { return MCsaGetFilteredDatalists(0, out_, 3); }},
      {{213, {"4"}}, 105, [&] { return MCsaGetBackups(0, 4, out_); }},
      {{244}, 113, [&] { return MCsaGetNotifications(0, out_); }},
      {{266}, 114, [&] { return MCsaGetAmos(0, out_); }},
      {{254}, 115, [&] { return MCsaGetVasteriBackupFiles(0, out_); }},
      {{270}, 116, [&] { return MCsaGetScheduledCopySpecs(0, out_); }},
      {{271}, 117, [&] { return MCsaGetScheduledConsolidationSpecs(0, out_); }},
      {{272}, 118, [&] { return MCsaGetScheduledVerificationSpecs(0, out_); }},
  };
  for (const auto& [request, list, call] : cases) {
    const Message rows{list, {"a", "b"}};
    line().Expect(request).Send(rows).Send(Success());
    ASSERT_EQ(call(), 0) << request;
    EXPECT_EQ(Parsed(out_), rows);
  }
}

TEST_F(Requests, Downloads) {
  const std::string text = "z\0"s;
  const std::string& binary = kUtf16Text;
  const std::tuple<Message, std::string, Call> cases[] = {
      {{202, {"0"}}, text, [&] { return MCsaGetSingleFile(0, 0, out_, kRead); }},
      {{202, {"28"}}, binary, [&] { return MCsaGetSingleFile(0, 28, out_, kForUpdate); }},
      {{214, {"80", ""}}, text, [&] { return MCsaGetGroupItem(0, 80, "", out_, kRead); }},
      {{214, {"43", "a/b"}}, binary, [&] { return MCsaGetGroupItem(0, 43, "a/b", out_, kRead); }},
      {{214, {GroupOf("datalist"), "n"}},
       text,
       [&] { return MCsaGetTypeItem(0, "datalist", "DB2 n", out_, kRead); }},
      {{259, {"5", "p"}}, text, [&] { return MCsaGetCustomFile(0, 5, "p", out_, kRead); }},
      {{1092, {"n"}}, text, [&] { return MCsaGetCertificate(0, "n", out_); }},
      {{263, {"80", "a/b"}},
       binary,
       [&] { return MCsaGetBinaryGroupItem(0, 80, "a/b", out_, length_, kRead); }},
      {{280}, binary, [&] { return MCsaGetTeraByteDB(0, out_, length_); }},
  };
  for (const auto& [request, content, call] : cases) {
    length_ = 0;
    ServeDownload(line(), request, kUtf16Text);
    ASSERT_EQ(call(), 0) << request;
    EXPECT_EQ(std::string(out_.get(), content.size()), content) << request;
    EXPECT_EQ(length_, request.code == 263 || request.code == 280 ? 4 : 0);
  }
}

TEST_F(Requests, Uploads) {
  const std::tuple<Message, std::string, Call> cases[] = {
      {{203, {"1", "3"}}, "abc", [] { return MCsaPutSingleFile(0, 1, "abc"); }},
      {{203, {"1", "-1"}}, "", [] { return MCsaPutSingleFile(0, 1, nullptr); }},
      {{256, {"1", "4"}},
       "ab",
       [] {
         return MCsaPutSingleFileAndPushToMoM(0, 1,
                                              "\xFF\xFE"
                                              "ab");
       }},
      {{215, {"80", "a/b", "3"}},
       "abc",
       [] { return MCsaPutGroupItem(0, 80, "a/b", "abc", kRelease); }},
      {{215, {GroupOf("schedule"), "n", "1"}},
       "a",
       [] { return MCsaPutTypeItem(0, "schedule", "DB2 n", "a", kHold); }},
      {{257, {"2", "n", "4"}},
       kUtf16Text,
       [] { return MCsaPutBinaryGroupItem(0, 2, "n", kUtf16Text, kHold); }},
      {{260, {"5", "p", "-1"}}, "", [] { return MCsaPutCustomFile(0, 5, "p", nullptr); }},
      {{1091, {"n", "0"}}, "", [] { return MCsaAddCertificate(0, "n", nullptr); }},
  };
  for (const auto& [request, content, call] : cases) {
    TakeUpload(line(), request, content);
    ASSERT_EQ(call(), 0) << request;
  }
}

TEST_F(Requests, PlainAnswers) {
  std::string can_add = standin::Encode({232, {"h1", "h2"}});
  const CmnVar no_data;
  PathText path;
  const char* id = nullptr;
  const std::pair<Message, Call> cases[] = {
      {{216, {"2", "n"}}, [] { return MCsaRemoveGroupItem(0, 2, "n", 0); }},
      {{216, {GroupOf("datalist"), "n"}},
       [] { return MCsaRemoveTypeItem(0, "datalist", "DB2 n", 0); }},
      {{219, {"2", "n", "a/b"}}, [] { return MCsaRenameGroupItem(0, 2, "n", "a/b", 0); }},
      {{264, {"5", "p"}}, [] { return MCsaRemoveCustomFile(0, 5, "p"); }},
      {{273, {"2"}}, [&] { return MCsaGetGroupPath(0, 2, path); }},
      {{265, {"a", "b"}}, [&] { return MCsaGetClientInfo(0, "a", "b", out_); }},
      {{227, {"a", "b", "c"}}, [] { return MCsaRedebug(0, "a", "b", "c"); }},
      {{232, {"h1", "h2"}}, [&] { return MCsaCanAddHosts(0, can_add.data()); }},
      {{234, {"ls"}}, [&] { return MCsaExec(0, "ls", length_); }},
      {{235, {"3"}}, [] { return MCsaIsRunning(0, 3); }},
      {{304, {"6", ""}}, [&] { return MCsaEventLogTrigger(0, 6, &no_data); }},
      {{303, {"a", "1", "b", "c", "d", "e"}},
       [&] { return MCsaDOVKGetHostId(0, "a", 1, "b", "c", "d", "e", id); }},
  };
  for (const auto& [request, call] : cases) {
    line().Expect(request).Send(Success({"42"}));
    ASSERT_EQ(call(), 0) << request;
  }
  EXPECT_EQ(path.view(), "42");
  EXPECT_STREQ(out_.get(), "42");
  EXPECT_EQ(length_, 42);
  EXPECT_STREQ(id, "42");
}

TEST_F(Requests, HostChangesHandBackTheDetailOfARefusal) {
  const std::pair<Message, Call> cases[] = {
      {{228, {"h", "1"}}, [&] { return MCsaImportHost(0, "h", 1, detail_); }},
      {{229, {"h", "4294967295"}}, [&] { return MCsaExportHostEx(0, "h", ~0U, detail_); }},
      {{231, {"h", "2"}}, [&] { return MCsaUpdateHostEx(0, "h", 2, detail_); }},
      {{246, {"c"}}, [&] { return MCsaImportCluster(0, "c", detail_); }},
      {{247, {"B", "A"}}, [&] { return MCsaImportClusterNode(0, "A", "B", detail_); }},
      {{248, {"B", "A"}}, [&] { return MCsaImportClusterVS(0, "A", "B", detail_); }},
      {{249, {"c"}}, [&] { return MCsaExportCluster(0, "c", detail_); }},
      {{250, {"B", "A"}}, [&] { return MCsaExportClusterNode(0, "A", "B", detail_); }},
      {{251, {"B", "A"}}, [&] { return MCsaExportClusterVS(0, "A", "B", detail_); }},
      {{261, {"h"}}, [&] { return MCsaImportInstallServer(0, "h", detail_); }},
      {{262, {"h"}}, [&] { return MCsaExportInstallServer(0, "h", detail_); }},
      {{258, {"h", "1", "2", "u", "s3cret", "3"}},
       [&] { return MCsaImportNDMPHost(0, "h", 1, 2, "u", "s3cret", 3, detail_); }},
      {{302, {"h", "1", "2", "3", "u", "s3cret", "c"}},
       [&] { return MCsaImportAppServer(0, "h", 1, 2, 3, "u", "s3cret", "c", detail_); }},
      {{303, {"a", "1", "b", "c", "d", "e"}},
       [&] { return MCsaDOVKGetHostId(0, "a", 1, "b", "c", "d", "e", detail_); }},
  };
  for (const auto& [request, call] : cases) {
    line().Expect(request).Send(Refusal(77, {"why"})).Expect(request).Send(Refusal(78));
    ASSERT_EQ(call(), -1) << request;
    EXPECT_STREQ(detail_, "why");
    EXPECT_EQ(TakeError(), 77);
    EXPECT_EQ(call(), -1);
    EXPECT_EQ(detail_, nullptr);
    TakeError();
  }
  EXPECT_THAT(runtime_.Trace(), AllOf(HasSubstr("pass=(censored)"), Not(HasSubstr("s3cret"))));

  detail_ = "untouched";
  line().Expect({246, {"c"}}).Drop();
  EXPECT_EQ(MCsaImportCluster(0, "c", detail_), -1);
  EXPECT_STREQ(detail_, "untouched");
}

TEST_F(Requests, ResourcesGiveTheServersNumber) {
  const struct {
    Fields fields;
    Message reply;
    int result;
    Call call;
  } cases[] = {
      {{"1", "n", "2", "3"}, Success({"9"}), 9, [] { return MCsaResourceCreate(0, "n", 2, 3); }},
      {{"2", "9"}, Success(), 0, [] { return MCsaResourceClose(0, 9); }},
      {{"4", "9", "30"},
       Refusal(77, {"-2"}),
       -2,
       [] { return MCsaResourceAcquire(0, 9, false, 30); }},
      {{"6", "9", "-1"}, Refusal(77), -1, [] { return MCsaResourceAcquire(0, 9, true, 30); }},
      {{"5", "9", "1"}, {MSG_RESULT, {"0"}}, -1, [] { return MCsaResourceRelease(0, 9); }},
      {{"8"},
       Success({"1"}),
       1,
       [] {
         return MCsaSemaphoreControl(0, ResourceOperation{8}, {1, 2});
       }},
      // Last, for a reply of another form hangs up.
      {{"7"}, {MSG_STOP}, -1, [] { return MCsaResourceCleanup(0); }},
  };
  for (const auto& [fields, reply, result, call] : cases) {
    line().Expect({281, fields}).Send(reply);
    EXPECT_EQ(call(), result) << fields[0];
    EXPECT_EQ(TakeError(), reply.Number(0));
  }
}

TEST_F(Requests, BadArgumentsAndLocksSendNothing) {
  std::string not_can_add = standin::Encode({231});
  const std::pair<int, Call> cases[] = {
      {1004, [&] { return MCsaGetSingleFile(1, 4, out_, kRead); }},
      {1001, [&] { return MCsaGetSingleFile(0, 4, out_, kRead); }},
      {1001, [&] { return MCsaGetSingleFile(0, 1, out_, CsaGetMode{2}); }},
      {1001, [&] { return MCsaGetGroupList(0, 1, out_); }},
      {1620, [&] { return MCsaGetGroupItem(0, 2, "", out_, kRead); }},
      {1620, [] { return MCsaPutGroupItem(0, 2, "a/b", "", kHold); }},
      {1620, [] { return MCsaPutBinaryGroupItem(0, 80, "a/b", {}, kHold); }},
      {1001, [] { return MCsaPutGroupItem(0, 80, "n", "", CsaLockMode{0}); }},
      {1001, [] { return MCsaRenameGroupItem(0, 2, "n", "m", 1); }},
      {1620, [] { return MCsaRemoveTypeItem(0, "no kind", "DB2 n", 0); }},
      {1009, [&] { return MCsaCanAddHosts(0, not_can_add.data()); }},
      {1004, [] { return MCsaSignalSession(0, 200, 9); }},
      {1001, [] { return MCsaSingleFileLock(0, 1, CsaLockMode{3}); }},
      {0, [] { return MCsaSingleFileLock(0, 1, kHold); }},
      {0, [] { return MCsaTypeItemLock(0, "datalist", "DB2 n", kRelease); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    EXPECT_EQ(row.second(), row.first == 0 ? 0 : -1);
    EXPECT_EQ(TakeError(), row.first);
  }
}

}  // namespace
}  // namespace zr4::test
