#include "lib/parse/gen_parser/keyword_table.h"

#include <algorithm>
#include <utility>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {

bool PLKeywordMatches(std::string_view pattern, std::string_view word) {
  const std::string_view required = pattern.substr(0, pattern.find('['));
  const std::string_view optional = pattern.substr(std::min(required.size() + 1, pattern.size()));
  return !word.empty() && StartsWithAnyCase(word, required) &&
         StartsWithAnyCase(optional, word.substr(required.size()));
}

int PLKeywordIndex(const KeywordTable& table, std::string_view keyword) {
  const auto row = std::ranges::find_if(table, [keyword](const ParserKeyword& candidate) {
    return candidate.keyword == keyword || PLKeywordMatches(candidate.keyword, keyword);
  });
  return row != table.end() ? static_cast<int>(row - table.begin()) : kNoKeyword;
}

std::uint32_t PLKeywordFlags(const KeywordTable& table, std::string_view keyword) {
  const int index = PLKeywordIndex(table, keyword);
  return index != kNoKeyword ? table[index].flags : 0;
}

const char* PLDescription(const KeywordTable& table, int index) {
  if (index < 0 || std::cmp_greater_equal(index, table.size())) return nullptr;
  const ParserKeyword& row = table[index];
  if (row.nlsset > 0 && row.nlsid > 0) {
    bool found = false;
    const char* translated = NlsGetCatalogStringEx({row.nlsset, row.nlsid}, &found);
    if (found) return translated;
  }
  return row.desc.c_str();
}

}  // namespace zr4
