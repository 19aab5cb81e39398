// The keywords that a line list may use.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

struct ParserKeyword {
  static constexpr std::uint32_t kEncoded = 0x20000000;  ///< A secret, scrambled in the text.
  static constexpr std::uint32_t kWrittenPlain = 0x40000000;
  static constexpr std::uint32_t kWrittenQuoted = 0x80000000;

  Text keyword;  ///< What follows a "[" may be left out: "ver[sion".
  Text value;    ///< The default.
  Text desc;
  int nlsset = 0;  ///< With nlsid, the catalogue's translation of desc, if both are positive.
  int nlsid = 0;
  Text param1;
  Text param2;
  std::uint32_t flags = 0;
};

/// The first row is the key, whose value names a line.
using KeywordTable = Vector<ParserKeyword>;

inline constexpr int kNoKeyword = -1;

/// Whether a word, in any case, is the keyword or a short form that its pattern allows.
bool PLKeywordMatches(std::string_view pattern, std::string_view word);

/// The first row that matches, or kNoKeyword.
int PLKeywordIndex(const KeywordTable& table, std::string_view keyword);
/// That row's flags, or 0.
std::uint32_t PLKeywordFlags(const KeywordTable& table, std::string_view keyword);

/// A row's description in the user's language, valid until the catalogue is next asked. Null when
/// there is no such row.
const char* PLDescription(const KeywordTable& table, int index);

}  // namespace zr4
