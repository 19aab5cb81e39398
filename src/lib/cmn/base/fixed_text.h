#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "lib/cmn/base/format.h"

namespace zr4 {

/// A text of at most N characters, held in place and always NUL-ended. What does not fit is cut.
/// All-zero bytes are the empty text, and a null C text counts as empty.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = N;

  constexpr FixedText() = default;
  constexpr FixedText(const char* text) { *this = text; }
  constexpr explicit FixedText(std::string_view text) { *this = text; }

  constexpr FixedText& operator=(const char* text) { return *this = View(text); }
  constexpr FixedText& operator=(std::string_view text) { return WriteAt(0, text); }
  constexpr FixedText& operator+=(const char* text) { return *this += View(text); }
  constexpr FixedText& operator+=(std::string_view text) { return WriteAt(size(), text); }

  /// Replaces the text by the formatted one, which must not be made from it. False when cut.
  template <typename... Args>
  bool Printf(Format<Args...> format, const Args&... args) {
    return FormatInto(chars_, N + 1, format, args...) <= N;
  }

  constexpr void clear() { chars_[0] = '\0'; }
  constexpr bool empty() const { return chars_[0] == '\0'; }
  constexpr std::size_t size() const { return view().size(); }
  constexpr const char* c_str() const { return chars_; }
  constexpr std::string_view view() const { return chars_; }
  constexpr operator std::string_view() const { return view(); }
  constexpr bool operator==(std::string_view other) const { return view() == other; }

  /// For changes in place and for C calls that fill a buffer; the writer keeps a NUL in it.
  constexpr char* data() { return chars_; }
  constexpr std::span<char> buffer() { return chars_; }

 private:
  constexpr FixedText& WriteAt(std::size_t offset, std::string_view text) {
    const std::size_t length = std::min(text.size(), N - offset);
    if (std::is_constant_evaluated()) {  // Clang cannot run the library's move at compile time.
      std::copy_n(text.data(), length, chars_ + offset);
    } else {
      std::char_traits<char>::move(chars_ + offset, text.data(), length);
    }
    chars_[offset + length] = '\0';
    return *this;
  }

  char chars_[N + 1] = {};
};

using HostName = FixedText<64>;
using NameText = FixedText<255>;
using PathText = FixedText<1023>;

/// Copies a text into a caller's buffer, cut to fit with its NUL.
inline void CopyText(std::span<char> target, std::string_view text) {
  if (target.empty()) return;
  const std::size_t length = std::min(text.size(), target.size() - 1);
  std::char_traits<char>::move(target.data(), text.data(), length);
  target[length] = '\0';
}

}  // namespace zr4
