#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

namespace zr4 {

/// The numbers are stored with backed-up items.
enum class FileType : std::int32_t {
  kOther = 0,
  kDirectory = 1,
  kRegular = 2,
  kFifo = 3,
  kBlockDevice = 4,
  kCharacterDevice = 5,
  kLink = 6,
  kSocket = 7,
};

struct CmnFileStat {
  std::uint32_t size = 0;  ///< The low half of size64.
  std::uint64_t size64 = 0;
  std::time_t modificationTime = 0;
  FileType type = FileType::kOther;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t permissions = 0;  ///< With the set-id and sticky bits.
  struct stat native = {};
};

inline constexpr int kStatNoSuchFile = -1;
inline constexpr int kStatFailed = -2;

/// Follows links. 0, or one of the two results above with errno set. The record may be null.
int ZR4_StatFile(const char* path, CmnFileStat* status);

void ZR4_UnpackNativeStat(CmnFileStat& status, const struct stat& native);

}  // namespace zr4
