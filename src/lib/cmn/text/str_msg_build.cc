#include "lib/cmn/text/str_msg_build.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {
namespace {

constexpr int kEmptyMessageSize = 2;
/// A separator, the field's NUL, the final NUL, and one to spare.
constexpr int kFieldOverhead = 4;
constexpr int kDecimals = 6;
/// In place of a format letter: the field in the form that its own type suggests.
constexpr char kNatural = '\0';

/// Spells the value of a field as a format letter asks. Nothing when the letter does not suit it.
class Speller {
 public:
  using Spelling = std::optional<std::string_view>;

  explicit Speller(char letter) : letter_(letter) {}

  Spelling operator()(std::string_view text) const {
    return Suits('s') ? Spelling(text) : std::nullopt;
  }

  Spelling operator()(std::integral auto number) {
    const auto low = static_cast<std::uint32_t>(number);
    switch (letter_) {
      case kNatural:
        return Put(number);
      case 'd':
        return Put(static_cast<std::int32_t>(low));
      case 'u':
        return Put(low);
      case 'l':
        return std::cmp_less(number, 0) ? Put(low) : Put(number);
      case 'O':
        Put(low);
        Put(" ");
        return Put(static_cast<std::uint64_t>(number) >> kHalfBits);
      default:
        return std::nullopt;
    }
  }

  Spelling operator()(double number) {
    return Suits('f') ? Put(number, std::chars_format::fixed, kDecimals) : std::nullopt;
  }

  Spelling operator()(const void* address) {
    if (!Suits('p')) return std::nullopt;
    if (address == nullptr) return kNullAddress;
    Put("0x");
    return Put(reinterpret_cast<std::uintptr_t>(address), kHexadecimal);
  }

 private:
  bool Suits(char letter) const { return letter_ == kNatural || letter_ == letter; }

  void Put(const char* text) { end_ = std::ranges::copy(View(text), end_).out; }
  Spelling Put(auto number, auto... style) {
    end_ = std::to_chars(end_, scratch_.end(), number, style...).ptr;
    return std::string_view(scratch_.data(), end_);
  }

  char letter_;
  std::array<char, kLongestDouble> scratch_;
  char* end_ = scratch_.data();
};

const char* TextOf(const MsgField& field) {
  const auto* text = std::get_if<std::string_view>(&field.value);
  return text != nullptr ? text->data() : nullptr;
}

void CutAt(StrMsg& msg, int position) {
  if (position >= msg.position) return;
  msg.position = position;
  std::fill_n(msg.buffer + position, position == 0 ? kEmptyMessageSize : 1, '\0');
}

/// The appends of one call, which can be taken back together.
class Appender {
 public:
  explicit Appender(StrMsg& msg) : msg_(msg) {}

  /// On failure the message is as it was before the call.
  int Append(std::string_view text) {
    const std::ptrdiff_t request = msg_.position + kFieldOverhead + std::ssize(text);
    if (DynBufChkSizeL(msg_, request, DynBufRequest::kGrow) < 0) {
      CutAt(msg_, start_);
      return -1;
    }
    char* at = msg_.buffer + msg_.position;
    if (msg_.position != 0) *at++ = kFieldSeparator;
    at = std::copy_n(Relocated(text.data()), text.size(), at);
    *at++ = '\0';
    *at = '\0';
    msg_.position = static_cast<int>(at - msg_.buffer);
    return 0;
  }

  int Append(const MsgField& field, char letter = kNatural) {
    Speller speller(letter);
    const Speller::Spelling text = std::visit(speller, field.value);
    return text ? Append(*text) : -1;
  }

 private:
  /// A field of this very message moves when the buffer grows.
  const char* Relocated(const char* text) const {
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(text) - origin_;
    return std::cmp_less(offset, start_) ? msg_.buffer + offset : text;
  }

  StrMsg& msg_;
  const int start_ = msg_.position;
  const std::uintptr_t origin_ = reinterpret_cast<std::uintptr_t>(msg_.buffer);
};

}  // namespace

int StrMsgInitExL(StrMsg& msg, std::span<char> buffer, SizeLimit limit) {
  const bool borrowed = buffer.data() != nullptr;
  if (borrowed) {
    const int size = static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX));
    StrMsgAttachBufL(msg, buffer.data(), size, 0, 0);
  }
  StrMsgSet100kLimitL(msg, limit == SizeLimit::k100k);
  msg.position = 0;
  const DynBufRequest kind = borrowed ? DynBufRequest::kFresh : DynBufRequest::kOwnFresh;
  if (DynBufChkSizeL(msg, kEmptyMessageSize, kind) < 0) return -1;
  std::fill_n(msg.buffer, kEmptyMessageSize, '\0');
  return 0;
}

int StrMsgStartExL(StrMsg& msg, std::span<char> buffer, int code, SizeLimit limit) {
  return StrMsgInitExL(msg, buffer, limit) < 0 ? -1 : StrMsgAppendL(msg, code);
}

StrMsg StrMsgLocalL(std::span<char> buffer) {
  StrMsg msg;
  StrMsgInitExL(msg, buffer, SizeLimit::k100k);
  return msg;
}

int StrMsgMakeVAL(StrMsg& msg, std::span<char> buffer, int code, MsgFields fields) {
  const bool quotes_old_message = std::ranges::any_of(
      fields, [&](const MsgField& field) { return DynBufHolds(msg, TextOf(field)); });
  const OwnedText old_message = quotes_old_message ? StrMsgDetachBufL(msg) : nullptr;

  const SizeLimit limit = buffer.data() != nullptr ? SizeLimit::k100k : SizeLimit::kNone;
  if (StrMsgStartExL(msg, buffer, code, limit) < 0) return -1;
  for (const MsgField& field : fields) {
    if (StrMsgAppendL(msg, field) < 0) return -1;
  }
  return 0;
}

int StrMsgAppendL(StrMsg& msg, const MsgField& field) { return Appender(msg).Append(field); }

int StrMsgNAppendVAL(StrMsg& msg, MsgFields fields) {
  Appender appender(msg);
  for (const MsgField& field : fields) {
    if (appender.Append(field) < 0) return -1;
  }
  return 0;
}

int StrMsgFAppendVAL(StrMsg& msg, const char* format, MsgFields fields) {
  Appender appender(msg);
  for (const MsgField* field = fields.begin(); *format != '\0'; format += 2, ++field) {
    const char letter = format[1];
    if (letter == '\0' || field == fields.end() || appender.Append(*field, letter) < 0) return -1;
    if (letter == 's' && TextOf(*field) == nullptr) break;
  }
  return 0;
}

void StrMsgMarkL(StrMsg& msg) { msg.mark = msg.position; }

void StrMsgCutL(StrMsg& msg) { CutAt(msg, msg.mark); }

}  // namespace zr4
