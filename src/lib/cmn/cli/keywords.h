// Keyword tables for command lines: abbreviations, negation, ambiguity.
#pragma once

#include <span>
#include <string_view>

namespace zr4 {

struct CliKeyword {
  int id;
  const char* pattern;  ///< In lower case; what follows a "[" may be left out: "ver[sion".
  int flags = 0;
};

/// A flag of CliKeyword: "no_" may stand before the keyword.
inline constexpr int kKeywordNegatable = 1;

inline constexpr int kKeywordUnknown = -1;
inline constexpr int kKeywordAmbiguous = -2;

/// Ignores the word's case. What follows a matched ":" in the word is a value, and not compared.
bool CliKwMatch(std::string_view word, std::string_view pattern);

/// The id of the one row that matches, kKeywordUnknown or kKeywordAmbiguous. `negated` tells
/// whether the word began with "no_".
int CliKwLookup(std::string_view word, std::span<const CliKeyword> table, bool* negated = nullptr);

/// The index of the first argument that is a "-" and the keyword with this id, or -1.
int CliFindID(std::span<const char* const> arguments, std::span<const CliKeyword> table, int id,
              bool* negated = nullptr);

}  // namespace zr4
