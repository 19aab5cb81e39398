/*
 * Archives one log file as a backup session that holds one object with one item. UE_BackupFile
 * examines the file and looks up the backup specification first, then session, object and item are
 * opened in that order and ended in reverse. The exit status travels outwards through these
 * levels: each end call is told how the work inside it went, and AfterEnd folds its result in. So
 * success means that the data and all three ends went well, or that the file was gone before
 * anything was opened.
 */
#include "integ/db2/db2relay/archive.h"

#include <sys/stat.h>

#include "integ/bar2/backup/backup_item.h"
#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/context/naming.h"
#include "integ/bar2/query/item.h"
#include "integ/bar2/zr4posix/file_item.h"
#include "integ/barutil/environment.h"
#include "integ/barutil/option_list.h"
#include "integ/db2/common_nodb2/named_place.h"
#include "integ/db2/db2relay/set_number.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "integ/db2/db2relay/user_exit_messages.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/file.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr const char* kTraceName = "UE_BackupFile";
constexpr const char* kBarListsKey = "USEREXIT_BARLISTS";
constexpr int kFullBackup = 0;
constexpr int kItemFailed = -1;
// Masks the file type out of the mode, and the set-group-id and sticky bits with it: 0102640
// becomes 0640, while 0104750 keeps its set-user-id bit as 04750.
constexpr mode_t kArchivedPermissions = S_ISUID | ACCESSPERMS;

/// stat() finds no file behind a link whose target is missing, but the log is there all the same,
/// and cannot be read.
bool IsGone(const char* path) {
  struct stat link = {};
  // Only ENOENT counts as gone. Any other error, such as EACCES on a directory, must not let an
  // unread log pass as archived.
  return lstat(path, &link) != 0 && errno == ENOENT;
}

/// An end that fails spoils a success, but does not hide an earlier failure.
ExitStatus AfterEnd(ExitStatus status, int end_result) {
  // With a failed end, kExitSuccess (0) becomes kExitFailure (16), but kExitFileError (28) stays
  // 28, so DB2 is told the first cause.
  return status == kExitSuccess && end_result < 0 ? kExitFailure : status;
}

ZR4_Item ItemOf(const LogFile& log, const CmnFileStat& file) {
  ZR4_Item item;
  // The file's attributes come first, because the name, type and permissions set below must
  // replace whatever this call stored in the item. A log read from a device is thus recorded as a
  // regular file too.
  item.secondSize = ZR4_StatToItem(file, item);
  item.name = LogItemName(log);
  item.type = FileType::kRegular;
  item.permissions &= kArchivedPermissions;
  return item;
}

bool MoveData(BarContext* context, int fd, const LogFile& log, const CmnFileStat& file) {
  // Receives the number of bytes moved, which is compared below with the size found before the
  // file was opened. A log that had 4096 bytes then and yields 8192 now counts as failed, so DB2
  // keeps it.
  std::int64_t size = 0;
  if (const int result = ZR4_BackupFileItem(context, fd, &size); result != bar::kOk) {
    if (result == bar::kSystemFailure) Db2Log("Cannot read %s: %s", log.path, ErhErrnoToText());
    return false;
  }
  // The item has promised its size by now. A device has none.
  if (file.type != FileType::kRegular || std::cmp_equal(size, file.size64)) return true;
  Db2Log("Log %s changed from %lu to %ld bytes while it was archived", log.path, file.size64, size);
  return false;
}

ExitStatus BackUpItem(BarContext* context, const LogFile& log, const CmnFileStat& file) {
  // Checked before the open, since opening a FIFO for reading would ordinarily wait for a writer.
  if (file.type == FileType::kDirectory || file.type == FileType::kFifo) {
    DbgTrace(dbg::kUserExit, "[%s] Unexpected type %d of file %s", kTraceName, file.type, log.path);
    return kExitFailure;
  }
  // Opened before the item is started, so that a failure here leaves no item to end. The object
  // that is already open is ended by BackUpObject.
  const Descriptor fd(ZR4_OpenFile(log.path, FileAccess::kRead, OpenMode::kExisting));
  if (!fd) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_OpenFile(logFullName=%s, 0, 0) failed. Error: %s",
             kTraceName, log.path, ErhSysErrnoToText(errno));
    return kExitFileError;
  }

  ZR4_Item item = ItemOf(log, file);
  if (ZR4_StartItemBackup(context, &item) < 0) return kExitFailure;
  const bool moved = MoveData(context, fd.get(), log, file);
  // A started item is ended even when its data failed. The code -1 then marks it as incomplete,
  // and a retrieve refuses an item that was not backed up whole.
  const int ended = ZR4_EndItemBackup(context, moved ? 0 : kItemFailed);
  return AfterEnd(moved ? kExitSuccess : kExitFailure, ended);
}

