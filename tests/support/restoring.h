#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr4::test {

/// Sets an environment variable, or unsets it for a null value, and gives back at the end of the
/// scope whatever the process had before: the library stays loaded from stream to stream, so a
/// test must leave the environment as it found it.
class ScopedEnv {
 public:
  /// Changes nothing yet; Set() does, and the value from before comes back all the same.
  explicit ScopedEnv(const char* name) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
  }
  ScopedEnv(const char* name, const char* value) : ScopedEnv(name) { Set(value); }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Set(before_ ? before_->c_str() : nullptr); }

  /// Changes the value again; the one from before the scope still comes back.
  void Set(const char* value) const {
    if (value == nullptr) {
      unsetenv(name_.c_str());
    } else {
      setenv(name_.c_str(), value, 1);
    }
  }

 private:
  std::string name_;
  std::optional<std::string> before_;
};

/// Gives a variable (a process flag, a global option, a limit) a value for the scope, and its
/// earlier value back at the end of it.
template <typename T>
class Restoring {
 public:
  explicit Restoring(T& variable) : variable_(variable), before_(variable) {}
  Restoring(T& variable, T value) : Restoring(variable) { variable_ = std::move(value); }
  Restoring(const Restoring&) = delete;
  Restoring& operator=(const Restoring&) = delete;
  ~Restoring() { variable_ = std::move(before_); }

 private:
  T& variable_;
  T before_;
};

/// Keeps the whole environment and gives it back at the end of the scope, for a test whose code
/// puts variables into it on the test's behalf (the library exports those of DB2's options).
class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (char** entry = environ; *entry != nullptr; ++entry) before_.emplace_back(*entry);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view assignment(*entry);
      names.emplace_back(assignment.substr(0, assignment.find('=')));
    }
    for (const std::string& name : names) unsetenv(name.c_str());
    for (const std::string& assignment : before_) {
      const size_t equals = assignment.find('=');
      if (equals == std::string::npos) continue;
      setenv(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1, 1);
    }
  }

 private:
  std::vector<std::string> before_;
};

/// Gives the process a time zone for the scope, and the one from before back at its end: TZ as it
/// was, and the C library told of it.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : zone_(std::in_place, "TZ", zone) { tzset(); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  ~ScopedTimeZone() {
    zone_.reset();
    tzset();
  }

 private:
  std::optional<ScopedEnv> zone_;
};

/// Keeps the C library's locale, which starting the runtime or opening a catalogue sets from the
/// environment, and gives it back at the end of the scope: a variable given back is not enough.
class ScopedLocale {
 public:
  ScopedLocale() : before_(std::setlocale(LC_ALL, nullptr)) {}
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  ~ScopedLocale() { std::setlocale(LC_ALL, before_.c_str()); }

 private:
  std::string before_;
};

/// Gives the process a file creation mask for the scope, and the one from before back at its end.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : before_(umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { umask(before_); }

 private:
  mode_t before_;
};

/// Keeps what a descriptor of the process (standard input, say) refers to, and gives it back at
/// the end of the scope, whatever the test pointed it at meanwhile; one that was closed is closed
/// again.
class ScopedDescriptor {
 public:
  explicit ScopedDescriptor(int fd) : fd_(fd), before_(fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
  ~ScopedDescriptor() {
    if (before_ < 0) {
      close(fd_);
      return;
    }
    dup2(before_, fd_);
    close(before_);
  }

 private:
  int fd_;
  int before_;
};

/// Keeps a resource limit of the process (RLIMIT_FSIZE, say) and puts it back at the end of the
/// scope: a test that makes writes fail at a size must not fail the next one's files.
class ScopedRlimit {
 public:
  explicit ScopedRlimit(int resource) : resource_(resource) { getrlimit(resource_, &before_); }
  ScopedRlimit(const ScopedRlimit&) = delete;
  ScopedRlimit& operator=(const ScopedRlimit&) = delete;
  ~ScopedRlimit() { setrlimit(resource_, &before_); }

 private:
  int resource_;
  rlimit before_ = {};
};

/// Keeps the working directory and goes back to it at the end of the scope, so that a test that
/// moves into a folder it then removes does not leave the next one in a directory that is gone.
class ScopedWorkingDirectory {
 public:
  ScopedWorkingDirectory() : before_(std::filesystem::current_path()) {}
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
  ~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
  }

 private:
  std::filesystem::path before_;
};

/// Makes the process adopt, for the scope, the orphans of its descendants (the relay of a library's
/// process that has gone, say), and gives back the flag from before at its end.
class ScopedSubreaper {
 public:
  ScopedSubreaper() {
    prctl(PR_GET_CHILD_SUBREAPER, &before_);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  ScopedSubreaper(const ScopedSubreaper&) = delete;
  ScopedSubreaper& operator=(const ScopedSubreaper&) = delete;
  ~ScopedSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, before_); }

 private:
  int before_ = 0;
};

/// The usual id of the user and group "nobody".
inline constexpr uid_t kNobody = 65534;

/// For the scope, a process of root acts as another user, whose id becomes its effective one; any
/// other process stays as it is. A change of ids makes the process undumpable, which every later
/// fork inherits: root and the flag from before come back at the end of the scope.
class ScopedEffectiveUser {
 public:
  /// Changes nothing yet; Become() does.
  ScopedEffectiveUser() = default;
  explicit ScopedEffectiveUser(uid_t user) { Become(user); }
  ScopedEffectiveUser(const ScopedEffectiveUser&) = delete;
  ScopedEffectiveUser& operator=(const ScopedEffectiveUser&) = delete;
  ~ScopedEffectiveUser() { Leave(); }

  void Become(uid_t user) {
    if (switched_ || geteuid() != 0) return;
    dumpable_ = prctl(PR_GET_DUMPABLE);
    switched_ = seteuid(user) == 0;
    if (!switched_) ADD_FAILURE() << "still root: " << strerror(errno);
  }
  /// Root again before the end of the scope.
  void Leave() {
    if (!std::exchange(switched_, false)) return;
    if (seteuid(0) != 0) ADD_FAILURE() << "root no more: " << strerror(errno);
    prctl(PR_SET_DUMPABLE, dumpable_);
  }

 private:
  bool switched_ = false;
  int dumpable_ = 1;
};

}  // namespace zr4::test
