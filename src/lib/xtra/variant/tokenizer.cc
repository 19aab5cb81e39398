#include "lib/xtra/variant/tokenizer.h"

#include <algorithm>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/scanning.h"
#include "lib/xtra/encoding/escape.h"
#include "lib/xtra/variant/secrets.h"
#include "lib/xtra/variant/trace_levels.h"

namespace zr4 {
namespace {

/// In the order of the token types from token_range_begin on.
constexpr std::string_view kPunctuation = "[](){}=,;";
constexpr std::string_view kWordEnds = "[](){}=,; \t\v\r\n'\"";

constexpr const char* kTokenNames[] = {"EOF", "string", "number", "'['", "']'", "'('",
                                       "')'", "'{'",    "'}'",    "'='", "','", "delimiter"};
static_assert(std::size(kTokenNames) == token_delimiter + 1);

VarTokenType ReadToken(VarToken& token) {
  std::string_view& rest = token.rest;
  SkipSpaceAndComments(rest);
  if (rest.empty()) return token_eof;

  if (TakeChar(rest, '\'')) {
    token.text = TakeUntil(rest, "'");
    return TakeChar(rest, '\'') ? token_string : token_eof;
  }
  if (const auto mark = kPunctuation.find(rest.front()); mark != kPunctuation.npos) {
    rest.remove_prefix(1);
    return static_cast<VarTokenType>(token_range_begin + mark);
  }
  token.bare = true;
  token.text = TakeUntil(rest, kWordEnds);
  return token.text.find_first_not_of("0123456789-") == rest.npos ? token_number : token_string;
}

/// The rest of the line, unless the token is a bare word. One stray quote shifts every token after
/// it, so in a text that has a password anywhere, any stretch may be that password.
Text TextNear(const VarToken& token) {
  std::string_view rest = token.bare ? "" : token.rest;
  const std::string_view near = TakeUntil(rest, "\n");
  return Text(!near.empty() && MentionsSecret(token.source) ? kHiddenSecret : near);
}

}  // namespace

VarToken token_init(const char* text) { return {.source = View(text), .rest = View(text)}; }

VarTokenType token_next(VarToken& token) {
  token.text = {};
  token.bare = false;
  return token.type = ReadToken(token);
}

bool IsBareWord(std::string_view word) {
  std::string_view read = word;
  SkipSpaceAndComments(read);
  return !word.empty() && TakeUntil(read, kWordEnds) == word &&
         word.find(escape::kByte) == word.npos;
}

void token_parser_report(CmnVarPackOptions& options, const VarToken& token, const char* expected,
                         Where where) {
  const std::string_view read = token.source.substr(0, token.source.size() - token.rest.size());
  const std::size_t last_break = read.rfind('\n');
  const std::size_t line_start = last_break == read.npos ? 0 : last_break + 1;

  options.error = true;
  options.line = 1 + static_cast<int>(std::ranges::count(read, '\n'));
  options.column = 1 + static_cast<int>(read.size() - line_start);
  options.found = kTokenNames[token.type];

  const Text message =
      Formatted("Syntax error at line %d, column %d. Expected '%s', got %s. Near: '%s'",
                options.line, options.column, expected, options.found, TextNear(token));
  DbgTrace(dbg::kVariantSyntax, "[%s:%d] %s", where.function, where.line, message);
  ErhFail(err::kSyntax, 0, ErhLevel::kCritical, where);
  ErhSetSysErrorStr(message.c_str());
}

}  // namespace zr4
