// The tokens of the text form, and the parser that stands on them. The text is only read.
#pragma once

#include <string_view>

#include "lib/cmn/base/where.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {

enum VarTokenType {
  token_eof,  ///< Also a quote that is never closed.
  token_string,
  token_number,  ///< A bare word of digits and '-'.
  token_range_begin,
  token_range_end,
  token_array_begin,
  token_array_end,
  token_list_begin,
  token_list_end,
  token_eq,
  token_comma,
  token_delimiter,
};

struct VarToken {
  VarTokenType type = token_eof;
  std::string_view source;  ///< The whole text.
  std::string_view rest;    ///< What follows the token.
  std::string_view text;    ///< Of a string or a number, still escaped.
  bool bare = false;
};

VarToken token_init(const char* text);
VarTokenType token_next(VarToken& token);

/// Whether the word, written without quotes, is read back as it stands.
bool IsBareWord(std::string_view word);

/// Marks and traces a syntax error just behind the token, and notes it in the options.
void token_parser_report(CmnVarPackOptions& options, const VarToken& token, const char* expected,
                         Where where = {});

/// Reads one value that lies inside `depth` arrays and lists. Depth 0 begins a parse.
CmnVar CmnVarDeserialize(VarToken& token, int depth, CmnVarPackOptions& options);

}  // namespace zr4