int StartObject(BarContext* context, const LogFile& log, const char* bar_list) {
  // The set number becomes part of the mount point, and so of the object's name. IsLater reads it
  // back from there to break ties between copies.
  const int set_number = UE_GetNextID(context, cmnHostname.c_str(), log, bar_list);
  const Text mount_point = LogMountPoint(log, set_number);
  const OwnedText device_filter = BU_GetEnv("ZR4DEVICEFILTER");
  const Text external = Formatted("DBtree=%s", LogTree(log));
  DbgTrace(dbg::kUserExit, "Set External Options:%s", external);

  // The options only point into external and device_filter, so both locals must live until the
  // object has been started.
  const BarObjectOptions options = {.external = external.c_str(),
                                    .deviceFilter = device_filter.get()};
  const char* name = ZR4_Objectname(mount_point.c_str(), cmnHostname.c_str());
  return ZR4_StartObjectBackupEx(context, kFullBackup, name, {}, &options);
}

ExitStatus BackUpObject(BarContext* context, const LogFile& log, const CmnFileStat& file,
                        const char* bar_list) {
  // A failed start leaves no object to end, hence the return before ZR4_EndObjectBackup. The
  // caller still ends the session.
  if (const int result = StartObject(context, log, bar_list); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_StartObjectBackup failed with error %d", kTraceName, result);
    return kExitFailure;
  }
  ExitStatus status = BackUpItem(context, log, file);
  status = AfterEnd(status, ZR4_EndObjectBackup(context, status));
  // Sent after the object's end has been counted in, but while the session is still open to take a
  // report. The result of ZR4_EndBackup comes later and can change only the exit status.
  ReportOutcome(status, log.path, msg::kLogArchived, msg::kLogNotArchived, As(kTraceName));
  return status;
}

}  // namespace

ExitStatus UE_BackupFile(BarContext* context, const CmnVar& config, const LogFile& log) {
  const TracedCall traced;
  ErhAssertPackedM(__func__,
                   log.instance != nullptr && log.database != nullptr && log.path != nullptr);
  CmnFileStat file;
  if (const int result = ZR4_StatFile(log.path, &file); result != 0) {
    // A dangling link also makes the first check report a missing file, and IsGone tells the two
    // apart: the link gives 28, a name that is really absent gives 0.
    return result == kStatNoSuchFile && IsGone(log.path) ? kExitSuccess : kExitFileError;
  }

  const OwnedText bar_list = UE_GetBarList(&config, log.database);
  if (!bar_list) {
    DbgTrace(dbg::kUserExit, "UE_GetBarList(%s, %s) failed!", log.instance, log.database);
    Db2Log("Barlist not specified for Instance %s, Database %s. Aborting archived log backup.",
           log.instance, log.database);
    return kExitFailure;
  }

  if (const int result = ZR4_StartBackup(context, bar_list.get()); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_StartBackup(ctx, %s) failed with error [%d] %s", __func__,
             bar_list, result, ErhErrnoToText());
    return kExitFailure;
  }
  // Once the session has started, there is no return before ZR4_EndBackup, whatever happens to the
  // object.
  const ExitStatus status = BackUpObject(context, log, file, bar_list.get());
  return AfterEnd(status, ZR4_EndBackup(context, status));
}

// Looks up in two steps: the list USEREXIT_BARLISTS in the configuration, then the entry in it
// that bears the database's name. A database without an entry gives null, and the archive fails
// before a session is opened. The text returned is a copy that the caller owns.
OwnedText UE_GetBarList(const CmnVar* config, const char* database) {
  const TracedCall traced;
  if (config == nullptr || database == nullptr) {
    DbgTrace(dbg::kUserExit, "[%s] Wrong input parameters config=%p, dbname =%s", __func__, config,
             OrEmpty(database));
    return nullptr;
  }

  const CmnVar* bar_lists = nullptr;
  OptionStatus status = BP_GetListByName(*config, kBarListsKey, bar_lists);
  if (status != OptionStatus::kDone) {
    DbgTrace(dbg::kUserExit,
             "[%s] BP_GetListByName(config, %s, &barListOpt) failed with error [%d], %s", __func__,
             kBarListsKey, status, ErhErrnoToText());
    return nullptr;
  }
  const char* name = nullptr;
  status = BP_GetStrByName(*bar_lists, database, name);
  if (status != OptionStatus::kDone) {
    DbgTrace(dbg::kUserExit,
             "[%s] BP_GetStrByName(*barListOpt, %s, &barlist) failed with error [%d], %s", __func__,
             database, status, ErhErrnoToText());
    return nullptr;
  }
  return StrNewCopy(name);
}

}  // namespace zr4
