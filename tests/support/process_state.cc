/*
 * Takes a snapshot of the calling process by asking the C library and the kernel and by reading
 * /proc/self, and tells how a later snapshot differs, in lines for a person to read. The
 * constructor gathers every value at once, and ChangesIn then works on two finished snapshots
 * without looking at the process again. Helpers turn signals, limits and link targets into text,
 * and Compare adds a line only where two texts differ. Children are handled apart, by polling,
 * because they may need a moment to end.
 */
#include "support/process_state.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

namespace zr4::test {
namespace {

namespace fs = std::filesystem;

// In the kernel's order of the resources.
constexpr std::array<const char*, RLIM_NLIMITS> kLimitNames = {
    "CPU",     "FSIZE", "DATA",  "STACK",      "CORE",     "RSS",  "NPROC",  "NOFILE",
    "MEMLOCK", "AS",    "LOCKS", "SIGPENDING", "MSGQUEUE", "NICE", "RTPRIO", "RTTIME"};
// The names above are looked up by resource number, and some architectures number the resources
// differently. These three spots pin the order, so that such a build stops instead of naming the
// wrong limit.
static_assert(RLIMIT_NOFILE == 7 && RLIMIT_LOCKS == 10 && RLIMIT_RTTIME == 15);

// The abbreviation comes without its prefix, "CHLD" for SIGCHLD. Real-time signals have none and
// are named from SIGRTMIN, which the C library settles at run time: where it is 34, signal 36
// becomes "SIGRTMIN+2". Numbers that fit neither case keep the plain number.
std::string SignalName(int number) {
  if (const char* abbreviation = sigabbrev_np(number)) return std::string("SIG") + abbreviation;
  if (number >= SIGRTMIN && number <= SIGRTMAX) {
    return "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
  }
  return "signal " + std::to_string(number);
}

using Signals = std::bitset<NSIG>;

// Bit N stands for signal N, so bit 0 stays unused. The comparison with 1 matters: sigismember
// gives -1 for an error, which would otherwise count as a member.
Signals FromSet(const sigset_t& set) {
  Signals bits;
  for (int number = 1; number < NSIG; ++number) bits[number] = sigismember(&set, number) == 1;
  return bits;
}

std::string Listed(const Signals& bits) {
  std::string listed;
  for (int number = 1; number < NSIG; ++number) {
    if (bits[number]) listed += (listed.empty() ? "" : " ") + SignalName(number);
  }
  return listed.empty() ? "none" : listed;
}

// Gives the value without the field's name and the blanks after it: "Umask:" finds "Umask:\t0022"
// and yields "0022". The field must include its colon, or the colon would become part of the
// value.
std::string LineOfStatus(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return line.substr(line.find_first_not_of(" \t", field.size()));
  }
  return "unknown";
}

// Reads the link's own text and does not follow it, since entries such as "socket:[123]" name no
// path. A link that vanishes meanwhile gives "(gone)" and no exception.
std::string Target(const fs::path& link) {
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  return error ? "(gone)" : target.string();
}

/// Read through a directory stream of its own, which is left out.
std::map<int, std::string> OpenDescriptors() {
  std::map<int, std::string> open;
  DIR* const folder = opendir("/proc/self/fd");
  if (folder == nullptr) return open;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    // The stream's own descriptor is open only during this listing; kept, it would appear in every
    // snapshot.
    if (fd != dirfd(folder)) open[fd] = Target(fs::path("/proc/self/fd") / entry->d_name);
  }
  closedir(folder);
  return open;
}

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view assignment(*entry);
    const size_t equals = assignment.find('=');
    // An entry without "=" is kept under its whole text with an empty value.
    variables[std::string(assignment.substr(0, equals))] =
        equals == std::string_view::npos ? "" : assignment.substr(equals + 1);
  }
  return variables;
}

// Shows what the C library holds now, not what TZ says, so a changed TZ shows here only once the
// library has taken it up. Central European time reads "CET/CEST, -3600 s west".
std::string TimeZone() {
  std::ostringstream zone;
  zone << tzname[0] << '/' << tzname[1] << ", " << timezone << " s west";
  return zone.str();
}

