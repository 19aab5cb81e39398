/*
 * Runs small shell scripts through ZR4_ExecuteScript and checks the result, the console lines and
 * the reports they leave. Each test writes its scripts into the bin directory with Install, starts
 * a command line with Run and then looks at the captured output. Run empties the reports but not
 * the console lines, so a check of the console covers the whole test up to that point.
 */
#include "integ/bar2/script.h"

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "integ/bar2/context/accessors.h"
#include "lib/cmn/os/script_runner.h"
#include "support/cell.h"
#include "support/fake_clock.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class ExecuteScript : public testing::Test {
 protected:
  void Install(const std::string& name, const std::string& body) {
    const std::string path = api / ("bin/" + name);
    test::WriteFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  int Run(const char* command, ScriptPhase phase = ScriptPhase::kPreExec, int timeout = -5) {
    output.reports.clear();
    return ZR4_ExecuteScript(nullptr, command, phase, nullptr, "hunter2", timeout);
  }

  test::Integration api{{}, "1-199"};
  test::CapturedOutput output;
};

TEST_F(ExecuteScript, RunsAProgramOfTheBinDirectoryWithItsArguments) {
  Install("my script", R"(for word; do echo "<$word>"; done)");
  // No shell reads this line: quotes group words, and ;id reaches the script as a plain argument
  // instead of starting a second command.
  EXPECT_EQ(Run(" \t'my script' -x \"a b\" ;id"), 0);
  EXPECT_THAT(output.console, ElementsAre("<-x>\n", "<a b>\n", "<;id>\n"));
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("pre-exec script " + api / "bin/my script"),
                                          HasSubstr("ended well")));
  // The open quote runs to the end of the line, so the same script is found.
  EXPECT_EQ(Run("'my script"), 0);
  EXPECT_THAT(api.Trace(), Not(HasSubstr("hunter2")));

  EXPECT_EQ(Run(""), 0);
  EXPECT_THAT(output.reports, IsEmpty());
}

TEST_F(ExecuteScript, EachFailureHasItsResultAndItsReport) {
  Install("exits", "exit $1");
  Install("killed", "kill -9 $$");
  EXPECT_EQ(Run("exits 3", ScriptPhase::kPostExec), -1);
  EXPECT_EQ(ErhErrnoLevel(), ErhLevel::kMinor);
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("post-exec"), HasSubstr("failed with code 3")));

  // An end by signal 9 is reported as code 109 and ranks as major, while the exit code 3 above is
  // minor.
  EXPECT_EQ(Run("killed"), script::kFailed);
  EXPECT_EQ(ErhErrnoLevel(), ErhLevel::kMajor);
  EXPECT_THAT(output.AllReports(), HasSubstr("(code 109)"));

  EXPECT_EQ(Run("/bin/true"), script::kNotExecutable);
  EXPECT_THAT(output.AllReports(), HasSubstr("bin directory"));

  // It outlives its time limit, and ends by itself once nobody reads its output; the test reaps it.
  const std::string pid_file = api / "slow.pid";
  Install("slow", "echo $$ >" + pid_file + "; while sleep 0.2; do echo tick || exit; done");
  const test::HurriedWaits hurried(1000);
  EXPECT_EQ(Run("slow", ScriptPhase::kPreExec, 1), script::kTimedOut);
  EXPECT_THAT(output.AllReports(), HasSubstr("time limit"));
  EXPECT_EQ(ZR4_GetLastError(nullptr), script::kTimedOut);
  EXPECT_TRUE(test::ReapedScript(pid_file));
}

TEST_F(ExecuteScript, RunsNothingButTheProgramNamedInTheBinDirectory) {
  // The path of "prog" is as long as a path may be: the name that is cut there must not run it.
  constexpr size_t kLongestName = 200;
  const size_t path_room = PathText().buffer().size() - 1;
  // What is left for the directories between bin/ and /prog. With 450 characters, the loop adds
  // two names of 199 letters and a slash each, and the last name takes the remaining 50. The loop
  // stops at 200 or less but above zero, so that name is never empty.
  size_t room = path_room - (api / "bin/").size() - std::string_view("/prog").size();
  std::string directories;
  for (; room > kLongestName; room -= kLongestName) {
    directories += std::string(kLongestName - 1, 'd') + "/";
  }
  directories += std::string(room, 'd');
  Install(directories + "/prog", "echo cut");
  ASSERT_EQ((api / "bin/" + directories + "/prog").size(), path_room);
  Install("prog", "echo inside");
  test::WriteFile(api / "outside/prog", "#!/bin/sh\necho outside\n");
  std::filesystem::permissions(api / "outside/prog", std::filesystem::perms::owner_all);

  // With "more" appended the path is four characters too long; cut to fit, it would name the
  // script that prints "cut". The empty console shows that neither that script nor the one outside
  // has run.
  for (const std::string& name :
       std::vector<std::string>{"../outside/prog", "sub/../../outside/prog", api / "outside/prog",
                                directories + "/prog" + "more", std::string(1023, 'p')}) {
    SCOPED_TRACE(name.substr(0, 40));
    EXPECT_EQ(Run(("'" + name + "' -x").c_str()), script::kNotExecutable);
    EXPECT_THAT(output.console, IsEmpty());
    EXPECT_THAT(output.reports, ElementsAre(HasSubstr("bin directory")));
  }
  EXPECT_EQ(Run("./prog"), 0);
  EXPECT_THAT(output.console, ElementsAre("inside\n"));
}

}  // namespace
}  // namespace zr4
