#include <gmock/gmock.h>

#include "integ/barutil/option_list.h"
#include "integ/db2/common_nodb2/file_names.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "integ/db2/common_nodb2/tracing.h"
#include "lib/cmn/diag/trace_stream.h"
#include "lib/xtra/encoding/scramble.h"
#include "support/cell.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using standin::Db2Config;
using testing::HasSubstr;
using testing::Not;

TEST(InstanceConfig, GivesCredentialsOnlyInPairsAndTracesNone) {
  test::Integration cell({}, "1-999");
  const std::string encoded = EncodePassword("hunter2").get();
  cell.suite.files().Put(Db2Config("a"), "Username='dba';Password='" + encoded + "';Version='11';");
  cell.suite.files().Put(Db2Config("b"), "Username='dba';");

  OwnedText user;
  OwnedText password;
  GetUserAndPass("a", user, password);
  EXPECT_STREQ(user.get(), "dba");
  EXPECT_STREQ(password.get(), "hunter2");
  EXPECT_STREQ(GetCfgVersion("a").get(), "11");

  for (const char* instance : {"b", "unknown", ""}) {
    GetUserAndPass(instance, user, password);
    EXPECT_FALSE(user || password || GetCfgVersion(instance)) << instance;
  }
  EXPECT_THAT(cell.Trace(), HasSubstr("Can not get password from the configuration"));
  EXPECT_THAT(cell.Trace(), Not(HasSubstr("hunter2")));
  EXPECT_THAT(cell.Trace(), Not(HasSubstr(encoded)));
}

TEST(Tracing, StartsFromTheConfigurationUnlessItRunsAlready) {
  const test::Runtime runtime;
  const test::ScopedEnv trace_directory("ZR4DBGDIR", runtime.path().string());
  const test::ScopedEnv options("ZR4OPTS");
  const test::Restoring progname(AppProgname, "DB2RELAY");
  InitDebugging(BP_Unpack("Environment={OTHER=1;};"));
  EXPECT_EQ(DbgGetFd(), nullptr);

  InitDebugging(BP_Unpack("Environment={ZR4OPTS='-debug 1-50 first.txt';};"));
  InitDebugging(BP_Unpack("Environment={ZR4OPTS='-debug 1-99 second.txt';};"));
  EXPECT_NE(DbgGetFd(), nullptr);
  EXPECT_STREQ(DbgGetPostfix(), "DB2RELAY_first.txt");
  EXPECT_STREQ(getenv("ZR4OPTS"), "-debug 1-50 first.txt");
  EXPECT_THAT(runtime.Trace(), HasSubstr("DEBUGGING STARTED"));
}

TEST(FileNames, GetSlashesAndAreNeverCut) {
  EXPECT_STREQ(DB2_fNameFormatIDB("\\logs\\S1.LOG"), "/logs/S1.LOG");
  EXPECT_EQ(DB2_fNameFormatIDB(std::string(1023, '\\').c_str()), std::string(1023, '/'));
  EXPECT_STREQ(DB2_fNameFormatIDB(std::string(1024, 'a').c_str()), "");
  EXPECT_STREQ(DB2_fNameFormatNative(nullptr), "");
}

}  // namespace
}  // namespace zr4
