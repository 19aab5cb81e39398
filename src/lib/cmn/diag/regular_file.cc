#include "lib/cmn/diag/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "lib/cmn/base/scoped.h"

namespace zr4 {

std::FILE* OpenRegularFile(const char* path, int flags) {
  // Without O_NONBLOCK, opening a pipe would wait for a reader.
  constexpr int kWary = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  Descriptor fd(open(path, O_WRONLY | kWary | flags, DEFFILEMODE));
  struct stat status = {};
  if (!fd || fstat(fd.get(), &status) != 0) return nullptr;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return nullptr;
  }

  std::FILE* file = fdopen(fd.get(), "w");
  if (file != nullptr) fd.release();
  return file;
}

bool IsIrregularFile(const char* path) {
  const KeptErrno kept;
  struct stat status = {};
  return lstat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace zr4
