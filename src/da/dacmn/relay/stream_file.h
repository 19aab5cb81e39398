// A file that holds a data stream, block by block.
#pragma once

#include <cstddef>
#include <span>

#include "da/dacmn/shm_layout.h"
#include "lib/cmn/base/scoped.h"

namespace zr4 {

/// A call that fails leaves the reason in errno.
class StreamFile {
 public:
  enum class Use { kRead, kWrite };

  /// The file must be a regular file of this user's that no symbolic link leads to, and for writing
  /// one without a second name; else errno is ELOOP, EISDIR or EPERM. For writing it is emptied
  /// where it stands, keeping its permission bits, or made for this user alone (0600, whatever the
  /// umask); the directory need not be writable. In a folder where others may take its name away,
  /// it is made anew all the same, for this user alone.
  StreamFile(const char* path, Use use);
  bool IsOpen() const { return static_cast<bool>(file_); }

  /// Writes all of the block. With the one that ends the stream, all is on the disk.
  bool Write(std::span<const std::byte> block);

  /// Reads the next block, or as much of the last one as it uses. At the end errno is ENODATA.
  bool Read(std::span<std::byte> block);
  bool HasPassedEndRecord() const { return passed_end_record_; }

 private:
  Descriptor file_;
  bool read_any_ = false;
  bool passed_end_record_ = false;
};

/// The size and number of buffers that the environment asks for, and the segment that they fill.
DaShmLayout FileLayout(StreamFile::Use use);

}  // namespace zr4
