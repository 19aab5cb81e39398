#include "db2/program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace standin::db2 {

bool RunProgram(std::vector<std::string> command) {
  std::vector<char*> words;
  for (std::string& word : command) words.push_back(word.data());
  words.push_back(nullptr);

  std::signal(SIGCHLD, SIG_DFL);  // A relay leaves it ignored, which would lose the exit status.
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, words[0], nullptr, nullptr, words.data(), environ) == 0) {
    waitpid(child, &status, 0);
  }
  return status == 0;
}

}  // namespace standin::db2
