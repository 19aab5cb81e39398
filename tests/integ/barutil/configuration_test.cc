/*
 * Checks how option lists are named, read, changed and written, on a simulated cell server and in
 * local files, and how the cell server itself is found. Get and Put of the fixture share one list,
 * so a test reads it, edits it with BU_UpdateConfig and writes it back. Several checks make sure
 * that a failed read leaves no partial list and that passwords do not reach the trace.
 */
#include "integ/barutil/configuration.h"

#include <gmock/gmock.h>

#include "cs/csa/client.h"
#include "integ/barutil/hosts.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/identity.h"
#include "suite/suite.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using enum OptionStatus;
using standin::Db2Config;
using testing::HasSubstr;
using testing::Not;

TEST(ConfigPath, NamesOneItemOrNone) {
  const test::Runtime runtime;
  const test::Restoring host_name(cmnHostname, HostName("here.example"));
  const std::string too_long(1100, 'n');
  const struct {
    const char* type;
    const char* host;
    const char* name;
    const char* path;
  } cases[] = {
      {"DB2", "Host:1", nullptr, "config/DB2/Host%3A1"},
      {"DB2", "../x", "", "config/DB2/..%2Fx"},
      {"DB2", "127.0.0.9", "../in:st", "config/DB2/127.0.0.9%..%2Fin%3Ast"},
      {"DB2", nullptr, "inst", "config/DB2/here.example%inst"},
      {"", "host", "inst", nullptr},
      {"DB2", "", "", nullptr},
      {"DB2", "..", nullptr, nullptr},
      {"DB2", "../SAP/host", "inst", nullptr},
      {"DB2", "other%", "inst", nullptr},
      {"../users", "host", nullptr, nullptr},
      {"DB2", nullptr, too_long.c_str(), nullptr},
  };
  for (const auto& [type, host, name, expected] : cases) {
    PathText path;
    EXPECT_STREQ(BU_GetConfigPath(path, type, host, name), expected) << View(host);
  }
}

class Configuration : public testing::Test {
 protected:
  OptionStatus Get(const char* instance) {
    return BU_GetConfig(suite.address().c_str(), nullptr, "DB2", instance, config);
  }
  OptionStatus Put(const char* instance) {
    return BU_PutConfig(suite.address().c_str(), nullptr, "DB2", instance, config);
  }

  standin::Suite suite;
  test::Runtime runtime{"1-999"};
  CmnVar config;
};

TEST_F(Configuration, IsChangedOnTheCellServerWithoutATraceOfItsPasswords) {
  suite.files().Put(Db2Config("inst"), "Password='hunter2';Version='9';Old='x';");
  ASSERT_EQ(Get("inst"), kDone);
  EXPECT_EQ(BU_UpdateConfig(config, "Password", "swordfish"), kDone);
  EXPECT_EQ(BU_UpdateConfig(config, "Username", "db2inst1"), kDone);
  // A null value removes the option.
  EXPECT_EQ(BU_UpdateConfig(config, "Old", nullptr), kDone);
  ASSERT_EQ(Put("inst"), kDone);
  // The client was not running before the calls, so they must not leave it running.
  EXPECT_FALSE(CsaIsInitialized());

  // Changed options keep their place, the removed one is gone and the new one comes last.
  EXPECT_EQ(suite.files().Get(Db2Config("inst")),
            "Password='swordfish';\nVersion='9';\nUsername='db2inst1';\n");
  // Finding this value proves that options are traced at all; without it the two checks below
  // would pass on an empty trace.
  EXPECT_THAT(runtime.Trace(), HasSubstr("Option Value - db2inst1"));
  EXPECT_THAT(runtime.Trace(), Not(HasSubstr("hunter2")));
  EXPECT_THAT(runtime.Trace(), Not(HasSubstr("swordfish")));
}

TEST_F(Configuration, FailsWithoutAPartialListAndLeavesARunningClientRunning) {
  ASSERT_EQ(MCsaInit(suite.address().c_str()), 0);
  // The = after Password is missing, so the list breaks only after Version has been read. The
  // result must still be empty, without that first option.
  suite.files().Put(Db2Config("broken"), "Version='9';Password 'hunter2';");
  EXPECT_EQ(BU_ErhErrno(Get("broken")), err::kSyntax);
  EXPECT_EQ(BP_TypeOf(&config), VarKind::kEmpty);
  EXPECT_THAT(runtime.Trace() + runtime.DebugLog(), Not(HasSubstr("hunter2")));
  EXPECT_EQ(Put("broken"), kInvalid) << "no list must not wipe the item";

  // The syntax error has to go first, so that the code checked below is that of the missing file.
  ErhClearErrorM();
  EXPECT_EQ(Get("missing"), kCellServer);
  EXPECT_EQ(BU_ErhErrno(kCellServer), static_cast<int>(standin::Error::kNoFile));
  EXPECT_EQ(Get(""), kInvalid);
  EXPECT_TRUE(CsaIsInitialized());
  CsaExit();
}

TEST_F(Configuration, LocalFilesTellEmptyFromUnreadable) {
  const std::string path = runtime / "options";
  EXPECT_EQ(BU_GetLocalFile(path.c_str(), config), kLocalFile);
  EXPECT_EQ(BU_PutLocalFile(path.c_str(), config), kInvalid);

  // The list breaks off inside Environment, and Version, though complete, must not be kept.
  test::WriteFile(path, "Version='10';Environment={A=");
  EXPECT_EQ(BU_GetLocalFile(path.c_str(), config), kLocalFile);
  EXPECT_EQ(BP_GetStr(config, "Version"), nullptr);

  // An empty file is a valid empty list, which can be changed and written, unlike the unset one
  // refused above.
  test::WriteFile(path, "");
  ASSERT_EQ(BU_GetLocalFile(path.c_str(), config), kDone);
  BU_UpdateConfig(config, "Version", "11");
  // The path is a plain file, so nothing can be created below it. The list survives the failure
  // and is written by the next call.
  EXPECT_EQ(BU_PutLocalFile((path + "/below").c_str(), config), kLocalFile);
  ASSERT_EQ(BU_PutLocalFile(path.c_str(), config), kDone);
  ASSERT_EQ(BU_GetLocalFile(path.c_str(), config), kDone);
  EXPECT_STREQ(BP_GetStr(config, "Version"), "11");
}

TEST(CellServer, IsLookedForUntilFoundAndTheVariableWins) {
  // The server that was found is remembered beyond a single call, so it is forgotten before the
  // test and again after it. Declared first, this object is destroyed last, once the environment
  // has been restored.
  struct Forgotten {
    Forgotten() { ZR4_ForgetCellServer(); }
    ~Forgotten() { ZR4_ForgetCellServer(); }
  } const forgotten;
  const test::Runtime runtime;
  const test::ScopedEnv zr4_cell_server_hostname("ZR4_CELL_SERVER_HOSTNAME", "");
  EXPECT_STREQ(ZR4_CellServer(), "");

  // The empty result above was not remembered, so the search runs again. File and variable now
  // differ, which shows that the variable wins.
  test::WriteFile(runtime / "client/cell_server", "127.0.0.8\n");
  zr4_cell_server_hostname.Set("127.0.0.9");
  EXPECT_STREQ(ZR4_CellServer(), "127.0.0.9");
  unsetenv("ZR4_CELL_SERVER_HOSTNAME");
  EXPECT_STREQ(ZR4_CellServer(), "127.0.0.9");
}

}  // namespace
}  // namespace zr4
