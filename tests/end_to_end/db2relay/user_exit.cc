/*
 * Starts the program as a child process with a command line like DB2's, and collects its exit
 * status, output and log for the tests. Archive and Retrieve go through Request, which adds the
 * usual arguments, and then through Run, which spawns the program and waits for it. Output and log
 * are started afresh for each run, so a test must read them before its next one.
 */
#include "end_to_end/db2relay/user_exit.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace zr4::test {
namespace {

namespace fs = std::filesystem;

// The pointers lead into the strings, so the list must outlive their use and stay unchanged. It is
// taken by reference to a non-const list, which keeps temporaries out.
std::vector<char*> NullEnded(Words& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

UserExit::UserExit() {
  fs::create_directory(log_directory);
  suite.files().Put(standin::Db2Config("inst"), "USEREXIT_BARLISTS={SAMPLE='logs';OTHER='logs';};");
}

void UserExit::TearDown() {
  EXPECT_TRUE(leftovers.None());
  EXPECT_THAT(suite.journal().Complaints(), testing::IsEmpty());
}

int UserExit::Run(const Words& arguments, const char* program) {
  // The program appends to its log. Without the old file, Db2Log holds the lines of this run
  // alone.
  fs::remove(*this / "log/db2.log");
  Words command = {program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  Words variables;
  for (const auto& [name, value] : environment) variables.push_back(name + '=' + value);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (*this / "output").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, S_IRWXU);
  // Must follow the opening of the output file, as the actions are carried out in order and this
  // one copies the descriptor opened there.
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  // The child gets only the variables listed here and none of the test's own. posix_spawn returns
  // its error instead of setting errno.
  const int error = posix_spawn(&child, program, &files, nullptr, NullEnded(command).data(),
                                NullEnded(variables).data());
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw std::system_error(error, std::generic_category(), program);

  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << '\n' << Output();
  EXPECT_THAT(Output(), testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
  // A program ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int UserExit::Request(const std::string& request, const Words& more) {
  Words arguments = {"-OSLinux",
                     "-RLSQL11050",
                     "-RQ" + request,
                     "-DBSAMPLE",
                     "-NNNODE0000",
                     "-LP" + log_directory,
                     std::string("-LN") + kLogName};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return Run(arguments);
}

void UserExit::ArchiveAndRemove(const std::string& bytes) {
  WriteFile(log, bytes);
  ASSERT_EQ(Archive(), 0) << Output() << Db2Log() << DebugLog();
  fs::remove(log);
}

testing::Matcher<std::string> UserExit::EndsWithResult(const std::string& result) const {
  // The line break at the front makes sure that the result is a line of its own and not the end of
  // a longer one.
  return testing::EndsWith("\nLog " + log + " for inst/SAMPLE " + result + "\n");
}

Words UserExit::FilesInLogDirectory() const {
  Words names;
  for (const auto& entry : fs::directory_iterator(log_directory)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

}  // namespace zr4::test