// Takes any type because ProcessState's Action is private and cannot be named here; DescribedLimit
// does the same for Limit.
std::string DescribedAction(const auto& action) {
  std::ostringstream described;
  const auto handler = reinterpret_cast<uintptr_t>(action.handler);
  if (handler == reinterpret_cast<uintptr_t>(SIG_DFL)) {
    described << "SIG_DFL";
  } else if (handler == reinterpret_cast<uintptr_t>(SIG_IGN)) {
    described << "SIG_IGN";
  } else {
    described << "handler 0x" << std::hex << handler;
  }
  described << std::hex << ", flags 0x" << action.flags << ", masking " << Listed(action.mask);
  return described.str();
}

std::string DescribedLimit(const auto& limit) {
  const auto value = [](rlim_t part) {
    return part == RLIM_INFINITY ? std::string("unlimited") : std::to_string(part);
  };
  return value(limit.soft) + "/" + value(limit.hard);
}

/// Adds "WHAT changed: BEFORE -> AFTER" when the two differ.
void Compare(std::vector<std::string>& changes, const std::string& what, const std::string& before,
             const std::string& after) {
  if (before != after) changes.push_back(what + " changed: " + before + " -> " + after);
}

// Two passes: the first finds variables that were unset or changed, the second those that are new.
// CompareDescriptors goes the same way.
void CompareEnvironments(std::vector<std::string>& changes,
                         const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after) {
  for (const auto& [name, value] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      changes.push_back("environment variable " + name + "=" + value + " unset");
    } else {
      Compare(changes, "environment variable " + name, value, now->second);
    }
  }
  for (const auto& [name, value] : after) {
    if (!before.contains(name)) {
      changes.push_back("environment variable " + name + "=" + value + " set");
    }
  }
}

void CompareDescriptors(std::vector<std::string>& changes, const std::map<int, std::string>& before,
                        const std::map<int, std::string>& after) {
  for (const auto& [fd, target] : before) {
    const auto now = after.find(fd);
    if (now == after.end()) {
      changes.push_back("fd " + std::to_string(fd) + " -> " + target + " closed");
    } else if (now->second != target) {
      changes.push_back("fd " + std::to_string(fd) + " -> " + now->second + " in place of " +
                        target);
    }
  }
  for (const auto& [fd, target] : after) {
    if (!before.contains(fd)) {
      changes.push_back("fd " + std::to_string(fd) + " -> " + target + " left open");
    }
  }
}

struct Child {
  std::string name;
  bool zombie = false;
};

/// Nothing once it is gone.
std::optional<Child> Look(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
  const size_t name_start = stat.find('(');
  const size_t name_end = stat.rfind(')');
  if (name_start == std::string::npos || name_end == std::string::npos ||
      name_end + 2 >= stat.size()) {
    return std::nullopt;
  }
  // The name may itself hold parentheses or blanks, hence the search for the last ")". In "12 (sh)
  // Z 1" the parentheses stand at 3 and 6, so the name is the 2 characters from 4, and the state
  // is the character at 8.
  return Child{stat.substr(name_start + 1, name_end - name_start - 1), stat[name_end + 2] == 'Z'};
}

}  // namespace

/// What the process does on the signal. Of the flags, those that a program asks for: the C library
/// adds one of its own to each action that it sets. The flags and mask of an action that runs no
/// handler change nothing, but for how SIGCHLD treats children, and are left out.
ProcessState::Action ProcessState::ActionOf(int number) {
  constexpr int kAskedFor = SA_NOCLDSTOP | SA_NOCLDWAIT | SA_SIGINFO | SA_ONSTACK | SA_RESTART |
                            SA_NODEFER | SA_RESETHAND;
  // Zeroed first, so that a number the C library refuses to tell about reads as SIG_DFL without
  // flags.
  struct sigaction action = {};
  sigaction(number, nullptr, &action);
  // On Linux both forms of handler share their storage, so this also catches one installed with
  // SA_SIGINFO.
  void* const handler = reinterpret_cast<void*>(action.sa_handler);
  if (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) {
    return {handler, action.sa_flags & kAskedFor, FromSet(action.sa_mask)};
  }
  return {handler, number == SIGCHLD ? action.sa_flags & (SA_NOCLDSTOP | SA_NOCLDWAIT) : 0, {}};
}

