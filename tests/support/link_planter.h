#pragma once

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

namespace zr4::test {

/// For the length of the scope, gives a file a second name, takes it away again and so on, as fast
/// as it can: a file that is written under that name, or emptied, would be the other one at times.
class LinkPlanter {
 public:
  LinkPlanter(std::string target, std::string name)
      : target_(std::move(target)), name_(std::move(name)), planter_([this] { Plant(); }) {}
  LinkPlanter(const LinkPlanter&) = delete;
  ~LinkPlanter() {
    done_ = true;
    planter_.join();
  }

 private:
  void Plant() {
    while (!done_) {
      link(target_.c_str(), name_.c_str());
      unlink(name_.c_str());
    }
  }

  const std::string target_;
  const std::string name_;
  std::atomic<bool> done_ = false;
  std::thread planter_;
};

}  // namespace zr4::test
