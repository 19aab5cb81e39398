/*
 * Turns string messages into packet payloads and back. A payload is the decimal code and a NUL,
 * then a space, the text and a NUL for each field, then one more NUL: {5, {"a"}} becomes 5\0
 * a\0\0. Encode can recode the result as UTF-16, while Decode reads UTF-8 alone. Nest and Unnest
 * build on the two with another separator, since a NUL would end the outer field.
 */
#include "suite/wire/message.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>

namespace standin {
namespace {

constexpr char kNestedNul = '\x03';
constexpr char32_t kByteOrderMark = 0xFEFF;

char32_t TakeCodePoint(std::string_view& utf8) {
  const auto lead = static_cast<unsigned char>(utf8.front());
  // The leading ones of the first byte give the length, at most what is left; the text must not be
  // empty. E2 82 AC has three, so the point grows from 2 to 0x82 to 0x20AC.
  const size_t length = std::clamp<size_t>(std::countl_one(lead), 1, utf8.size());
  char32_t point = length == 1 ? lead : lead & (0x7F >> length);
  for (const char next : utf8.substr(1, length - 1)) point = point << 6 | (next & 0x3F);
  utf8.remove_prefix(length);
  return point;
}

std::string ToUtf16(std::string_view utf8, bool big_endian) {
  std::string bytes;
  const auto put = [&](char32_t unit) {
    bytes += static_cast<char>(big_endian ? unit >> 8 : unit);
    bytes += static_cast<char>(big_endian ? unit : unit >> 8);
  };
  put(kByteOrderMark);
  while (!utf8.empty()) {
    const char32_t point = TakeCodePoint(utf8);
    if (point < 0x10000) {
      put(point);
    } else {
      // 0x1F600 becomes D83D DE00. The low half needs no subtraction, because 0x10000 leaves the
      // lower ten bits alone.
      put(0xD800 + ((point - 0x10000) >> 10));
      put(0xDC00 + (point & 0x3FF));
    }
  }
  return bytes;
}

}  // namespace

const std::string& Message::Text(size_t index) const {
  static const std::string none;
  return index < fields.size() ? fields[index] : none;
}

long long Message::Number(size_t index) const { return std::atoll(Text(index).c_str()); }

std::string Encode(const Message& message, Encoding encoding) {
  std::string text = std::to_string(message.code) + '\0';
  for (const std::string& field : message.fields) ((text += ' ') += field) += '\0';
  text += '\0';
  return encoding == Encoding::kUtf8 ? text : ToUtf16(text, encoding == Encoding::kUtf16Big);
}

bool Decode(std::string_view payload, Message& message) {
  if (!payload.ends_with(std::string_view("\0\0", 2))) return false;
  // The NUL that stays behind ends the number and the last field, so the searches below stop
  // within the payload.
  payload.remove_suffix(1);

  // A payload refused after this point leaves the message partly overwritten.
  message.fields.clear();
  const auto [end, error] = std::from_chars(payload.begin(), payload.end(), message.code);
  if (error != std::errc() || *end != '\0') return false;
  payload.remove_prefix(end - payload.begin() + 1);

  while (!payload.empty()) {
    if (payload.front() != ' ') return false;
    const size_t nul = payload.find('\0');
    message.fields.emplace_back(payload.substr(1, nul - 1));
    payload.remove_prefix(nul + 1);
  }
  return true;
}

std::optional<Message> Decode(std::string_view payload) {
  Message message;
  if (!Decode(payload, message)) return std::nullopt;
  return message;
}

// Goes one level deep: a field that already holds \x03 comes apart in Unnest.
std::string Nest(const Message& message) {
  std::string text = Encode(message);
  text.resize(text.size() - 2);
  std::ranges::replace(text, '\0', kNestedNul);
  return text;
}

std::optional<Message> Unnest(std::string_view field) {
  if (field.ends_with(kNestedNul)) field.remove_suffix(1);
  std::string text(field);
  std::ranges::replace(text, kNestedNul, '\0');
  return Decode(text.append(2, '\0'));
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
  out << message.code;
  for (const std::string& field : message.fields) out << " \"" << field << '"';
  return out;
}

}  // namespace standin
