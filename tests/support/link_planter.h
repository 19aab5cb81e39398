#pragma once

#include <stdio.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "support/other_user.h"

namespace zr4::test {

/// How a planter puts a file at a name, over and over.
enum class Planting {
  kSecondName,  ///< Gives the file the name as a second one, and takes it away again.
  kMove,        ///< Moves the file onto the name and back: it has one name all the while.
};

/// For the length of the scope, puts a file at a name and takes it away again, as fast as it can:
/// a file that is written under that name, or emptied, would be the other one at times. The names
/// are given as this process's user and group, or as others that root names.
class LinkPlanter {
 public:
  LinkPlanter(std::string target, std::string name, uid_t user = geteuid(),
              Planting planting = Planting::kSecondName, gid_t group = getegid())
      : target_(std::move(target)),
        name_(std::move(name)),
        user_(user),
        group_(group),
        planting_(planting),
        planter_([this] { Plant(); }) {}
  LinkPlanter(const LinkPlanter&) = delete;
  ~LinkPlanter() {
    done_ = true;
    planter_.join();
  }

 private:
  void Plant() {
    // The file system's user and group are the thread's own, and go with it.
    if (group_ != getegid()) setfsgid(group_);
    if (user_ != geteuid()) setfsuid(user_);
    while (!done_) {
      if (planting_ == Planting::kMove) {
        rename(target_.c_str(), name_.c_str());
        rename(name_.c_str(), target_.c_str());
      } else {
        link(target_.c_str(), name_.c_str());
        unlink(name_.c_str());
      }
    }
  }

  const std::string target_;
  const std::string name_;
  const uid_t user_;
  const gid_t group_;
  const Planting planting_;
  const KeptDumpable dumpable_;
  std::atomic<bool> done_ = false;
  std::thread planter_;
};

}  // namespace zr4::test
