/*
 * Runs small shell scripts through DaRunScript and checks its result, the console output and the
 * reports. One test goes through the values of ZR4OEXECOFF, which decides whether a command may
 * run at all, and the other through the ways in which a script can fail to finish. Scripts are
 * installed in the directory where bare command names are looked up.
 */
#include "da/dacmn/run_script.h"

#include <gmock/gmock.h>

#include <csignal>

#include "lib/cmn/os/script_runner.h"
#include "lib/cmn/process/directories.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class RunScriptTest : public testing::Test {
 protected:
  // Writes the script, makes it executable and returns its full path, for cases that do not use
  // the bare name.
  static std::string Install(const std::string& name, const std::string& body) {
    const std::string path = std::string(cmnKivLBin.view()) + "/" + name;
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  Runtime runtime_;
  CapturedOutput output_;
};

TEST_F(RunScriptTest, ThePolicyDecidesWhatRuns) {
  const std::string path = Install("greet", "echo hello; echo \"$1\"; exit 5");
  struct Case {
    const char* policy;
    std::string command;
    int result;
    // Null means that the script is expected to run.
    const char* report = nullptr;
  };
  // Under 0 a full path runs as well as a bare name. Under 2 only the bare name does, and a path
  // or a semicolon is refused. With 1 and -3 nothing runs, yet the result is 0.
  const Case cases[] = {
      {"0", "greet 'a b'", 5},
      {"0", path + " 'a b'", 5},
      {"2", "greet 'a b'", 5},
      {"2", path, kScriptNotSecure, "allows only"},
      {"2", "./greet", kScriptNotSecure, "allows only"},
      {"2", "greet a;b", kScriptNotSecure, "allows only"},
      {"1", "greet", 0, "forbids all"},
      {"-3", "greet", 0, "forbids all"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.command);
    output_.reports = output_.console = {};
    // The loop variable is also called test, but a name before :: is looked up only among
    // namespaces, types and templates.
    const test::ScopedEnv zr4oexecoff("ZR4OEXECOFF", test.policy);
    EXPECT_EQ(DaRunScript(test.command.c_str(), 0), test.result);

    if (test.report == nullptr) {
      // The argument 'a b' arrives as one word, without its quotes.
      EXPECT_THAT(output_.console, ElementsAre("hello\n", "a b\n"));
      continue;
    }
    EXPECT_THAT(output_.console, IsEmpty());
    EXPECT_THAT(output_.reports, ElementsAre(HasSubstr(test.report)));
    // The log grows from case to case, so the text sought names both the policy and the command.
    EXPECT_THAT(ReadFile(runtime_ / "log/inet.log"),
                HasSubstr(std::string("ZR4OEXECOFF=") + test.policy + ", command \"" +
                          test.command + "\" specified but not executed."));
  }
}

TEST_F(RunScriptTest, AScriptThatDidNotRunToItsEndNeverGivesZero) {
  EXPECT_EQ(DaRunScript("missing", 0), -1);
  EXPECT_THAT(output_.reports, ElementsAre(HasSubstr("/missing: [2]")));
  EXPECT_EQ(DaRunScript("", 0), script::kNoProgram);

  std::filesystem::permissions(Install("plain", ""), std::filesystem::perms::owner_read);
  EXPECT_EQ(DaRunScript("plain", 0), script::kNotExecutable);

  // The shell kills itself, and the signal's number is added to the base: kSignalBase + 9.
  Install("killed", "kill -9 $$");
  EXPECT_EQ(DaRunScript("killed", 0), script::kSignalBase + SIGKILL);

  // It ends at its first output after the runner has left, and the test reaps it.
  const std::string pid_file = runtime_ / "slow.pid";
  // The script notes its process id before it loops, because the test must find it after the
  // runner has given up.
  Install("slow", "echo $$ >" + pid_file + "; while sleep 0.3; do echo; done");
  const test::HurriedWaits hurried(100);
  const test::ScopedEnv zr4scripttimeout("ZR4SCRIPTTIMEOUT", "2");
  EXPECT_EQ(DaRunScript("slow", 0), script::kTimedOut);
  EXPECT_TRUE(ReapedScript(pid_file));
}

}  // namespace
}  // namespace zr4::test
