#include "da/dacmn/relay/stream_file.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "da/dacmn/trace_levels.h"
#include "lib/cmn/diag/regular_file.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/os/file.h"
#include "lib/cmn/text/numbers.h"
#include "lib/zr4df/block.h"
#include "lib/zr4df/records.h"

namespace zr4 {
namespace {

struct Setting {
  const char* variable;
  const char* name;
  const char* nameWhenRefused;
  int standard;
  int least;
  int most;
};

constexpr Setting kBlockSize = {"ZR4DABLOCKSIZE", "BlockSize", "BlockSize", 8192, 8192, 1 << 20};
constexpr Setting kBuffersToWrite = {"ZR4DABLOCKSPERDA", "BlocksPerDA", "BlocksPerDA", 8, 1, 32};
constexpr Setting kBuffersToRead = {"ZR4DABLOCKSPERDA", "BlocksPerDA", "NumBlocks", 32, 1, 32};

int ValueOf(const Setting& setting) {
  const char* text = GetEnv(setting.variable);
  if (text == nullptr) return setting.standard;
  DbgTrace(dbg::kRelay, "Special env. var. %s=%s", setting.variable, text);

  const int value = NumberOr(text);
  if (value >= setting.least && value <= setting.most) {
    DbgPlain(dbg::kRelay, " -> Forced: %s = %d\n", setting.name, value);
    return value;
  }
  DbgPlain(dbg::kRelay, " -> %s = %d out of range.", setting.nameWhenRefused, value);
  DbgPlain(dbg::kRelay, " -> Range = <%d,%d>\n", setting.least, setting.most);
  return setting.standard;
}

// The blocks here are in the medium's byte order, and must stay so.
std::size_t WordAt(std::span<const std::byte> bytes, std::size_t offset) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.subspan(offset, sizeof word).data(), sizeof word);
  return ntohl(word);
}

std::size_t BytesUsed(std::span<const std::byte> block) {
  return WordAt(block, offsetof(DaBlockHeader, bytesUsed));
}

bool HoldsEndRecord(std::span<const std::byte> block) {
  const std::size_t used = std::min(BytesUsed(block), block.size());
  for (std::size_t at = sizeof(DaBlockHeader); at + sizeof(DaRecordHeader) <= used;) {
    if (WordAt(block, at + offsetof(DaRecordHeader, kind)) == DA_REC_END) return true;
    const std::size_t length = WordAt(block, at + offsetof(DaRecordHeader, length));
    at += AlignedForRecord(std::max(length, sizeof(DaRecordHeader)));
  }
  return false;
}

bool WriteBack(int file) { return fdatasync(file) == 0; }

constexpr mode_t kNewFilePermissions = 0600;

/// The reason for refusing an open file, or 0 for a regular file of this process's user.
int RefusalOf(int file) {
  struct stat status = {};
  if (fstat(file, &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return S_ISREG(status.st_mode) && status.st_uid == geteuid() ? 0 : EPERM;
}

/// The path is the session manager's to choose, and whatever lies there may have been put there by
/// someone else: a link, another user's file, a device or a named pipe. None of them is opened
/// through or read. Nothing waits for a named pipe's writer, and a regular file takes no notice of
/// O_NONBLOCK.
Descriptor OpenToRead(const char* path) {
  Descriptor file(open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return file;
  if (const int refusal = RefusalOf(file.get()); refusal != 0) {
    file.Close();
    errno = refusal;
  }
  return file;
}

/// A file of ours that somebody has given a second name is not emptied, since that name may be
/// the only one of a file that they keep.
Descriptor OpenToWrite(const char* path) {
  return OpenInPlace(path, O_RDWR | O_CREAT | O_TRUNC, kNewFilePermissions, FileSharing::kOwnOnly,
                     NewFileBits::kExactly);
}

}  // namespace

StreamFile::StreamFile(const char* path, Use use)
    : file_(use == Use::kWrite ? OpenToWrite(path) : OpenToRead(path)) {}

bool StreamFile::Write(std::span<const std::byte> block) {
  for (std::span<const std::byte> rest = block; !rest.empty();) {
    const ssize_t count = ZR4_WriteFile(file_.get(), rest);
    if (count == 0) errno = ENOSPC;
    if (count <= 0) return false;
    rest = rest.subspan(count);
  }
  // The library's verdict rests on this block's acknowledgement; the close comes too late for it.
  return !HoldsEndRecord(block) || WriteBack(file_.get());
}

bool StreamFile::Read(std::span<std::byte> block) {
  std::size_t filled = 0;
  ssize_t count = 1;
  while (filled < block.size() && count > 0) {
    count = ZR4_ReadFile(file_.get(), block.subspan(filled));
    filled += std::max<ssize_t>(count, 0);
  }

  // Behind a short read the buffer still holds an earlier block, which must not pass for this one.
  if (filled == block.size() || (filled >= sizeof(DaBlockHeader) && filled >= BytesUsed(block))) {
    read_any_ = true;
    passed_end_record_ = passed_end_record_ || HoldsEndRecord(block);
    return true;
  }
  if (count == 0) errno = ENODATA;
  if (read_any_) {
    DbgTrace(dbg::kRelayBlocks, "READ FAILED! ret=%zd errno=%d\n", count, errno);
  } else {
    DbgTrace(dbg::kRelay, "Panic: cannot read from file");
  }
  return false;
}

DaShmLayout FileLayout(StreamFile::Use use) {
  DaShmLayout layout;
  layout.bufSize = ValueOf(kBlockSize);
  layout.bufNum = ValueOf(use == StreamFile::Use::kWrite ? kBuffersToWrite : kBuffersToRead);
  layout.size = layout.bufNum * layout.bufSize;
  return layout;
}

}  // namespace zr4
