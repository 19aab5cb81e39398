// Building a string message. Every call gives 0, or -1 when the message would outgrow its limit.
//
//   StrMsgMakeL(msg, MSG_OPEN, host, port, Mode::kWrite);
//   StrMsgFAppendL(msg, "%u%O", flags, file_size);
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "lib/cmn/text/field_format.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// The value of a field to append: any text (null is empty), an integer or an enum (in decimal), a
/// double or a pointer. It borrows a text, so it serves as a parameter only.
struct MsgField {
  using Value = std::variant<std::string_view, std::int64_t, std::uint64_t, double, const void*>;

  MsgField(const char* text) : value(text != nullptr ? text : std::string_view()) {}
  MsgField(std::nullptr_t) {}
  MsgField(const OwnedText& text) : MsgField(text.get()) {}
  template <std::convertible_to<std::string_view> T>
  requires std::is_class_v<T> MsgField(const T& text) : value(UpToNul(text)) {}
  template <WholeNumber T>
  MsgField(T number) : value(Widened(PrintfArg(number))) {}
  MsgField(double number) : value(number) {}
  MsgField(const void* address) : value(address) {}

  Value value;  ///< A null text is a view without data.

 private:
  static std::string_view UpToNul(std::string_view text) {
    return text.empty() ? "" : text.substr(0, text.find('\0'));
  }
  template <typename T>
  static auto Widened(T number) {
    return std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>{number};
  }
};
using MsgFields = std::initializer_list<MsgField>;

template <typename T>
struct AppendLetters {
  static constexpr const char* kAll = [] {
    if (WholeNumber<T>) return sizeof(T) <= sizeof(int) ? "dulO" : "lO";
    if (std::is_floating_point_v<T>) return "f";
    return std::is_pointer_v<T> && !std::is_convertible_v<T, const char*> ? "p" : "s";
  }();
};
template <typename... Args>
using AppendFormat = FieldFormat<AppendLetters, std::type_identity_t<Args>...>;

enum class SizeLimit { kNone, k100k };

/// Starts a message without a code: in the caller's buffer, which never grows, or with `{}` in the
/// object's own.
int StrMsgInitExL(StrMsg& msg, std::span<char> buffer, SizeLimit limit = SizeLimit::kNone);
int StrMsgStartExL(StrMsg& msg, std::span<char> buffer, int code,
                   SizeLimit limit = SizeLimit::kNone);
/// An object that builds in the caller's buffer, started without a code.
StrMsg StrMsgLocalL(std::span<char> buffer);

int StrMsgMakeVAL(StrMsg& msg, std::span<char> buffer, int code, MsgFields fields);

/// Starts a message and appends the fields, which may be fields of the message that it replaces.
template <WholeNumber Code, typename... Fields>
int StrMsgMakeL(StrMsg& msg, Code code, const Fields&... fields) {
  return StrMsgMakeVAL(msg, {}, static_cast<int>(code), {MsgField(fields)...});
}
/// The same in the caller's buffer.
template <WholeNumber Code, typename... Fields>
int StrMsgMakeL(StrMsg& msg, std::span<char> buffer, Code code, const Fields&... fields) {
  return StrMsgMakeVAL(msg, buffer, static_cast<int>(code), {MsgField(fields)...});
}

int StrMsgAppendL(StrMsg& msg, const MsgField& field);

/// Appends all of the fields, or none.
int StrMsgNAppendVAL(StrMsg& msg, MsgFields fields);
template <typename... Fields>
int StrMsgNAppendL(StrMsg& msg, const Fields&... fields) {
  return StrMsgNAppendVAL(msg, {MsgField(fields)...});
}

/// Appends one field for each letter of the format, all or none. Mind that a null text is the
/// last field of the call: it is appended empty, and the call succeeds without the rest.
int StrMsgFAppendVAL(StrMsg& msg, const char* format, MsgFields fields);
template <typename... Args>
int StrMsgFAppendL(StrMsg& msg, AppendFormat<Args...> format, const Args&... args) {
  return StrMsgFAppendVAL(msg, format.text, {MsgField(args)...});
}

/// StrMsgCutL takes back the fields appended since StrMsgMarkL.
void StrMsgMarkL(StrMsg& msg);
void StrMsgCutL(StrMsg& msg);

}  // namespace zr4
