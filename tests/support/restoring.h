#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace zr4::test {

/// Sets an environment variable, or unsets it for a null value, and gives back at the end of the
/// scope whatever the process had before: the library stays loaded from stream to stream, so a
/// test must leave the environment as it found it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    Set(value);
  }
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

}  // namespace zr4::test
