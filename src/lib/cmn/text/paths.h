// Paths as texts; nothing here looks at the file system. A target is cut to fit, and a text that
// is returned without one is valid until the next call of the same function.
#pragma once

#include <span>

namespace zr4 {

/// What follows the last '/', or the whole path; null for null.
const char* StrBasename(const char* path);
const char* PathGetLeaf(const char* path);
/// The same, and cuts the path at that '/'.
char* PathCutLeaf(char* path);
/// What comes before the last '/' ("/" when that is the first character); null without one.
char* StrDirnameR(const char* path, std::span<char> target);
const char* StrDirname(const char* path);
/// What follows the last '.' of the base name, or null.
const char* StrExtname(const char* path);
/// 0 when the base name is `name` in any case, else -1.
int StrCmpCmdName(const char* path, const char* name);

/// How a path is cleaned; a set of bits.
namespace clean_path {
inline constexpr unsigned kKeepNetworkPrefix = 1;  ///< Two equal separators at the start stay two.
inline constexpr unsigned kBothSeparators = 2;     ///< A backslash separates too.
inline constexpr unsigned kGuessSeparators = 4;    ///< It does if it comes before any '/'.
inline constexpr unsigned kWriteBackslashes = 8;
}  // namespace clean_path

/// Makes one separator of each run, and drops the one at the end unless it is all there is. The
/// target may be the path itself.
char* StrCleanPathnameExR(const char* path, unsigned flags, std::span<char> target);
const char* StrCleanPathnameEx(const char* path, unsigned flags);
/// With both separators.
char* StrCleanPathnameR(const char* path, std::span<char> target);
const char* StrCleanPathname(const char* path);

char* PathToSlashes(char* path);
char* PathToBackslashes(char* path);
/// Cuts the run of `separator` (NUL: of both kinds) at the end, even if nothing is left. Returns
/// the new end.
char* PathCutTrailSlashes(char* path, char separator = '\0');

/// Appends with one '/' between. Returns the last character of the result, or null when it was cut.
char* PathAppendComponent(std::span<char> path, const char* name);
/// Returns the target, or null when the result was cut.
char* PathConcat(std::span<char> target, const char* first, const char* second);

bool PathIsUNC(const char* path);
/// The path behind its drive ("C:") or its server and share.
const char* PathSkipDrive(const char* path);
/// 1 when nothing or only "/" follows the drive, else 0; -1 for null.
int ZR4_PathIsRoot(const char* path);

enum class FileNameRules {
  kPortable = 0,  ///< Those of Windows, and neither '+' nor '&'.
  kUnix = 1,
  kWindows = 2,
};
/// The first character that a file name may not hold, or null.
const char* FindForbiddenFnmChar(const char* name, FileNameRules rules);
/// By the portable rules; a NUL as replacement means '_'.
void ReplaceForbiddenFnmChars(char* name, char replacement = '_');

}  // namespace zr4
