// The table of the global options: for each its key, variable, kind, default and bounds.
#pragma once

#include <climits>
#include <span>

namespace zr4 {

/// A number in the table: a constant, or what a variable holds when the row's turn comes.
class OptionNumber {
 public:
  constexpr OptionNumber(int constant = 0) : constant_(constant) {}
  constexpr OptionNumber(const int* variable) : variable_(variable) {}

  int value() const { return variable_ != nullptr ? *variable_ : constant_; }

 private:
  int constant_ = 0;
  const int* variable_ = nullptr;
};

struct GlobalOption {
  enum class Kind {
    kSection,  ///< No option: a heading for the trace.
    kInteger,
    kQuietInteger,
    kMinutes,
    kDays,
    kText,
    kQuotedText,
  };

  Kind kind;
  const char* key;
  const char* otherKey = nullptr;  ///< Read instead when the message lacks the first.

  int* number = nullptr;
  OptionNumber fallback;
  int min = INT_MIN;
  OptionNumber max = INT_MAX;

  std::span<char> text;
  const char* fallbackText = nullptr;  ///< Null keeps the variable's content.
};

/// Minutes. The only other value allowed is 1.
inline constexpr int kDefaultSchedulerGranularity = 15;

/// In the order of reading: a row stands behind those that it depends on.
extern const std::span<const GlobalOption> globalOptions;

}  // namespace zr4
