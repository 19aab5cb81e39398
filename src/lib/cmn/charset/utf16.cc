#include "lib/cmn/charset/utf16.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <optional>
#include <string_view>

#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/dyn_buf.h"

namespace zr4 {
namespace {

constexpr char32_t kRawByteBase = 0xEE00;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kHighSurrogateBase = 0xD800;
constexpr char32_t kLowSurrogateBase = 0xDC00;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

constexpr int kTailBits = 6;
constexpr char32_t kTailMask = 0x3F;
constexpr char32_t kTailTag = 0x80;

/// A UTF-8 sequence of more than one byte.
struct Sequence {
  int tails;
  char32_t leadTag;
  char32_t leadMask;  ///< The lead byte's bits of the value.
  char32_t least;
};
/// Longest first.
constexpr Sequence kSequences[] = {
    {3, 0xF0, 0x07, kFirstPaired}, {2, 0xE0, 0x0F, 0x800}, {1, 0xC0, 0x1F, 0x80}};
constexpr char32_t kFirstLead = 0xC2;

/// The source of a conversion, and where it ends.
template <typename Unit>
class Input {
 public:
  Input(const void* source, std::size_t count, unsigned flags)
      : at_(static_cast<const unsigned char*>(source)),
        left_((flags & conv::kCount) != 0 ? count : std::numeric_limits<std::size_t>::max()),
        flags_(flags) {}

  bool Has(std::size_t units) const { return left_ >= units; }

  char32_t Peek(std::size_t ahead = 0) const {
    const unsigned char* unit = at_ + ahead * sizeof(Unit);
    if constexpr (sizeof(Unit) == 1) return unit[0];
    const bool big_endian = (flags_ & conv::kBigEndian) != 0;
    return big_endian ? unit[0] << CHAR_BIT | unit[1] : unit[1] << CHAR_BIT | unit[0];
  }

  void Skip(std::size_t units) {
    at_ += units * sizeof(Unit);
    left_ -= units;
  }

  /// Takes note of a character that was read, which may be the one that ends the source.
  void Passed(char32_t character) {
    zeros_ = character == 0 ? zeros_ + 1 : 0;
    const std::size_t ending = (flags_ & conv::kMessage) != 0 ? 2 : 1;
    if ((flags_ & conv::kCount) == 0 && zeros_ == ending) left_ = 0;
  }

 private:
  const unsigned char* at_;
  std::size_t left_;
  unsigned flags_;
  std::size_t zeros_ = 0;
};

/// The target of a conversion; without one it only counts.
class Output {
 public:
  Output(StrMsg* target, unsigned flags)
      : target_((flags & conv::kMeasure) != 0 ? nullptr : target), flags_(flags) {}

  bool Prepare(std::size_t size) {
    if (target_ == nullptr) return (flags_ & conv::kMeasure) != 0;
    if (target_->buffer == nullptr) target_->Set(StrMsg::kOwnsBuffer, true);
    return !target_->Has(StrMsg::kOwnsBuffer) ||
           DynBufChkSizeL(*target_, static_cast<std::ptrdiff_t>(size), DynBufRequest::kFresh) >= 0;
  }

  bool PutUtf8(char32_t character) {
    if (IsAscii(character) || IsRawByteUnit(character)) return Put(std::array{character});
    const Sequence& form = *std::ranges::find_if(
        kSequences, [&](const Sequence& sequence) { return character >= sequence.least; });
    std::array<char32_t, 4> bytes = {form.leadTag | character >> (kTailBits * form.tails)};
    for (int i = form.tails; i > 0; --i, character >>= kTailBits) {
      bytes[i] = kTailTag | (character & kTailMask);
    }
    return Put(std::span(bytes).first(1 + form.tails));
  }

  bool PutUtf16(char32_t character) {
    if (character < kFirstPaired) return PutUnit(character);
    const char32_t bits = character - kFirstPaired;
    return PutUnit(kHighSurrogateBase | bits >> kSurrogateBits) &&
           PutUnit(kLowSurrogateBase | (bits & kSurrogateMask));
  }

  int Finish() {
    if (target_ != nullptr) target_->position = std::max(written_ - 1, 0);
    return written_;
  }

  /// Ends what did fit with a terminator of this size.
  int Fail(int terminator) {
    const int end = std::min(std::max(written_, terminator), target_->size);
    const int start = std::max(end - terminator, 0);
    std::fill(target_->buffer + start, target_->buffer + end, '\0');
    Finish();
    return -1;
  }

 private:
  bool PutUnit(char32_t unit) {
    const char32_t high = unit >> CHAR_BIT;
    return Put((flags_ & conv::kBigEndian) != 0 ? std::array{high, unit} : std::array{unit, high});
  }

