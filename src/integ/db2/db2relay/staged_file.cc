#include "integ/db2/db2relay/staged_file.h"

#include <fcntl.h>

#include <cstdlib>

#include "lib/cmn/os/file.h"
#include "lib/cmn/os/file_status.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {
namespace {

bool MayBeReplaced(const char* path) {
  CmnFileStat status;
  if (ZR4_StatFile(path, &status) != 0 || status.type == FileType::kRegular) return true;
  errno = status.type == FileType::kDirectory ? EISDIR : EEXIST;
  return false;
}

}  // namespace

StagedFile::~StagedFile() {
  if (!hidden_path_.empty()) ZR4_DeleteFile(hidden_path_.c_str());
}

bool StagedFile::Open() {
  if (!MayBeReplaced(path_)) return false;
  const char* parent = StrDirname(path_);
  if (parent == nullptr) parent = ".";
  directory_ = Descriptor(open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory_) return false;

  Text pattern = Formatted("%s/.db2relay.XXXXXX", parent);
  file_ = Descriptor(mkostemp(pattern.data(), O_CLOEXEC));
  if (!file_) return false;
  hidden_path_ = std::move(pattern);
  return true;
}

bool StagedFile::Commit() {
  if (fsync(file_.get()) != 0 || file_.Close() != 0) return false;
  if (ZR4_RenameFile(hidden_path_.c_str(), path_) != 0) return false;
  hidden_path_.clear();
  // Some file systems have no flush for a directory.
  return fsync(directory_.get()) == 0 || errno == EINVAL;
}

}  // namespace zr4
