#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "support/other_user.h"

namespace zr4::test {

/// For the length of the scope, gives a file a second name, takes it away again and so on, as fast
/// as it can: a file that is written under that name, or emptied, would be the other one at times.
/// The names are given as this process's user, or as another one that root names.
class LinkPlanter {
 public:
  LinkPlanter(std::string target, std::string name, uid_t user = geteuid())
      : target_(std::move(target)),
        name_(std::move(name)),
        user_(user),
        planter_([this] { Plant(); }) {}
  LinkPlanter(const LinkPlanter&) = delete;
  ~LinkPlanter() {
    done_ = true;
    planter_.join();
  }

 private:
  void Plant() {
    // The file system's user is the thread's own, and goes with it.
    if (user_ != geteuid()) setfsuid(user_);
    while (!done_) {
      link(target_.c_str(), name_.c_str());
      unlink(name_.c_str());
    }
  }

  const std::string target_;
  const std::string name_;
  const uid_t user_;
  const KeptDumpable dumpable_;
  std::atomic<bool> done_ = false;
  std::thread planter_;
};

}  // namespace zr4::test
