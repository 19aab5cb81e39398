// Opening logs and traces. They may lie in "/tmp", where anybody can put a link or a pipe in their
// place at any moment, so what counts is what was opened and not what a test saw before.
#pragma once

#include <cstdio>

namespace zr4 {

/// Who else may have a hand in a file that we write.
enum class FileSharing {
  kShared,   ///< A log that every process of the suite appends to, whoever made it.
  kOwnOnly,  ///< Ours alone: no other owner, and no second name that another may have given it.
};

/// Opens for writing with further open(2) flags, never through a link and never anything but a
/// regular file. O_TRUNC takes effect only once the file has passed. Null with errno on failure.
std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing = FileSharing::kShared);

/// Whether something other than a regular file has this name; for explaining a failure.
bool IsIrregularFile(const char* path);

}  // namespace zr4
