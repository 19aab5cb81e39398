// The input is the payload of a packet.
#include <algorithm>

#include "da/dacmn/lent_buffer.h"
#include "fuzz/harness.h"
#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4::fuzz {
namespace {

using namespace std::literals;
using Fields = std::vector<std::string>;

constexpr int kMaxNesting = 3;

/// As the transport does: the room first, and then the bytes into it.
int Receive(StrMsg& message, std::string_view payload) {
  std::ranges::copy(payload, StrMsgReceiveRoomL(message, payload.size()));
  return StrParseStartL(message);
}

Fields RemainingFields(StrMsg& message) {
  Fields fields;
  while (const char* field = StrParseNextL(message)) fields.emplace_back(field);
  return fields;
}

void ReadNested(const Fields& fields, int depth) {
  for (const std::string& field : fields) {
    StrMsg nested;
    if (StrParseNestedL(nested, field) != -1 && depth < kMaxNesting) {
      ReadNested(RemainingFields(nested), depth + 1);
    }
  }
}

/// Tries every field as the type, with and without a format.
template <typename T>
void ReadEachAs(StrMsg& message, ParseFormat<T> format) {
  T value{};
  StrParseStartL(message);
  while (StrParseNNextL(message, value) == 0 || StrParseNextL(message) != nullptr) continue;
  StrParseStartL(message);
  while (message.next != nullptr && *message.next != '\0') {
    StrParseMessageFL(message, format, value);
  }
}

void ReadTyped(StrMsg& message) {
  ReadEachAs<int>(message, "%d");
  ReadEachAs<unsigned>(message, "%u");
  ReadEachAs<std::int64_t>(message, "%O");
  ReadEachAs<std::uint64_t>(message, "%l");
  ReadEachAs<double>(message, "%f");
  ReadEachAs<void*>(message, "%p");
  ReadEachAs<FixedText<7>>(message, "%s");
}

/// As callers do that take a field as a text first.
void ReadNumbers(const Fields& fields) {
  for (const std::string& field : fields) {
    int small = 0;
    std::int64_t large = 0;
    StrAtoi(field.c_str(), small);
    StrAtoOFF_T64(field.c_str(), large);
    std::array<std::byte, 4> bytes;
    std::size_t count = 0;
    StrHexToBytes(field.c_str(), bytes, count);
  }
}

void PassOn(int code, const Fields& fields) {
  StrMsg sent;
  StrMsgMakeL(sent, code);
  for (const std::string& field : fields) StrMsgAppendL(sent, field);
  const std::span payload = StrMsgBytesL(sent);

  StrMsg received;
  Require(Receive(received, {payload.data(), payload.size()}) == code &&
              RemainingFields(received) == fields,
          "what was read can be sent on");
}

/// An object's own buffer has spare room, which would hide a stray read from the sanitizer.
void ReadInTightBuffer(std::string_view payload) {
  std::vector<char> buffer(payload.size() + kSealSize, 'x');
  std::ranges::copy(payload, buffer.begin());
  StrMsg message;
  if (ParseInLentBuffer(message, buffer, payload.size()) != -1) RemainingFields(message);
}

/// The quick read of a buffer's notice gives a number only where the general parse gives the same.
void ReadAsNotice(std::string_view payload) {
  const std::optional<int> quick = StrParseLoneNumber(payload, MSG_DATA);
  if (!quick) return;
  StrMsg message;
  int general = -1;
  Require(Receive(message, payload) == MSG_DATA && StrParseNNextL(message, general) == 0 &&
              general == *quick && StrParseNextL(message) == nullptr,
          "a notice read quickly reads as it does in full");
}

}  // namespace

std::vector<std::string> Seeds() {
  return {"21\0 host\0 -5565\0 4294967295 7\0 1.5e3\0 0x7f00\0\0"s,
          "15\0 3\x03 inner\x03 \x03\0 \0\0"s,
          "\xFF\xFE"
          "7\0\0\0 \0\xE9\0\x3D\xD8\x00\xDE\x80\xEE\0\0\0\0"s,
          "\xFE\xFF\0"
          "7\0\0\0 \0a\0\0\0\0"s,
          "24\0 5\0\0"s};
}

void Consume(std::string_view input) {
  StrMsg message;
  const int code = Receive(message, input);
  const Fields fields = RemainingFields(message);

  StrMsg used;
  Receive(used, std::string(input.size() + 2 * kSealSize, '7'));
  Require(Receive(used, input) == code && RemainingFields(used) == fields,
          "nothing of an earlier message shows");

  ReadInTightBuffer(input);
  ReadAsNotice(input);
  if (code == -1) return;
  ReadNested(fields, 1);
  ReadTyped(message);
  ReadNumbers(fields);
  PassOn(code, fields);
}

}  // namespace zr4::fuzz
