// Listing the entries of a directory that match a file-name pattern.
#pragma once

#include <dirent.h>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// A search in progress. After a successful ZR4_FindFirstFile it needs a ZR4_FindClose.
struct FindRecord {
  const dirent* entry = nullptr;
  DIR* directory = nullptr;
  OwnedText pattern;                  ///< Cut in two at its last '/'.
  const char* namePattern = nullptr;  ///< The second of those parts.
};

inline constexpr int kFindNoMore = -1;
inline constexpr int kFindFailed = -2;

/// The pattern is a directory, a '/' and a file-name pattern; `name` gets no directory.
/// 0, kFindNoMore or kFindFailed.
int ZR4_FindFirstFile(FindRecord* record, const char* pattern, PathText* name);
int ZR4_FindNextFile(FindRecord* record, PathText* name);
/// 0; -1 for a null record.
int ZR4_FindClose(FindRecord* record);

}  // namespace zr4
