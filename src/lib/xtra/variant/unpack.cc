// Reading the text form. The text comes from the network: nothing in it is trusted.
#include <optional>

#include "lib/cmn/text/numbers.h"
#include "lib/xtra/encoding/base64.h"
#include "lib/xtra/encoding/escape.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/storage.h"
#include "lib/xtra/variant/text_form.h"
#include "lib/xtra/variant/tokenizer.h"

namespace zr4 {
namespace {

/// What a syntax error says was expected.
struct Expected {
  VarTokenType type;
  const char* condition;
};
constexpr Expected kNumber = {token_number, "token->type==token_number"};
constexpr Expected kComma = {token_comma, "token->type==token_comma"};
constexpr Expected kRangeEnd = {token_range_end, "token->type==token_range_end"};
constexpr Expected kArrayEnd = {token_array_end, "token->type==token_array_end"};
constexpr Expected kEquals = {token_eq, "token->type==token_eq"};
constexpr const char* kKeyCondition = "token->type==token_string || token->type==token_number";
constexpr const char* kDepthCondition = "depth<=256";
static_assert(kMaxVarDepth == 256);

/// A broken array, list or range gives the empty value; those around it keep what they had.
class Parser {
 public:
  Parser(VarToken& token, CmnVarPackOptions& options) : token_(token), options_(options) {}

  CmnVar Value(int depth) {
    switch (token_next(token_)) {
      case token_string:
        return Unescaped(token_.text);
      case token_number:
        return CmnVarInt64(Number<std::int64_t>());
      case token_range_begin:
        return Range();
      case token_array_begin:
        return depth < kMaxVarDepth ? Array(depth) : Fail(kDepthCondition);
      case token_list_begin:
        return depth < kMaxVarDepth ? List(depth, token_list_end) : Fail(kDepthCondition);
      default:
        return VarUndef;
    }
  }

  /// The entries up to a closing brace or the `end` token.
  CmnVar List(int depth, VarTokenType end) {
    CmnVar list = CmnVarList();
    while (!options_.error) {
      const VarTokenType type = token_next(token_);
      if (type == token_list_end || type == end) break;
      if (type == token_delimiter) continue;
      if (type != token_string && type != token_number) return Fail(kKeyCondition);

      const std::string_view key = token_.text;
      if (!Read(kEquals)) return VarUndef;
      CmnVar value = Value(depth + 1);
      if (options_.error && CmnVarKind(&value) == VarKind::kEmpty) break;
      const CmnVar name = Unescaped(key);
      CmnVarListAdd(&list, CmnVarCastText(&name), std::move(value));
    }
    StorageShrink(list.as.list);
    return list;
  }

 private:
  CmnVar Array(int depth) {
    CmnVar array = CmnVarArray();
    do {
      CmnVar element = Value(depth + 1);
      if (options_.error) return array;
      if (CmnVarKind(&element) == VarKind::kEmpty) break;
      CmnVarPush(&array, std::move(element));
    } while (token_next(token_) == token_comma);
    if (!Check(kArrayEnd)) return VarUndef;

    // With their spare places, many small arrays would take a hundred times the room of their text.
    StorageShrink(array.as.array);
    return array;
  }

  CmnVar Range() {
    if (!Read(kNumber)) return VarUndef;
    const auto low = Number<std::int32_t>();
    if (!Read(kComma) || !Read(kNumber)) return VarUndef;
    const auto high = Number<std::int32_t>();
    return Read(kRangeEnd) ? CmnVarRange(low, high) : VarUndef;
  }

  /// An invalid escape gives a text variant without text.
  static CmnVar Unescaped(std::string_view escaped) {
    const std::optional<Text> text = StrUnescape(escaped);
    return CmnVarText(text ? text->c_str() : nullptr);
  }

  /// 0 for a token such as "-"; the nearest that fits for one beyond the type's range.
  template <typename T>
  T Number() const {
    std::string_view digits = token_.text;
    T number = 0;
    ScanNumber(digits, number);
    return number;
  }

  bool Read(const Expected& expected, Where where = {}) {
    token_next(token_);
    return Check(expected, where);
  }

  bool Check(const Expected& expected, Where where = {}) {
    if (token_.type != expected.type) Fail(expected.condition, where);
    return token_.type == expected.type;
  }

  CmnVar Fail(const char* condition, Where where = {}) {
    where.function = "CmnVarDeserialize";
    token_parser_report(options_, token_, condition, where);
    return VarUndef;
  }

  VarToken& token_;
  CmnVarPackOptions& options_;
};

}  // namespace

CmnVar CmnVarDeserialize(VarToken& token, int depth, CmnVarPackOptions& options) {
  Parser parser(token, options);
  if (depth > 0) return parser.Value(depth);

  options.error = false;
  return (options.flags & var_pack::kNoBraces) != 0 ? parser.List(0, token_eof) : parser.Value(0);
}

CmnVar CmnVarUnpackEx(const char* text, CmnVarPackOptions* options) {
  CmnVarPackOptions defaults;
  if (options == nullptr) options = &defaults;

  OwnedText decoded;
  if ((options->flags & var_pack::kBase64) != 0) {
    decoded = base64Tdecode(View(text));
    options->error = !decoded;
    if (options->error) return VarUndef;
  }
  VarToken token = token_init(decoded ? decoded.get() : text);
  return CmnVarDeserialize(token, 0, *options);
}

CmnVar CmnVarUnpack(const char* text) { return CmnVarUnpackEx(text, nullptr); }

}  // namespace zr4
