#include "support/leftovers.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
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

struct Segment {
  int id;
  pid_t creator;
};

std::vector<Segment> StandingSegments() {
  std::vector<Segment> standing;
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // The names of the columns.
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string key, permissions, size;
    Segment segment = {};
    if (fields >> key >> segment.id >> permissions >> size >> segment.creator) {
      standing.push_back(segment);
    }
  }
  return standing;
}

void StopIgnoringChildren() {
  struct sigaction action = {};
  sigaction(SIGCHLD, nullptr, &action);
  if (action.sa_handler == SIG_IGN) std::signal(SIGCHLD, SIG_DFL);
}

}  // namespace

Segments::Segments() {
  for (const Segment& segment : StandingSegments()) ids_.push_back(segment.id);
  std::ranges::sort(ids_);
}

bool Segments::NewOneMadeBy(pid_t process) const {
  return std::ranges::any_of(StandingSegments(), [&](const Segment& segment) {
    return segment.creator == process && !std::ranges::binary_search(ids_, segment.id);
  });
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
  // Each relay is looked at before it is reaped, while its pid is nobody else's.
  for (siginfo_t ended = {}; waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT) == 0;) {
    if (segments_.NewOneMadeBy(ended.si_pid)) found << "a relay left its segment\n";
    int status = 0;
    waitpid(ended.si_pid, &status, 0);
    if (WIFSIGNALED(status)) found << "a relay died of signal " << WTERMSIG(status) << '\n';
    if (WEXITSTATUS(status) == kSanitizerStatus) found << "a sanitizer ended a relay\n";
  }
  if (!suite_.AwaitIdle()) found << "a connection to the suite is still open\n";
  if (const size_t open = OpenDescriptors(); open != descriptors_) {
    found << open << " descriptors are open, in place of " << descriptors_ << '\n';
  }
  if (ReadFile("/proc/self/maps").find("/SYSV") != std::string::npos) {
    found << "a segment is still attached\n";
  }
  segments_ = Segments();
  return testing::AssertionResult(found.view().empty()) << found.view();
}

}  // namespace zr4::test
