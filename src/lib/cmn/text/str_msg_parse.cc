#include "lib/cmn/text/str_msg_parse.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/dyn_buf.h"

namespace zr4 {
namespace {

constexpr int kBinaryDumpLevelOffset = 300;
constexpr int kBinaryDumpLimit = 80;

/// How many bytes the message to parse has at most, as far as the object knows.
std::size_t KnownExtent(const StrMsg& msg) {
  if (msg.receiveBuffer == nullptr) {
    if (msg.Has(StrMsg::kOwnsBuffer)) return StrMsgBytesL(msg).size();
    if (msg.size > 0) return msg.size;
  }
  return std::numeric_limits<std::size_t>::max();
}

/// The units of a UTF-16 message, up to its two zero units or its last whole unit.
std::size_t CountUnits(const char* bytes, std::size_t extent) {
  std::size_t units = 0;
  for (int zeros = 0; zeros < 2 && units < extent / sizeof(char16_t); ++units) {
    const char* unit = bytes + units * sizeof(char16_t);
    zeros = unit[0] == '\0' && unit[1] == '\0' ? zeros + 1 : 0;
  }
  return units;
}

/// Puts a converted message in the place of the one that it was made from.
void StrMsgTranstachS(StrMsg& msg, StrMsg& converted) {
  const int size = converted.size;
  char* text = StrMsgDetachBufL(converted).release();
  if (msg.receiveBuffer == nullptr && msg.Has(StrMsg::kOwnsBuffer)) {
    const unsigned limit = msg.Has(StrMsg::kLimited) ? attach::kLimit : 0;
    StrMsgAttachBufL(msg, text, size, 0, attach::kOwn | attach::kFindEnd | limit);
    return;
  }
  StrMsgParseDoneL(msg);
  msg.receiveBuffer = text;
  msg.receiveSize = size;
  msg.Set(StrMsg::kOwnsReceiveBuffer, true);
}

void DumpBinary(const StrMsg& msg, int level) {
  if (!DbgWants(level)) return;
  const int size = StrMsgSizeRBufL(msg);
  DbgPlain(level, "");
  DbgPlain(level, "BINARY MESSAGE DUMP:");
  if (size > kBinaryDumpLimit) {
    DbgPlain(level, "Note: Message size exceeds %d bytes => output limited.", kBinaryDumpLimit);
  }
  DbgDumpMem(level, StrMsgGetRBufL(msg), std::min(size, kBinaryDumpLimit));
}

/// The longest payload that StrParseLoneNumber reads: two numbers of nine digits, their NULs, the
/// separator and the final NUL. Nine digits always fit an int.
constexpr std::size_t kQuickDigits = 9;
constexpr std::size_t kLongestLoneNumber = 2 * (kQuickDigits + 1) + 2;

/// Reads the digits at `at` up to the first other byte, which the caller knows to exist, and gives
/// their count. In a payload this short their value always fits.
std::size_t ReadDigits(const char*& at, std::uint64_t& value) {
  const char* const start = at;
  value = 0;
  for (unsigned digit = 0; (digit = *at - '0') < 10; ++at) value = value * 10 + digit;
  return at - start;
}

}  // namespace

std::optional<int> StrParseLoneNumber(std::span<const char> payload, int code) {
  const std::size_t size = payload.size();
  if (size < 6 || size > kLongestLoneNumber || payload[size - 1] != '\0' ||
      payload[size - 2] != '\0') {
    return std::nullopt;
  }
  const char* at = payload.data();
  const char* const end = at + size;
  // The NULs at the end stop every run of digits.
  std::uint64_t read = 0;
  const std::size_t code_digits = ReadDigits(at, read);
  if (code_digits == 0 || code_digits > kQuickDigits || *at != '\0' ||
      read != static_cast<std::uint64_t>(code)) {
    return std::nullopt;
  }
  // Any byte but NUL separates, as in the general parse. At least one digit and two NULs follow.
  if (end - at < 5 || *++at == '\0') return std::nullopt;
  const std::size_t digits = ReadDigits(++at, read);
  if (digits == 0 || digits > kQuickDigits || at != end - 2) return std::nullopt;
  return static_cast<int>(read);
}

int StrMsgAdjustToNativeL(StrMsg& msg) {
  const char* text = StrMsgGetRBufL(msg);
  if (text == nullptr || *text == '\0') return 0;
  const ByteOrder order = MsgCheckLEBOM({text, sizeof(char16_t)});
  if (order == ByteOrder::kNoMark) return 0;

  StrMsg converted;
  const int length =
      DynConvW2S(text, &converted, CountUnits(text, KnownExtent(msg)), CountedIn(order));
  if (length < 0 || DynBufSeal(converted, length) < 0) return -1;
  StrMsgTranstachS(msg, converted);
  return 1;
}

int StrParseStartL(StrMsg& msg, const char* text) {
  if (text != nullptr && text != msg.receiveBuffer) {
    StrMsgParseDoneL(msg);
    if (text != msg.buffer) msg.receiveBuffer = text;
  }
  msg.next = nullptr;
  if (StrMsgAdjustToNativeL(msg) < 0) return -1;

  const char* message = StrMsgGetRBufL(msg);
  const int code = StrMsgCode(message);
  if (code != -1) msg.next = message + std::strlen(message) + 1;
  return code;
}

int StrParseNestedL(StrMsg& msg, std::string_view nested) {
  char* copy = StrMsgReceiveRoomL(msg, nested.size());
  if (copy == nullptr) return -1;
  std::ranges::replace_copy(nested, copy, kNestedNul, '\0');
  return StrParseStartL(msg);
}

const char* StrParseNextL(StrMsg& msg) {
  if (msg.next == nullptr || *msg.next == '\0') return nullptr;
  const char* field = msg.next + 1;
  msg.next = field + std::strlen(field) + 1;
  return field;
}

int StrParseNNextVAL(StrMsg& msg, MsgTargets targets) {
  const char* start = msg.next;
  for (const MsgTarget& target : targets) {
    const char* field = StrParseNextL(msg);
    if (field == nullptr || !target.Store(field)) {
      msg.next = start;
      return -1;
    }
  }
  return 0;
}

int StrParseMessageL(StrMsg& msg, std::span<const char*> fields) {
  for (const char*& field : fields) {
    field = StrParseNextL(msg);
    if (field == nullptr) return -1;
  }
  return 0;
}

int StrParseMessageFVAL(StrMsg& msg, const char* format, MsgTargets targets) {
  for (const MsgTarget* target = targets.begin(); *format != '\0'; format += 2, ++target) {
    const char* field = StrParseNextL(msg);
    if (field == nullptr || format[0] != '%' || target == targets.end()) return -1;
    if (!target->Takes(format[1]) || !target->Store(field, format[1])) return -1;
  }
  return 0;
}

void StrParseMessageToDebugsL(const StrMsg& msg, const char* text, int level, const char* banner,
                              const char* lead, bool framed) {
  if (!dbgActive || !DbgMatch(level)) return;
  if (text == nullptr) text = StrMsgGetRBufL(msg);
  if (text == nullptr) {
    DbgPlain(level, "StrParseMessageToDebugs: strMsg==NULL");
    return;
  }

  StrMsg reader;
  const int code = StrParseStartL(reader, text);
  if (code == -1) {
    DbgPlain(level, "INVALID MESSAGE");
    return;
  }
  if (framed) DbgPlain(level, "+===== START [%d] %s", code, OrEmpty(banner));
  while (const char* field = StrParseNextL(reader)) {
    DbgPlain(level, "%s%s", OrEmpty(lead), field);
  }
  if (framed) DbgPlain(level, "+===== END");
  DumpBinary(reader, level + kBinaryDumpLevelOffset);
}

}  // namespace zr4
