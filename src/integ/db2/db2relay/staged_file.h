#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/cmn/base/scoped.h"

namespace zr4 {

/// A file that takes its name only once it is whole and on disk. Until then it lies in the same
/// directory under a hidden name, for its owner's eyes only, and is removed with this object.
///
/// It takes the place of a file or of a symbolic link; what a link leads to is never written.
class StagedFile {
 public:
  /// The path is borrowed.
  explicit StagedFile(const char* path) : path_(path) {}
  StagedFile(const StagedFile&) = delete;
  ~StagedFile();

  /// False with errno; also when the name stands for a directory, a device or the like.
  bool Open();
  int fd() const { return file_.get(); }

  /// Flushes, closes and renames the file, and flushes its directory. False with errno; only when
  /// it is the last of these that fails has the name changed hands.
  bool Commit();

 private:
  const char* path_;
  Text hidden_path_;  ///< Empty when nothing lies there.
  Descriptor directory_;
  Descriptor file_;
};

}  // namespace zr4
