// What a test may change in its process and must give back. The library stays loaded from stream to
// stream, so whatever one test leaves changed, the next runs with.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <bitset>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zr4::test {

/// The process-wide settings of this process, and the signal mask of the calling thread, as they
/// stand when it is made. Children are apart: see LeftChildren.
class ProcessState {
 public:
  ProcessState();

  /// What differs in `after` from this, one line for each thing, naming it: "SIGCHLD action
  /// changed: SIG_DFL -> SIG_IGN", "fd 7 -> socket:[123] left open". Empty when nothing does.
  std::vector<std::string> ChangesIn(const ProcessState& after) const;

 private:
  using Signals = std::bitset<NSIG>;
  struct Action {
    void* handler;
    int flags;
    Signals mask;
    bool operator==(const Action&) const = default;
  };
  struct Limit {
    rlim_t soft;
    rlim_t hard;
    bool operator==(const Limit&) const = default;
  };

  static Action ActionOf(int number);

  std::vector<Action> actions_;
  Signals blocked_;
  std::string umask_;
  std::map<std::string, std::string> environment_;
  std::string locale_;
  std::string time_zone_;
  std::string working_folder_;
  std::vector<Limit> limits_;
  std::map<int, std::string> descriptors_;
  int dumpable_ = 0;
  int subreaper_ = 0;
};

/// The children of this process, of all its threads.
std::set<pid_t> Children();

/// Those children that are not among `before`, once they have had up to a second to end and be
/// reaped, each as "child 1234 (sleep) left running" or "child 1234 (sh) left unreaped".
std::vector<std::string> LeftChildren(const std::set<pid_t>& before);

}  // namespace zr4::test