  /// Writes the low byte of each value; all of them or none.
  bool Put(std::span<const char32_t> bytes) {
    const int count = static_cast<int>(bytes.size());
    if (target_ != nullptr) {
      char* write = target_->buffer + written_;
      const int missing = count - (target_->size - written_);
      if (missing > 0 && DynConvExtendTarget(*target_, write, missing) == 0) return false;
      for (const char32_t byte : bytes) *write++ = static_cast<char>(byte);
    }
    written_ += count;
    return true;
  }

  StrMsg* target_;
  unsigned flags_;
  int written_ = 0;
};

/// The readers give nothing at the source's end, and before a character that the end cuts.
std::optional<char32_t> Read(Input<char16_t>& input) {
  if (!input.Has(1)) return std::nullopt;
  char32_t character = input.Peek();
  if (IsHighSurrogate(character)) {
    if (!input.Has(2)) return std::nullopt;
    if (const char32_t low = input.Peek(1); IsLowSurrogate(low)) {
      const char32_t high_bits = (character & kSurrogateMask) << kSurrogateBits;
      character = kFirstPaired + (high_bits | (low & kSurrogateMask));
      input.Skip(1);
    }
  }
  input.Skip(1);
  return character;
}

const Sequence* SequenceLedBy(char32_t lead) {
  for (const Sequence& sequence : kSequences) {
    if (lead >= kFirstLead && (lead & ~sequence.leadMask) == sequence.leadTag) return &sequence;
  }
  return nullptr;
}

bool IsSpelledRightly(char32_t character, const Sequence& sequence) {
  return character >= sequence.least && character <= kLastCodePoint &&
         !IsHighSurrogate(character) && !IsLowSurrogate(character) && !IsRawByteUnit(character);
}

std::optional<char32_t> Read(Input<char>& input) {
  if (!input.Has(1)) return std::nullopt;
  const char32_t lead = input.Peek();
  if (const Sequence* sequence = SequenceLedBy(lead)) {
    char32_t character = lead & sequence->leadMask;
    int length = 1;
    for (; length <= sequence->tails; ++length) {
      if (!input.Has(length + 1)) return std::nullopt;
      if ((input.Peek(length) & ~kTailMask) != kTailTag) break;
      character = character << kTailBits | (input.Peek(length) & kTailMask);
    }
    if (length > sequence->tails && IsSpelledRightly(character, *sequence)) {
      input.Skip(length);
      return character;
    }
  }
  input.Skip(1);
  return IsAscii(lead) ? lead : kRawByteBase + lead;
}

template <typename Unit>
int Convert(const void* source, StrMsg* target, std::size_t count, unsigned flags,
            std::size_t first_size) {
  constexpr bool kWidens = sizeof(Unit) == 1;
  constexpr int kTerminator = kWidens ? sizeof(char16_t) : sizeof(char);
  Output output(target, flags);
  if (source == nullptr || !output.Prepare(first_size)) return -1;
  if ((flags & conv::kCount) != 0 && count == 0) return -1;

  Input<Unit> input(source, count, flags);
  if (Input<Unit> past_mark = input;
      (flags & conv::kNoMarkCheck) == 0 && Read(past_mark) == kByteOrderMark) {
    input = past_mark;
  }
  if (kWidens && (flags & conv::kWriteMark) != 0 && !output.PutUtf16(kByteOrderMark)) {
    return output.Fail(kTerminator);
  }
  while (const auto character = Read(input)) {
    const bool written = kWidens ? output.PutUtf16(*character) : output.PutUtf8(*character);
    if (!written) return output.Fail(kTerminator);
    input.Passed(*character);
  }
  return output.Finish();
}

}  // namespace

int DynConvW2S(const void* source, StrMsg* target, std::size_t count, unsigned flags) {
  return Convert<char16_t>(source, target, count, flags, count + 1);
}

int DynConvS2W(const char* source, StrMsg* target, std::size_t count, unsigned flags) {
  constexpr std::size_t kMostBytesPerUnit = 3;
  const std::size_t fewest_units = (count + kMostBytesPerUnit - 1) / kMostBytesPerUnit;
  return Convert<char>(source, target, count, flags, fewest_units * sizeof(char16_t));
}

int DynConvExtendTarget(StrMsg& target, char*& write, int need) {
  if (!target.Has(StrMsg::kOwnsBuffer)) return 0;
  const int offset = static_cast<int>(write - target.buffer);
  const int size = DynBufChkSizeL(target, std::ptrdiff_t{target.size} + need, DynBufRequest::kGrow);
  if (size < 0) return 0;
  write = target.buffer + offset;
  return size - offset;
}

}  // namespace zr4
