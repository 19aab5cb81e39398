#include "integ/bar2/zr4posix/aligned_backup.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

#include "da/dacmn/backup_buffers.h"
#include "integ/bar2/backup/data_record.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/naming.h"
#include "integ/bar2/query/item.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "integ/bar2/zr4posix/file_io.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/os/file.h"
#include "lib/zr4df/records.h"

namespace zr4 {
namespace {

/// The call whose steps the helpers below are, in whose name they mark.
constexpr const char* kBackupFileItemAl = "ZR4_BackupFileItemAl";

constexpr std::size_t kHeadSize = sizeof(DaDataRecord);
/// The block size that puts no constraint on where the data lies.
constexpr std::size_t kUnaligned = 1;

/// Enough for one whole block, wherever the room begins.
constexpr std::size_t SmallestRoom(std::size_t block) { return kHeadSize + 2 * block; }

bool FitsStream(const BarSessionOpts& session, std::size_t block) {
  const std::size_t largest_room = session.maBlockSize - session.daRecOffset;
  return kHeadSize + block <= UINT16_MAX && SmallestRoom(block) <= largest_room;
}

/// The whole blocks that lie in the room, behind a record's head.
std::span<std::byte> AlignedPart(std::span<std::byte> room, std::size_t block) {
  const auto address = reinterpret_cast<std::uintptr_t>(room.data() + kHeadSize);
  const std::size_t gap = (block - address % block) % block;
  const std::span<std::byte> rest = room.subspan(kHeadSize + gap);
  return rest.first(rest.size() - rest.size() % block);
}

/// The length of the record's data: 0 at the end of the file, -1 on failure.
ssize_t MoveRecord(BarContext& context, int fd, std::size_t block, std::uint64_t item_offset) {
  const std::span<std::byte> room = BmAlloc(kHeadSize + MAX_REC_SIZE, SmallestRoom(block));
  if (room.empty()) return -1;
  const std::span<std::byte> area = AlignedPart(room, block);
  const ssize_t length = ReadSome(fd, area);
  if (length < 0)
    return ErhFail(err::kSystem, errno, ErhLevel::kCritical, InNameOf(kBackupFileItemAl));
  if (length == 0) return 0;

  const BarSessionOpts& session = context.sessionOpts;
  const auto data_offset = static_cast<std::uint16_t>(area.data() - room.data());
  const std::span<std::byte> record = room.first(data_offset + length);
  std::fill(room.data() + kHeadSize, area.data(), std::byte{0});
  ZR4_SetDADataRec(record, session.itemSequence, item_offset, length, data_offset,
                   session.codecs.compression, session.codecs.coding);
  ApplyCoding(context, area.first(length));
  return ZR4_BmWrite(&context, length, record.size()) ? length : -1;
}

int MoveFile(BarContext& context, int fd, std::size_t block) {
  if (!CommitPendingData(context)) return -1;
  for (std::uint64_t offset = 0;;) {
    const ssize_t length = MoveRecord(context, fd, block, offset);
    if (length < 0) return -1;
    ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);
    if (length == 0) return 0;
    offset += length;
  }
}

}  // namespace

int ZR4_BackupFileItemAl(BarContext* context, const char* path, ZR4_Item* item,
                         DataAlignment alignment) {
  ApiCall call(context);
  if (!call.Requires(path != nullptr, "name") || !call.Requires(item != nullptr, "item")) {
    return call.result();
  }
  if (!call.InMode(BarMode::kBackupItem)) return -1;
  ErhClearErrorM();

  CmnFileStat status;
  if (ZR4_StatFile(path, &status) != 0) return call.Finish(ErhFail(err::kSystem, errno));
  ZR4_StatToItem(status, *item);
  const Descriptor file(ZR4_OpenFile(path, FileAccess::kRead, OpenMode::kExisting));
  if (!file) return call.Finish(ErhFail(err::kSystem, errno));

  std::size_t block =
      alignment == DataAlignment::kFileSystemBlock ? GetBlockSize(path) : kUnaligned;
  if (!FitsStream(call->sessionOpts, block)) block = kUnaligned;
  return call.Finish(MoveFile(*call, file.get(), block));
}

std::size_t GetBlockSize(const char* path) {
  struct statvfs file_system = {};
  if (statvfs(path, &file_system) == 0) return std::max<std::size_t>(file_system.f_bsize, 1);
  DbgTrace(dbg::kIntegration, "[%s] lstat(name=%s) failed. Error: %s", __func__, path,
           ErhSysErrnoToText(errno));
  return 1;
}

}  // namespace zr4
