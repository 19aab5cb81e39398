#include "lib/cmn/os/file_status.h"

#include "lib/cmn/os/os_trace.h"

namespace zr4 {
namespace {

FileType TypeOf(mode_t mode) {
  if (S_ISDIR(mode)) return FileType::kDirectory;
  if (S_ISREG(mode)) return FileType::kRegular;
  if (S_ISFIFO(mode)) return FileType::kFifo;
  if (S_ISBLK(mode)) return FileType::kBlockDevice;
  if (S_ISCHR(mode)) return FileType::kCharacterDevice;
  if (S_ISLNK(mode)) return FileType::kLink;
  return S_ISSOCK(mode) ? FileType::kSocket : FileType::kOther;
}

}  // namespace

int ZR4_StatFile(const char* path, CmnFileStat* status) {
  struct stat native = {};
  if (stat(path, &native) != 0) {
    if (errno == ENOENT) return kStatNoSuchFile;
    TraceFailure("ZR4_StatFile: stat() failed, errcode=%d [file=%s]", errno, path);
    return kStatFailed;
  }
  if (status != nullptr) ZR4_UnpackNativeStat(*status, native);
  return 0;
}

void ZR4_UnpackNativeStat(CmnFileStat& status, const struct stat& native) {
  status = {.size = static_cast<std::uint32_t>(native.st_size),
            .size64 = static_cast<std::uint64_t>(native.st_size),
            .modificationTime = native.st_mtime,
            .type = TypeOf(native.st_mode),
            .owner = native.st_uid,
            .group = native.st_gid,
            .permissions = native.st_mode & ALLPERMS,
            .native = native};
}

}  // namespace zr4