// The umask is read from /proc because umask() can tell it only by setting another. setlocale with
// a null locale only asks, and its answer is copied, as later calls may overwrite it.
ProcessState::ProcessState()
    : umask_(LineOfStatus("Umask:")),
      environment_(Environment()),
      locale_(std::setlocale(LC_ALL, nullptr)),
      time_zone_(TimeZone()),
      working_folder_(Target("/proc/self/cwd")),
      descriptors_(OpenDescriptors()),
      dumpable_(prctl(PR_GET_DUMPABLE)) {
  for (int number = 1; number < NSIG; ++number) actions_.push_back(ActionOf(number));
  sigset_t blocked;
  // With a null set nothing is blocked; the call only reports the calling thread's mask.
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  blocked_ = FromSet(blocked);
  for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
    rlimit limit = {};
    getrlimit(resource, &limit);
    limits_.push_back({limit.rlim_cur, limit.rlim_max});
  }
  prctl(PR_GET_CHILD_SUBREAPER, &subreaper_);
}

std::vector<std::string> ProcessState::ChangesIn(const ProcessState& after) const {
  std::vector<std::string> changes;
  for (size_t index = 0; index < actions_.size(); ++index) {
    if (actions_[index] == after.actions_[index]) continue;
    // The actions start with signal 1, so index 0 is signal 1.
    Compare(changes, SignalName(static_cast<int>(index) + 1) + " action",
            DescribedAction(actions_[index]), DescribedAction(after.actions_[index]));
  }
  if (blocked_ != after.blocked_) {
    Compare(changes, "signal mask", Listed(blocked_), Listed(after.blocked_));
  }
  Compare(changes, "umask", umask_, after.umask_);
  CompareEnvironments(changes, environment_, after.environment_);
  Compare(changes, "locale", locale_, after.locale_);
  Compare(changes, "time zone", time_zone_, after.time_zone_);
  Compare(changes, "working folder", working_folder_, after.working_folder_);
  for (size_t resource = 0; resource < limits_.size(); ++resource) {
    if (limits_[resource] == after.limits_[resource]) continue;
    Compare(changes, std::string("RLIMIT_") + kLimitNames.at(resource) + " limit",
            DescribedLimit(limits_[resource]), DescribedLimit(after.limits_[resource]));
  }
  CompareDescriptors(changes, descriptors_, after.descriptors_);
  Compare(changes, "dumpable flag", std::to_string(dumpable_), std::to_string(after.dumpable_));
  Compare(changes, "child subreaper flag", std::to_string(subreaper_),
          std::to_string(after.subreaper_));
  return changes;
}

// The kernel lists children under the thread that started them, so all threads are visited.
// Zombies are listed too, until they are reaped.
std::set<pid_t> Children() {
  std::set<pid_t> children;
  std::error_code error;
  for (const auto& thread : fs::directory_iterator("/proc/self/task", error)) {
    std::ifstream listed(thread.path() / "children");
    for (pid_t child = 0; listed >> child;) children.insert(child);
  }
  return children;
}

std::vector<std::string> LeftChildren(const std::set<pid_t>& before) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    std::vector<std::string> left;
    for (const pid_t child : Children()) {
      if (before.contains(child)) continue;
      // A child that went between the listing and this look is not counted.
      if (const std::optional<Child> seen = Look(child)) {
        left.push_back("child " + std::to_string(child) + " (" + seen->name + ") left " +
                       (seen->zombie ? "unreaped" : "running"));
      }
    }
    // Each round lists afresh, so the result describes the last look only. The deadline is checked
    // after a look, so there is at least one, and a process with nothing left returns without
    // sleeping.
    if (left.empty() || std::chrono::steady_clock::now() >= deadline) return left;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace zr4::test
