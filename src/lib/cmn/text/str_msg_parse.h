// Reading a string message, in place. A field is valid until the object's next message.
//
//   if (StrParseStartL(msg) != MSG_OPEN || StrParseNNextL(msg, host, port) < 0) return -1;
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/field_format.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// Starts on `text`, which must be a closed message and outlive the parsing, or else on the message
/// that the object holds. UTF-16 is converted first. The message code, or -1.
int StrParseStartL(StrMsg& msg, const char* text = nullptr);
/// Starts on a copy of a message that travelled as a field of another object's message.
int StrParseNestedL(StrMsg& msg, std::string_view nested);
/// Converts the message to parse, if it begins with a byte-order mark. 1 when converted, 0 or -1.
int StrMsgAdjustToNativeL(StrMsg& msg);

/// The next field; null at the end, and when no message is being parsed.
const char* StrParseNextL(StrMsg& msg);

/// The number of a received message that has this code and one field of at most nine digits, and
/// nothing else, NULs included: the common short notices, read in a few steps. Nothing for any
/// other payload, which the general parse must then read; where this gives a number, the general
/// parse would give the same code and the same number.
std::optional<int> StrParseLoneNumber(std::span<const char> payload, int code);

template <typename T>
struct ParseLetters {
  static constexpr const char* kAll = [] {
    if (std::is_floating_point_v<T>) return "f";
    if (!WholeNumber<T>) return std::is_same_v<T, void*> ? "p" : "s";
    if (sizeof(T) > sizeof(int)) return "lO";
    if (std::is_enum_v<T> || std::is_same_v<T, bool>) return "du";
    return std::is_signed_v<T> ? "d" : "ul";
  }();
};
template <typename... Targets>
using ParseFormat = FieldFormat<ParseLetters, std::type_identity_t<Targets>...>;

/// A variable that receives a field: a `const char*` or a string_view, which points into the
/// message; a Text; a FixedText, which cuts; an integer, an enum, a double or a `void*`.
class MsgTarget {
 public:
  template <typename T>
  requires(!std::is_same_v<T, MsgTarget>) MsgTarget(T& variable)
      : variable_(&variable), letters_(ParseLetters<T>::kAll), store_(StoreAs<T>) {}

  bool Takes(char letter) const { return format_check::OneOf(letter, letters_); }

  /// False when the field does not read as the variable's type.
  bool Store(const char* field, char letter = '\0') const {
    return store_(variable_, field, letter);
  }

 private:
  template <typename T>
  static bool StoreAs(void* variable, const char* field, char letter) {
    T& target = *static_cast<T*>(variable);
    if constexpr (WholeNumber<T>) {
      return letter == 'O' ? Scan<std::uint64_t>(ScanHalves, field, target)
                           : Scan<Number<T>>(ScanNumber<Number<T>>, field, target);
    } else if constexpr (std::is_floating_point_v<T>) {
      return Scan<double>(ScanDouble, field, target);
    } else if constexpr (std::is_same_v<T, void*>) {
      return Scan<void*>(ScanAddress, field, target);
    } else {
      target = field;
      return true;
    }
  }

  template <typename T>
  using Number = std::conditional_t<std::is_same_v<T, bool>, int, decltype(PrintfArg(T()))>;

  template <typename Read, typename T>
  static bool Scan(bool (*scan)(std::string_view&, Read&), std::string_view field, T& target) {
    Read value{};
    if (!scan(field, value)) return false;
    target = static_cast<T>(value);
    return true;
  }

  void* variable_;
  const char* letters_;
  bool (*store_)(void* variable, const char* field, char letter);
};
using MsgTargets = std::initializer_list<MsgTarget>;

/// Reads one field into each target; numbers are plain decimals. 0, or -1 with the cursor put back
/// when a field is missing or does not read.
int StrParseNNextVAL(StrMsg& msg, MsgTargets targets);
template <typename... Targets>
int StrParseNNextL(StrMsg& msg, Targets&... targets) {
  return StrParseNNextVAL(msg, {MsgTarget(targets)...});
}

/// Fills the array with the next fields. 0, or -1 when fewer remain; those stay consumed.
int StrParseMessageL(StrMsg& msg, std::span<const char*> fields);

/// Reads one field for each letter of the format. 0, or -1; what was read stays consumed.
int StrParseMessageFVAL(StrMsg& msg, const char* format, MsgTargets targets);
template <typename... Targets>
int StrParseMessageFL(StrMsg& msg, ParseFormat<Targets...> format, Targets&... targets) {
  return StrParseMessageFVAL(msg, format.text, {MsgTarget(targets)...});
}

/// Traces `text`, else the message that the object would parse, with `lead` before each field and,
/// if `framed`, between an opening line that shows `banner` and a closing line.
void StrParseMessageToDebugsL(const StrMsg& msg, const char* text, int level, const char* banner,
                              const char* lead, bool framed);

}  // namespace zr4
