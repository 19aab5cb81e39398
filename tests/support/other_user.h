#pragma once

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/restoring.h"
#include "support/sandbox.h"

namespace zr4::test {

/// Keeps whether the process may dump its core and be traced, which the kernel takes away at every
/// change of a user id (even back to root), and gives it back at the end of the scope.
class KeptDumpable {
 public:
  KeptDumpable() = default;
  KeptDumpable(const KeptDumpable&) = delete;
  KeptDumpable& operator=(const KeptDumpable&) = delete;
  ~KeptDumpable() { prctl(PR_SET_DUMPABLE, before_); }

 private:
  int before_ = prctl(PR_GET_DUMPABLE);
};

/// For the scope, root acts as "nobody" in every thread; a test run by another user stays that
/// user. Whether it took effect shows in `switched()`.
class AsNobody {
 public:
  AsNobody() : user_(kNobody), switched_(geteuid() == kNobody) {}

  bool switched() const { return switched_; }

 private:
  const ScopedEffectiveUser user_;
  const bool switched_;
};

/// Runs the call in a thread of its own that alone acts as the user, while the process's other
/// threads go on as they are: the C library gives a change of user to every thread, the kernel's
/// own call only to the caller, whose change ends with it. Only root can be another user.
template <typename Call>
void InThreadAs(uid_t user, Call&& call) {
  const KeptDumpable dumpable;
  std::thread([&] {
    if (syscall(SYS_setresuid, -1, user, -1) != 0) {
      ADD_FAILURE() << "still user " << geteuid();
      return;
    }
    call();
  }).join();
}

/// A folder that every user may write into, removed with all that is in it; sticky or not.
class SharedDir : public TempDir {
 public:
  explicit SharedDir(bool sticky = false) {
    using std::filesystem::perms;
    std::filesystem::permissions(path(), sticky ? perms::all | perms::sticky_bit : perms::all);
  }
};

}  // namespace zr4::test
