#include "support/leftovers.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/sandbox.h"

// A sanitizer would end a relay with the status of a plain abort. And every fork would have to map
// the 256 MiB of freed memory that it usually keeps an eye on.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options() { return "exitcode=99:quarantine_size_mb=4"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=99"; }
// NOLINTEND(bugprone-reserved-identifier)

namespace zr4::test {
namespace {

constexpr int kSanitizerStatus = 99;

size_t OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

void StopIgnoringChildren() {
  struct sigaction action = {};
  sigaction(SIGCHLD, nullptr, &action);
  if (action.sa_handler == SIG_IGN) std::signal(SIGCHLD, SIG_DFL);
}

}  // namespace

bool HasSegmentMadeBy(pid_t process) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string rest, key, id, permissions, size;
  for (pid_t creator = 0;
       std::getline(table, rest) && table >> key >> id >> permissions >> size >> creator;) {
    if (creator == process) return true;
  }
  return false;
}

void KeepRelaysWaitable() {
  [[maybe_unused]] static const int once = pthread_atfork(StopIgnoringChildren, nullptr, nullptr);
}

Leftovers::Leftovers(standin::Suite& suite) : suite_(suite), descriptors_(OpenDescriptors()) {
  KeepRelaysWaitable();
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

testing::AssertionResult Leftovers::None() const {
  std::ostringstream found;
  int status = 0;
  for (pid_t relay; (relay = wait(&status)) > 0;) {
    if (WIFSIGNALED(status)) found << "a relay died of signal " << WTERMSIG(status) << '\n';
    if (WEXITSTATUS(status) == kSanitizerStatus) found << "a sanitizer ended a relay\n";
    if (HasSegmentMadeBy(relay)) found << "a relay left its segment\n";
  }
  if (!suite_.AwaitIdle()) found << "a connection to the suite is still open\n";
  if (const size_t open = OpenDescriptors(); open != descriptors_) {
    found << open << " descriptors are open, in place of " << descriptors_ << '\n';
  }
  if (ReadFile("/proc/self/maps").find("/SYSV") != std::string::npos) {
    found << "a segment is still attached\n";
  }
  return testing::AssertionResult(found.view().empty()) << found.view();
}

}  // namespace zr4::test
