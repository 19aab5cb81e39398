// Making, walking and escaping paths; nothing here looks at the file system.
#pragma once

#include <cstddef>
#include <span>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// A name that is unlikely to be taken. Null stands for the installation's temporary directory,
/// the prefix "zr4" and the extension "tmp".
OwnedText ZR4_GetTempFileName(const char* directory, const char* prefix, const char* extension);

/// Joins with a '/' and cleans. The target; or null, and an empty target, when that does not fit.
char* PathCatR(std::span<char> target, const char* first, const char* second);

/// Walks the leading parts of an absolute path. For "/a/b" its text is "/a", "/a/b", and "/a/b"
/// once more with `done` set.
struct PathWalker {
  PathText text;
  PathText path;
  std::size_t cursor = 0;  ///< The length of the text.
  int steps = 0;
  bool done = false;
};
/// The walker; null for a null path, and after the step that set `done`.
PathWalker* PathWalkFirst(PathWalker& walker, const char* path);
PathWalker* PathWalkNext(PathWalker& walker);

/// StrEscape and StrUnescape. Null for null, and for an invalid escape.
OwnedText BU_EncodePathEx(const char* text, unsigned flags);
OwnedText BU_DecodePath(const char* text);

}  // namespace zr4
