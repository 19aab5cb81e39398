#include "support/leftovers.h"

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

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
  /// In seconds since the epoch, as the kernel counts them for the segment.
  time_t created;
};

std::vector<Segment> StandingSegments() {
  std::vector<Segment> standing;
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // The names of the columns.
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string key, permissions, size, ignored;
    Segment segment = {};
    fields >> key >> segment.id >> permissions >> size >> segment.creator;
    // The last user, the number attached, the owner and creator ids, the last attach and detach.
    for (int column = 0; column < 8; ++column) fields >> ignored;
    if (fields >> segment.created) standing.push_back(segment);
  }
  return standing;
}

/// The second since the epoch in which the process started, or 0 when it is unknown. A process
/// held unreaped still tells it.
time_t StartOf(pid_t process) {
  std::ifstream stat_file("/proc/" + std::to_string(process) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  // The start is the 22nd field, the 20th after the name, in clock ticks since boot.
  std::istringstream fields(stat.substr(name_end + 1));
  std::string ignored;
  for (int field = 0; field < 19; ++field) fields >> ignored;
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return 0;

  std::ifstream system("/proc/stat");
  constexpr std::string_view kBoot = "btime ";
  for (std::string line; std::getline(system, line);) {
    if (!line.starts_with(kBoot)) continue;
    const time_t boot = std::stoll(line.substr(kBoot.size()));
    return boot + static_cast<time_t>(ticks / sysconf(_SC_CLK_TCK));
  }
  return 0;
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
  const time_t started = StartOf(process);
  return std::ranges::any_of(StandingSegments(), [&](const Segment& segment) {
    return segment.creator == process && segment.created >= started &&
           !std::ranges::binary_search(ids_, segment.id);
  });
}

void KeepRelaysWaitable() {
  [[maybe_unused]] static const int once = pthread_atfork(StopIgnoringChildren, nullptr, nullptr);
}

Leftovers::Leftovers(standin::Suite& suite) : suite_(suite), descriptors_(OpenDescriptors()) {
  KeepRelaysWaitable();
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
