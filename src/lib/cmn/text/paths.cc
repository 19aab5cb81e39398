/*
 * Takes paths apart, cleans them and joins them purely as text. StrDirname and the two cleaning
 * calls without a target pass a static buffer of their own to a variant that has one, and all
 * cleaning ends in StrCleanPathnameExR. PathConcat is a copy followed by PathAppendComponent. The
 * leaf and directory functions split at '/' alone, so backslashes have to be converted before they
 * count.
 */
#include "lib/cmn/text/paths.h"

#include <cstring>
#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr std::string_view kSeparators = "/\\";

bool BackslashSeparates(std::string_view path, unsigned flags) {
  if ((flags & clean_path::kBothSeparators) != 0) return true;
  // A failed find gives the largest value, so a path with only backslashes passes and one with
  // neither sign does not.
  return (flags & clean_path::kGuessSeparators) != 0 && path.find('\\') < path.find('/');
}

bool IsForbidden(char c, FileNameRules rules) {
  if (rules == FileNameRules::kUnix) return c == '/';
  const std::string_view signs = rules == FileNameRules::kWindows ? "/\\:*?\"<>|" : "/\\:*?\"<>|+&";
  // Compared as unsigned, since bytes from 0x80 up may be negative as char and would count as
  // control characters.
  return static_cast<unsigned char>(c) < ' ' || signs.find(c) != std::string_view::npos;
}

}  // namespace

const char* StrBasename(const char* path) {
  const char* slash = StrrChrNS(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

const char* PathGetLeaf(const char* path) { return StrBasename(path); }

char* PathCutLeaf(char* path) {
  char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  // Nothing is cut here: the whole path is the leaf.
  if (slash == nullptr) return path;
  *slash = '\0';
  return slash + 1;
}

char* StrDirnameR(const char* path, std::span<char> target) {
  // The path is cut to the capacity before the search, so a '/' beyond it is not seen.
  const std::string_view whole = View(path).substr(0, PathText::kCapacity);
  const std::size_t slash = whole.rfind('/');
  if (slash == std::string_view::npos) return nullptr;
  // "/etc" gives "/", and "/a/b" gives "/a".
  return StrNCopy(target, whole.substr(0, slash == 0 ? 1 : slash));
}

const char* StrDirname(const char* path) {
  static constinit PathText directory;
  return StrDirnameR(path, directory.buffer());
}

const char* StrExtname(const char* path) {
  // Only the base name is searched, so "a.d/file" has no extension, while ".profile" gives
  // "profile".
  const char* dot = StrrChrNS(StrBasename(path), '.');
  return dot != nullptr ? dot + 1 : nullptr;
}

int StrCmpCmdName(const char* path, const char* name) {
  return StrICmpA(StrBasename(path), name) == 0 ? 0 : -1;
}

char* StrCleanPathnameExR(const char* path, unsigned flags, std::span<char> target) {
  if (target.empty()) return target.data();
  const std::string_view source = View(path);
  const bool both = BackslashSeparates(source, flags);
  const char separator = (flags & clean_path::kWriteBackslashes) != 0 ? '\\' : '/';
  const bool keep_double =
      (flags & clean_path::kKeepNetworkPrefix) != 0 && source.size() >= 2 && source[0] == source[1];

  std::size_t length = 0;
  bool after_separator = false;
  // Writing never overtakes reading, which is what lets the target be the path itself. One place
  // is kept for the NUL.
  for (std::size_t i = 0; i < source.size() && length + 1 < target.size(); ++i) {
    const bool separates = source[i] == '/' || (both && source[i] == '\\');
    // With the network prefix kept, "//srv//x/" becomes "//srv/x": a second separator passes only
    // at index 1, and the last one is dropped after the loop.
    if (separates && after_separator && !(keep_double && i == 1)) continue;
    target[length++] = separates ? separator : source[i];
    after_separator = separates;
  }
  if (after_separator && length >= 2) --length;
  target[length] = '\0';
  return target.data();
}

const char* StrCleanPathnameEx(const char* path, unsigned flags) {
  static constinit PathText cleaned;
  return StrCleanPathnameExR(path, flags, cleaned.buffer());
}

char* StrCleanPathnameR(const char* path, std::span<char> target) {
  return StrCleanPathnameExR(path, clean_path::kBothSeparators, target);
}

const char* StrCleanPathname(const char* path) {
  static constinit PathText cleaned;
  return StrCleanPathnameR(path, cleaned.buffer());
}

char* PathToSlashes(char* path) { return StrReplaceA(path, '\\', '/'); }

char* PathToBackslashes(char* path) { return StrReplaceA(path, '/', '\\'); }

char* PathCutTrailSlashes(char* path, char separator) {
  if (path == nullptr) return nullptr;
  const std::string_view cut = separator != '\0' ? std::string_view(&separator, 1) : kSeparators;
  // When everything is to be cut, find_last_not_of gives npos, and npos + 1 wraps around to 0, the
  // start of the path.
  char* end = path + (View(path).find_last_not_of(cut) + 1);
  *end = '\0';
  return end;
}

char* PathAppendComponent(std::span<char> path, const char* name) {
  if (path.empty()) return nullptr;
  const std::string_view head = path.data();
  const std::string_view tail = View(name);
  if (!head.empty() && !tail.empty()) {
    if (head.ends_with('/') && tail.starts_with('/')) ++name;
    // The result needs no check: if this '/' does not fit, neither does the name appended below.
    if (!head.ends_with('/') && !tail.starts_with('/')) StrCatEx(path, "/");
  }
  if (StrCatEx(path, name) < 0) return nullptr;
  const std::size_t length = StrLen(path.data());
  // For an empty result this is the address of its NUL.
  return &path[length > 0 ? length - 1 : 0];
}

char* PathConcat(std::span<char> target, const char* first, const char* second) {
  // Checked on its own, since the copy is cut without notice and appending an empty second part
  // could still succeed.
  const bool first_fits = StrLen(first) < target.size();
  StrCopy(target, first);
  return first_fits && PathAppendComponent(target, second) != nullptr ? target.data() : nullptr;
}

bool PathIsUNC(const char* path) { return View(path).starts_with("\\\\"); }

const char* PathSkipDrive(const char* path) {
  if (PathIsUNC(path)) {
    const char* share = std::strchr(path + 2, '/');
    const char* rest = share != nullptr ? std::strchr(share + 1, '/') : nullptr;
    return rest != nullptr ? rest : path + StrLen(path);
  }
  // A path that starts with '/' has no drive, so the colon in "/a:b" belongs to a name.
  const char* colon = View(path).starts_with('/') ? nullptr : StrChrNS(path, ':');
  return colon != nullptr ? colon + 1 : path;
}

int ZR4_PathIsRoot(const char* path) {
  if (path == nullptr) return -1;
  // A string_view must not be made from null, hence the check above. "C:", "C:/" and an empty path
  // all count as roots.
  const std::string_view rest = PathSkipDrive(path);
  return rest.empty() || rest == "/" ? 1 : 0;
}

const char* FindForbiddenFnmChar(const char* name, FileNameRules rules) {
  // Taken by reference, so that the address returned points into the caller's name.
  for (const char& c : View(name)) {
    if (IsForbidden(c, rules)) return &c;
  }
  return nullptr;
}

void ReplaceForbiddenFnmChars(char* name, char replacement) {
  for (char& c : std::span(name, StrLen(name))) {
    if (IsForbidden(c, FileNameRules::kPortable)) c = replacement != '\0' ? replacement : '_';
  }
}

}  // namespace zr4
