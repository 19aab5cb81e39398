#include <gmock/gmock.h>

#include <csignal>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/os/signal_handlers.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Cluster, OnlyAnExactOneSetsTheFlags) {
  const test::ScopedEnv setting_kept("ZR4SGENABLED");
  const test::Restoring cluster(cmnClus);
  const test::Restoring cluster_library(cmnClusLibLoaded);
  for (const char* setting : {"ZR4SGENABLED=11", "ZR4SGENABLED=0", "ZR4SGENABLED=yes"}) {
    PutEnv(setting);
    UxCheckCluster();
    EXPECT_FALSE(cmnClus) << setting;
  }
  PutEnv(std::string("ZR4SGENABLED=1").c_str());
  UxCheckCluster();
  EXPECT_TRUE(cmnClus && cmnClusLibLoaded);
}

TEST(Environment, IsTracedButForItsSecrets) {
  const test::ScopedEnv colour("ZR4COLOUR");
  const test::ScopedEnv password("DB_PASSWORD");
  const test::Runtime runtime("1-199");
  PutEnv("ZR4COLOUR=blue");
  PutEnv("DB_PASSWORD=hunter2");
  EXPECT_STREQ(GetEnv("DB_PASSWORD"), "hunter2");
  EXPECT_THAT(runtime.Trace(), HasSubstr("ENV VARIABLE set: ZR4COLOUR=blue"));
  EXPECT_THAT(runtime.Trace(), Not(HasSubstr("hunter2")));
}

TEST(CellServerHost, IsTheFirstLineThatResolves) {
  const test::Runtime runtime;
  OwnedText host;
  ErhClearErrorM();
  EXPECT_EQ(CliReadCSHost(host), -1);
  EXPECT_EQ(ErhErrno(), err::kNoCellServerHost);

  // The resolver refuses this address without asking a name server.
  const std::string unresolvable = "999.1.1.1\n";
  test::WriteFile(runtime / "client/cell_server", unresolvable);
  EXPECT_EQ(CliReadCSHost(host), -1);

  test::WriteFile(runtime / "client/cell_server", "\n" + unresolvable + "127.0.0.7\nlocalhost\n");
  ASSERT_EQ(CliReadCSHost(host), 0);
  EXPECT_STREQ(host.get(), "127.0.0.7");
}

TEST(CommandMode, IsEnteredByCtrlC) {
  const ScopedSignal interrupt_action(SIGINT, SIG_DFL);
  const test::Restoring command_mode(commandModeSet);
  ASSERT_EQ(CliSetCommandModeIntr(), 0);
  raise(SIGINT);
  EXPECT_TRUE(commandModeSet);
}

}  // namespace
}  // namespace zr4
