// The everyday conversions of utf16.h, on top of its two converters.
#include <string_view>
#include <utility>

#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/dyn_buf.h"

namespace zr4 {
namespace {

constexpr unsigned kMeasureText = conv::kMeasure | conv::kNoMarkCheck;

const char16_t* WideOrEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

template <typename Unit>
StrMsg Borrowing(std::span<Unit> target) {
  StrMsg msg;
  StrMsgAttachBufL(msg, reinterpret_cast<char*>(target.data()),
                   static_cast<int>(target.size_bytes()), 0, 0);
  return msg;
}

}  // namespace

int StrCopyW2S(std::span<char> target, const char16_t* source) {
  if (target.empty()) return -1;
  StrMsg msg = Borrowing(target);
  return DynConvW2S(WideOrEmpty(source), &msg, 0, conv::kNoMarkCheck);
}

int StrCopyS2W(std::span<char16_t> target, const char* source) {
  if (target.empty()) return -1;
  StrMsg msg = Borrowing(target);
  return DynConvS2W(OrEmpty(source), &msg, 0, conv::kNoMarkCheck);
}

std::size_t StrLenW2S(const char16_t* source) {
  return DynConvW2S(WideOrEmpty(source), nullptr, 0, kMeasureText) - 1;
}

std::size_t StrLenS2W(const char* source) {
  return DynConvS2W(OrEmpty(source), nullptr, 0, kMeasureText) / sizeof(char16_t) - 1;
}

OwnedText StrNewCopyW2S(const char16_t* source) {
  const std::size_t length = StrLenW2S(source);
  OwnedText copy = AllocateText(length);
  if (copy) StrCopyW2S({copy.get(), length + 1}, source);
  return copy;
}

OwnedWideText StrNewCopyS2W(const char* source) {
  const std::size_t length = StrLenS2W(source);
  OwnedWideText copy = AllocateWideText(length);
  if (copy) StrCopyS2W({copy.get(), length + 1}, source);
  return copy;
}

OwnedText StrNullCopyW2S(const char16_t* source) {
  return source != nullptr ? StrNewCopyW2S(source) : nullptr;
}

OwnedWideText StrNullCopyS2W(const char* source) {
  return source != nullptr ? StrNewCopyS2W(source) : nullptr;
}

OwnedText StrNewCopyW2A(const char16_t* source) { return StrNewCopyW2S(source); }

int DynBufAdjustToNative(OwnedText& buffer, std::size_t& length, unsigned flags) {
  const ByteOrder order = buffer ? MsgCheckLEBOM({buffer.get(), length}) : ByteOrder::kNoMark;
  if (order == ByteOrder::kNoMark) return 0;

  StrMsg converted;
  const int size =
      DynConvW2S(buffer.get(), &converted, length / sizeof(char16_t), CountedIn(order));
  if (size < 0 || DynBufSeal(converted, size) < 0) return -1;
  OwnedText text = (flags & conv::kExactSize) != 0
                       ? StrNewCopy(std::string_view(converted.buffer, size))
                       : StrMsgDetachBufL(converted);
  if (!text) return -1;
  buffer = std::move(text);
  length = size;
  return 1;
}

}  // namespace zr4
