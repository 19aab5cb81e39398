#include "lib/cmn/charset/encodings.h"

#include <climits>
#include <string_view>

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/scratch_buffer.h"

namespace zr4 {
namespace {

constexpr std::string_view kEscapedInUrls = "\"*/:<>?\\|";
constexpr std::size_t kHexPair = 2;

/// Each character of a uuencoded text is a blank plus six bits.
constexpr int kUuBits = 6;
constexpr int kUuOffset = ' ';

// Results are built elsewhere first, because the input may be the previous result.
const char* InEscapeBuffer(std::string_view text) {
  static constinit CmnBuffer buffer;
  const std::size_t size = text.size() + 1;
  return CmnBufferRealloc(buffer, size) != nullptr ? StrNCopy({buffer.data, size}, text) : nullptr;
}

/// A queue that takes bits in groups of one size and gives them out in groups of another.
class BitQueue {
 public:
  void Push(unsigned value, int width) {
    bits_ = bits_ << width | Lowest(value, width);
    count_ += width;
  }
  unsigned Pop(int width) {
    count_ -= width;
    return Lowest(bits_ >> count_, width);
  }
  int count() const { return count_; }

 private:
  static unsigned Lowest(unsigned value, int width) { return value & ((1U << width) - 1); }

  unsigned bits_ = 0;
  int count_ = 0;
};

}  // namespace

const char* StrToUrl(const char* text) {
  if (text == nullptr) return nullptr;
  Text escaped;
  for (const char c : View(text)) {
    if (kEscapedInUrls.find(c) != std::string_view::npos) {
      escaped += Formatted("%%%02X", c);
    } else {
      escaped.append(c == '%' ? 2 : 1, c);
    }
  }
  return InEscapeBuffer(escaped);
}

const char* StrFromUrl(const char* text) {
  if (text == nullptr) return nullptr;
  Text plain;
  for (std::string_view rest = text; !rest.empty();) {
    char c = rest.front();
    rest.remove_prefix(1);
    if (c == '%' && !ScanLiteral(rest, "%") && rest.size() >= kHexPair) {
      std::size_t count = 0;
      if (StrHexToBytes(rest.data(), std::as_writable_bytes(std::span(&c, 1)), count) < 0) {
        return nullptr;
      }
      rest.remove_prefix(kHexPair);
    }
    plain += c;
  }
  return InEscapeBuffer(plain);
}

int uuencode(const char* text, OwnedText& out) {
  Text encoded;
  BitQueue bits;
  const auto drain = [&] {
    while (bits.count() >= kUuBits) encoded += static_cast<char>(kUuOffset + bits.Pop(kUuBits));
  };
  for (const char c : View(text)) {
    bits.Push(c, CHAR_BIT);
    drain();
  }
  if (bits.count() > 0) bits.Push(0, kUuBits - bits.count());
  drain();
  out = StrNewCopy(encoded);
  return out ? 0 : -1;
}

int uudecode(const char* text, OwnedText& out) {
  Text decoded;
  BitQueue bits;
  for (const char c : View(text)) {
    bits.Push(c - kUuOffset, kUuBits);
    if (bits.count() >= CHAR_BIT) decoded += static_cast<char>(bits.Pop(CHAR_BIT));
  }
  out = StrNewCopy(decoded);
  return out ? 0 : -1;
}

}  // namespace zr4
