#include "lib/cmn/os/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {
namespace {

constexpr mode_t kDefaultPermissions = 0755;
constexpr mode_t kDirectoryPermissions = ACCESSPERMS | S_ISVTX;

/// Makes the directory, then gives it exactly the bits where the umask took some; on the directory
/// opened without following a link, and only if it is ours. Until then its owner may read it, so
/// that it can be opened at all.
int MakeExactly(const char* path, mode_t permissions) {
  permissions = permissions != 0 ? permissions & kDirectoryPermissions : kDefaultPermissions;
  if (mkdir(path, permissions | S_IRUSR) != 0) return -1;

  const Descriptor made(open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status = {};
  if (!made || fstat(made.get(), &status) != 0) return -1;
  // The set-group-id bit comes from the parent, and stays.
  const mode_t exact = (status.st_mode & S_ISGID) | permissions;
  if ((status.st_mode & ALLPERMS) == exact) return 0;
  if (status.st_uid != geteuid()) {
    errno = EPERM;
    return -1;
  }
  return fchmod(made.get(), exact);
}

/// Traces the failure of a system call on a path in the caller's name, and gives -1.
int CallFailed(const char* call, const char* path, Where where = {}) {
  const int cause = errno;
  return TraceFailure("[%s] %s(%s) failed! error='%s' (%d)", where.function, call, path,
                      std::strerror(cause), cause);
}

/// The status of a name in an open directory (AT_FDCWD for a path), be it a link. The path names it
/// in the traces.
int OwnStatus(int directory, const char* name, const char* path, struct stat& status,
              Where where = {}) {
  if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  if (errno != ENOENT) return CallFailed("stat/lstat", path, where);
  DbgTrace(dbg::kDetail, "[%s] stat/lstat(%s) returned ENOENT", where.function, path);
  return -1;
}

/// The listing of a directory in an open one, never through a link at the name: a link that took
/// the place of a directory since its status was taken fails with ELOOP or ENOTDIR.
DIR* OpenListing(int parent, const char* name, const char* path, Where where = {}) {
  Descriptor fd(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  DIR* listing = fd ? fdopendir(fd.get()) : nullptr;
  if (listing != nullptr) fd.release();
  if (listing == nullptr && errno != ENOENT) CallFailed("opendir", path, where);
  return listing;
}

/// Walks by descriptors and never by path: each name is taken, looked at and removed in the
/// directory that was opened, so nobody can lead the walk elsewhere by putting a link in the place
/// of a directory on the way. Each level of the tree holds one descriptor until it is done; the
/// length of a path bounds the depth.
int delete_dir_entries(DIR* listing, const char* directory) {
  const Deferred close_listing([listing] { closedir(listing); });
  const int parent = dirfd(listing);

  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;

    PathText path;
    if (PathConcat(path.buffer(), directory, entry->d_name) == nullptr) return -1;
    struct stat status = {};
    if (OwnStatus(parent, entry->d_name, path.c_str(), status) != 0) return -1;

    if (S_ISDIR(status.st_mode)) {
      DIR* below = OpenListing(parent, entry->d_name, path.c_str());
      if (below == nullptr || delete_dir_entries(below, path.c_str()) != 0) return -1;
      if (unlinkat(parent, entry->d_name, AT_REMOVEDIR) != 0) {
        return CallFailed("rmdir", path.c_str());
      }
    } else if (unlinkat(parent, entry->d_name, 0) != 0) {
      return CallFailed("remove", path.c_str());
    }
  }
  return 0;
}

/// The path without the slashes at its end, with which its status and its opening would follow a
/// link at its last name into another directory; a lone "/" stays. The path itself when it ends
/// otherwise, else the copy; null, with ENAMETOOLONG, when the copy cannot hold it.
const char* WithoutEndingSlashes(const char* path, PathText& copy) {
  if (path == nullptr) return path;
  std::string_view kept = path;
  while (kept.size() > 1 && kept.ends_with('/')) kept.remove_suffix(1);
  if (kept.size() == std::strlen(path)) return path;
  if (kept.size() > PathText::kCapacity) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  copy = kept;
  return copy.c_str();
}

}  // namespace

bool IsDirectory(const char* path) {
  const KeptErrno kept;
  struct stat status = {};
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

int ZR4_CreateDirectory(const char* path, mode_t permissions) {
  if (MakeExactly(path, permissions) == 0 || (errno == EEXIST && IsDirectory(path))) return 0;
  return TraceFailure("ZR4_CreateDirectory: mkdir() failed, errcode=%d [dir=%s]", errno, path);
}

int ZR4_ChangeDirectory(const char* path) {
  const int result = chdir(path);
  if (result == 0 || errno == ENOENT) return result;
  return TraceFailure("ZR4_ChangeDirectory: chdir() failed, errcode=%d [dir=%s]", errno, path);
}

int ZR4_DeleteDirectory(const char* path, unsigned flags) {
  PathText copy;
  const char* const given = path;
  path = WithoutEndingSlashes(given, copy);
  if (path == nullptr) return CallFailed("stat/lstat", given);
  // The last remove of such a path must fail, so nothing goes before it: through "link/." the walk
  // would empty the directory that the link leads to.
  if (const std::string_view last = PathGetLeaf(path); last == "." || last == "..") {
    errno = EINVAL;
    return CallFailed("rmdir", path);
  }
  struct stat status = {};
  if (OwnStatus(AT_FDCWD, path, path, status) != 0) return -1;

  if (S_ISDIR(status.st_mode)) {
    if (flags & kDeleteContents) {
      // Whatever level it fails at, a listing fails in the name of the walk.
      DIR* listing = OpenListing(AT_FDCWD, path, path, InNameOf("delete_dir_entries"));
      if (listing == nullptr || delete_dir_entries(listing, path) != 0) return -1;
    }
    return rmdir(path) == 0 ? 0 : CallFailed("rmdir", path);
  }

  if (!S_ISLNK(status.st_mode)) {
    return TraceFailure("[%s] '%s' is not a directory or symlink! (st_mode=0x%x)", __func__, path,
                        status.st_mode);
  }
  if (stat(path, &status) != 0) return CallFailed("stat", path);
  if (!S_ISDIR(status.st_mode)) {
    return TraceFailure("[%s] symlink '%s' does not point to a directory! (st_mode=0x%x)", __func__,
                        path, status.st_mode);
  }
  return std::remove(path) == 0 ? 0 : CallFailed("remove", path);
}

}  // namespace zr4
