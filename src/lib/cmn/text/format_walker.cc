#include "lib/cmn/text/format_walker.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {
namespace {

/// By FormatType, up to the texts.
constexpr std::size_t kLeastSizes[] = {1, 5, 5, 10, 10, 10, 10, 20, 20, 30, 10};

/// By the number of "l" in the conversion.
constexpr FormatType kSignedTypes[] = {FormatType::kInt, FormatType::kLong, FormatType::kLongLong};
constexpr FormatType kUnsignedTypes[] = {FormatType::kUnsigned, FormatType::kUnsignedLong,
                                         FormatType::kUnsignedLongLong};
constexpr int kLongLong = 2;

std::optional<FormatType> TypeOf(char letter, int longs) {
  switch (letter) {
    case 'c':
      return FormatType::kChar;
    case 'd':
    case 'i':
      return kSignedTypes[longs];
    case 'u':
      return kUnsignedTypes[longs];
    case 'f':
      return FormatType::kDouble;
    case 'p':
      return FormatType::kPointer;
    case 'S':
      return FormatType::kWideText;
    case 's':
      return FormatType::kText;
    default:
      return std::nullopt;
  }
}

class Walker {
 public:
  Walker(FormatCallback callback, void* user_data, std::span<const CatalogArg> arguments)
      : callback_(callback), user_data_(user_data), arguments_(arguments) {}

  std::size_t Walk(std::string_view format) {
    rest_ = format;
    while (!rest_.empty()) {
      if (Take("%%")) {
        literal_ += "%%";
      } else if (Take("%")) {
        EndLiteral();
        ReadConversion();
      } else {
        literal_ += TakeCharacter();
      }
    }
    EndLiteral();
    return total_;
  }

 private:
  bool Take(std::string_view text) { return ScanLiteral(rest_, text); }

  char TakeCharacter() {
    const char taken = rest_.front();
    rest_.remove_prefix(1);
    return taken;
  }

  bool TakeNumber(int& number) {
    if (rest_.empty() || !IsDigit(rest_.front())) return false;
    const char* end = std::from_chars(rest_.data(), rest_.data() + rest_.size(), number).ptr;
    rest_.remove_prefix(end - rest_.data());
    return true;
  }

  void ReadConversion() {
    FormatItem item = {};
    int longs = 0;
    while (!rest_.empty()) {
      const bool has_sign = Take("+") || Take("-");
      if (TakeNumber(item.width)) {
        if (Take(".")) TakeNumber(item.precision);
      } else if (has_sign) {
        return Ignore();
      } else if (Take("l")) {
        longs = std::min(longs + 1, kLongLong);
      } else if (Take("I64")) {
        longs = kLongLong;
      } else if (!Take("h") && !Take("I16") && !Take("I32")) {
        return EndConversion(item, longs);
      }
    }
  }

  void EndConversion(FormatItem& item, int longs) {
    const std::optional<FormatType> type = TypeOf(rest_.front(), longs);
    if (!type) return Ignore();
    TakeCharacter();
    item.type = *type;
    if (!arguments_.empty()) {
      item.value = arguments_.front();
      arguments_ = arguments_.subspan(1);
    }
    HandOver(item);
  }

  /// Gives up a conversion; the character that spoilt it begins the next literal piece.
  void Ignore() {
    if (rest_.empty()) return;
    const char sign = TakeCharacter();
    DbgTrace(dbg::kUnexpected, "%sIgnoring unrecognized format sign:%%%c\n",
             sign == 'I' ? "[strvformat] " : "", sign);
    literal_ += sign;
  }

  void EndLiteral() {
    if (literal_.empty()) return;
    HandOver({.type = FormatType::kText, .value = literal_.c_str()});
    literal_.clear();
  }

  void HandOver(FormatItem item) {
    item.size = strformatsize(item);
    total_ += item.size;
    if (callback_ != nullptr) callback_(item, user_data_);
  }

  FormatCallback callback_;
  void* user_data_;
  std::span<const CatalogArg> arguments_;
  std::string_view rest_;
  Text literal_;
  std::size_t total_ = 0;
};

}  // namespace

std::size_t strformatsize(const FormatItem& item) {
  std::size_t width = item.width;
  if (item.type == FormatType::kWideText) return 0;
  if (item.type == FormatType::kText) {
    return std::max(width, View(ArgumentText(item.value)).size());
  }
  if (item.type == FormatType::kDouble) width += std::size_t{1} + item.precision;
  return std::max(width, kLeastSizes[static_cast<int>(item.type)]);
}

std::size_t strvformat(FormatCallback callback, void* user_data, const char* format,
                       std::span<const CatalogArg> arguments) {
  return Walker(callback, user_data, arguments).Walk(View(format));
}

}  // namespace zr4
