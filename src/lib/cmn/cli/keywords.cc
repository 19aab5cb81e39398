#include "lib/cmn/cli/keywords.h"

#include <optional>

#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

constexpr std::string_view kNegation = "no_";

bool IsNegated(std::string_view word) {
  return word.size() > kNegation.size() && StartsWithAnyCase(word, kNegation);
}

}  // namespace

bool CliKwMatch(std::string_view word, std::string_view pattern) {
  bool rest_is_optional = false;
  char compared = '\0';
  for (;; word.remove_prefix(1), pattern.remove_prefix(1)) {
    if (pattern.starts_with('[')) {
      rest_is_optional = true;
      pattern.remove_prefix(1);
    }
    const bool may_end = pattern.empty() || rest_is_optional;
    if (may_end && (word.empty() || compared == ':')) return true;
    if (word.empty() || pattern.empty()) return false;

    compared = LowerAscii(word.front());
    if (compared != pattern.front()) return false;
  }
}

int CliKwLookup(std::string_view word, std::span<const CliKeyword> table, bool* negated) {
  const bool is_negated = IsNegated(word);
  if (is_negated) word.remove_prefix(kNegation.size());
  if (negated != nullptr) *negated = is_negated;

  std::optional<int> id;
  for (const CliKeyword& row : table) {
    if (is_negated && (row.flags & kKeywordNegatable) == 0) continue;
    if (!CliKwMatch(word, row.pattern)) continue;
    if (id) return kKeywordAmbiguous;
    id = row.id;
  }
  return id.value_or(kKeywordUnknown);
}

int CliFindID(std::span<const char* const> arguments, std::span<const CliKeyword> table, int id,
              bool* negated) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = View(arguments[index]);
    if (argument.starts_with('-') && CliKwLookup(argument.substr(1), table, negated) == id) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

}  // namespace zr4
