// Shell-style patterns for file names and paths: "?", "*" and "[a-z]". A "\" escapes nothing.
#pragma once

namespace zr4 {

enum FnmFlag : int {
  kFnmPath = 1,  ///< Only a "/" matches a "/".
  kFnmIgnoreCase = 2,
  kFnmExactCase = 4,  ///< The default; overrides kFnmIgnoreCase.
  kFnmNoBrackets = 8,
};

/// Whether the whole name matches the whole pattern.
bool FnmFilenameMatch(const char* pattern, const char* name, int flags);

/// Matches a character against what follows a "[". The position behind the "]", or null when the
/// character does not match or the bracket is not closed.
const char* RangeMatch(const char* body, char character);

}  // namespace zr4
