#include "integ/bar2/zr4posix/file_item.h"

#include <cerrno>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/restore_buffers.h"
#include "integ/bar2/backup/data_record.h"
#include "integ/bar2/backup/write_data.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/restore/record_cursor.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/zr4posix/file_io.h"
#include "lib/cmn/os/file.h"

namespace zr4 {
namespace {

bool BeginMove(ApiCall& call, BarMode mode, int fd, std::int64_t* size) {
  if (!call.InMode(mode) || !call.Requires(fd != -1, "fd != -1") ||
      !call.Requires(size != nullptr, "size != ((void *)0)")) {
    return false;
  }
  ErhClearErrorM();
  *size = 0;
  return true;
}

/// The calls whose steps the helpers below are, in whose names they trace and mark.
constexpr const char* kBackupFileItem = "ZR4_BackupFileItem";
constexpr const char* kRestoreFileItem = "ZR4_RestoreFileItem";

int FileFailed(Where where) {
  ErhFail(err::kSystem, errno, ErhLevel::kCritical, where);
  return bar::kSystemFailure;
}

int ReadIntoRecords(BarContext& context, int fd, std::int64_t& size) {
  const NoticeBatch batch = BmBatchNotices();
  for (;;) {
    const std::span<std::byte> room = ReserveDataRecord(context, InNameOf(kBackupFileItem));
    if (room.empty()) return bar::kFailed;
    const ssize_t length = ReadSome(fd, room);
    if (length < 0) return FileFailed(InNameOf(kBackupFileItem));
    if (length == 0) break;
    if (!ZR4_BmWriteData(&context, length, size)) return bar::kFailed;
    size += length;
  }
  ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);
  return bar::kOk;
}

int WriteFromRecords(BarContext& context, int fd, std::int64_t& size) {
  const bool sparse = context.sessionOpts.sparse;
  const auto write = sparse ? WriteSparse : WriteAll;
  if (sparse && ZR4_SeekFile64(fd, 0, SEEK_END) < 0) return FileFailed(InNameOf(kRestoreFileItem));

  const NoticeBatch batch = RbmBatchNotices();
  for (std::span<std::byte> data;;) {
    const ItemPlace place = PeekItemData(context, data, InNameOf(kRestoreFileItem));
    if (place == ItemPlace::kItemEnd) break;
    if (place != ItemPlace::kData) return bar::kFailed;
    if (!write(fd, data)) return FileFailed(InNameOf(kRestoreFileItem));
    size += std::ssize(data);
    ConsumeItemData(context, data.size());
  }
  return sparse && !EndSparseFile(fd) ? FileFailed(InNameOf(kRestoreFileItem)) : bar::kOk;
}

std::span<std::byte> CallbackBytes(void* data, int length) {
  return {static_cast<std::byte*>(data), static_cast<std::size_t>(length)};
}

}  // namespace

int ZR4_BackupFileItem(BarContext* context, int fd, std::int64_t* size) {
  ApiCall call(context);
  if (!BeginMove(call, BarMode::kBackupItem, fd, size)) return call.result();
  if (!call->sessionOpts.codecs.compress) return call.Finish(ReadIntoRecords(*call, fd, *size));

  const int result = BackupFileItemCompress(call.context(), fd);
  ZR4_UpdateStatus(call.context(), 0, StatusUpdate::kForced);
  *size = call->transfer.bytesRead;
  return call.Finish(result);
}

int BackupFileItemCompress(BarContext* context, int fd) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  call->transfer = {.fd = fd};
  return CompressItemData(*call, ReadTransferFile, call.context());
}

int ZR4_RestoreFileItem(BarContext* context, int fd, std::int64_t* size) {
  ApiCall call(context);
  if (!BeginMove(call, BarMode::kRestoreItem, fd, size)) return call.result();
  return call.Finish(WriteFromRecords(*call, fd, *size));
}

int ReadTransferFile(void* data, int length, void* context) {
  BarContext* own = ContextOrOwn(static_cast<BarContext*>(context));
  if (own == nullptr) return bar::kNoContext;
  // A failure must not look like the end of the file.
  const ssize_t count = ReadSome(own->transfer.fd, CallbackBytes(data, length));
  if (count < 0) return FileFailed(InNameOf(kBackupFileItem));
  own->transfer.bytesRead += count;
  return static_cast<int>(count);
}

int WriteTransferFile(void* data, int length, void* context) {
  BarContext* own = ContextOrOwn(static_cast<BarContext*>(context));
  if (own == nullptr) return bar::kNoContext;
  if (!WriteAll(own->transfer.fd, CallbackBytes(data, length)))
    return FileFailed(InNameOf(kRestoreFileItem));
  own->transfer.bytesWritten += length;
  return length;
}

}  // namespace zr4
