/*
 * Brings one log back from its backup. UE_RestoreFile has the copy looked up first, and only when
 * there is one does RestoreCopy open a restore session, then the object, then its items. The
 * wanted item is written through a StagedFile that is committed only after the data has proved
 * whole. The status of that one item becomes the exit status; failures to end the object or the
 * session are traced but do not change it.
 */
#include "integ/db2/db2relay/retrieve.h"

#include <sys/stat.h>

#include <cstring>

#include "integ/bar2/context/naming.h"
#include "integ/bar2/query/item.h"
#include "integ/bar2/restore/restore_item.h"
#include "integ/bar2/restore/restore_object.h"
#include "integ/bar2/restore/restore_session.h"
#include "integ/bar2/zr4posix/file_item.h"
#include "integ/db2/common_nodb2/named_place.h"
#include "integ/db2/db2relay/archived_copy.h"
#include "integ/db2/db2relay/staged_file.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "integ/db2/db2relay/user_exit_messages.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr const char* kTraceName = "UE_RestoreFile";
constexpr const char* kDefaultBarList = "Archived Log Restore";

const char* GivenOr(const char* text, const char* fallback) {
  return View(text).empty() ? fallback : text;
}

/// DB2 can do without these. The owner comes last: that change clears the set-id bits.
void RestoreAttributes(int fd, const char* path, const ZR4_Item& item) {
  // This and the other attributes are set through the descriptor, before the file is committed. A
  // failure is only logged, because the log's contents are complete by now.
  if (fchmod(fd, item.permissions) != 0) {
    Db2Log("[%s] chmod(%s, %o) failed. Error: [%d] %s", kTraceName, path, item.permissions,
           int{errno}, std::strerror(errno));
  }
  // The access time is set to the modification time too, and both lose their fractions of a
  // second.
  const timespec times[] = {{.tv_sec = item.modificationTime}, {.tv_sec = item.modificationTime}};
  if (futimens(fd, times) != 0) {
    Db2Log("[%s] utime(%s, %p) failed. Error: [%d] %s", kTraceName, path, &times, int{errno},
           std::strerror(errno));
  }
  if (fchown(fd, item.owner, item.group) != 0) {
    Db2Log("[%s] chown(%s, %d, %d) failed.Error: [%d] %s", kTraceName, path, item.owner, item.group,
           int{errno}, std::strerror(errno));
  }
}

bool EndItem(BarContext* context, int* completion_code = nullptr) {
  const int result = ZR4_EndItemRestore(context, completion_code);
  if (result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_EndItemRestore(%d) failed with error %s", kTraceName, result,
             ErhErrnoToText());
  }
  return result >= 0;
}

/// Writes the open item into the file and ends it. True only when that is the whole log.
bool MoveData(BarContext* context, int fd, const char* path, const ZR4_Item& item) {
  // Counts the bytes written, to be held against the size recorded with the item: 4000 bytes of a
  // log archived with 4096 are a failure.
  std::int64_t size = 0;
  if (const int result = ZR4_RestoreFileItem(context, fd, &size); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_RestoreFileItem failed with error: [%d] %s", kTraceName,
             result, ErhErrnoToText());
    if (result == bar::kSystemFailure) Db2Log("Cannot write %s: %s", path, ErhErrnoToText());
    // The item is open when this function is called and must be ended on each way out, here
    // without interest in its completion code.
    EndItem(context);
    return false;
  }

  // Filled in by the end of the item, which is why the item is ended before the check whether its
  // archiving was whole.
  int completion_code = 0;
  if (!EndItem(context, &completion_code)) return false;
  if (!ItemWasBackedUpWhole(*context)) {
    Db2Log("The archiving of %s had failed with code %d", path, completion_code);
    return false;
  }
  // The stream goes on after a record that the medium has lost, and a stray record adds bytes. A
  // log archived from a device promised no size, and its item records none.
  if (item.size != 0 && size != item.size) {
    Db2Log("The archived copy of %s has %ld bytes where %ld were archived", path, size, item.size);
    return false;
  }
  return true;
}

ExitStatus RestoreItem(BarContext* context, const char* path, const ZR4_Item& item) {
  // Each return before Commit leaves the file uncommitted, so an incomplete log is not presented
  // to DB2 as a good one.
  StagedFile file(path);
  if (!file.Open()) {
    Db2Log("[%s] open (%s, O_CREAT | O_WRONLY) failed with error: [%d] %s", kTraceName, path,
           int{errno}, std::strerror(errno));
    // MoveData would have ended the item, but is not reached when the file cannot be opened.
    EndItem(context);
    return kExitFileError;
  }
  if (!MoveData(context, file.fd(), path, item)) return kExitFailure;

  RestoreAttributes(file.fd(), path, item);
  // Comes last, once size, completeness and attributes have been dealt with. Data that cannot be
  // flushed counts as a file error, 28, even though all of it was received.
  if (file.Commit()) return kExitSuccess;
  Db2Log("Cannot flush %s to disk: %s", path, ErhSysErrnoToText(errno));
  return kExitFileError;
}

ExitStatus RestoreItems(BarContext* context, const char* path, const ArchivedCopy& copy) {
  // Stays a failure when no item bears the wanted name, so an object without the log is not taken
  // for a success.
  ExitStatus status = kExitFailure;
  for (ZR4_Item item; ZR4_StartItemRestoreEx(context, nullptr, &item) == bar::kOk;) {
    // Only the first item of that name is restored. The others, before and after it, are ended
    // unread in the branch below, whereas RestoreItem ends its own item. After a failed restore
    // the loop stops, and a second item of the same name is not tried.
    if (status != kExitSuccess && copy.itemName == item.FullName()) {
      status = RestoreItem(context, path, item);
      if (status != kExitSuccess) break;
    } else if (!EndItem(context)) {
      break;
    }
  }
  return status;
}

ExitStatus RestoreObject(BarContext* context, const char* path, const char* host,
                         const ArchivedCopy& copy) {
  const BarObjectName name = ZR4_ObjectnameEx(OT_ZR4BAR, host, copy.objectName.c_str(), nullptr);
  if (const int result = ZR4_StartObjectRestoreEx(context, name.c_str(), copy.sessionId.c_str(),
                                                  copy.itemName.c_str(), copy.versionId);
      result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_StartObjectRestore(%s, %s, %s, %s) failed with error %d, %s",
             kTraceName, host, copy.objectName, copy.sessionId, copy.itemName, result,
             ErhErrnoToText());
    return kExitFailure;
  }

  const ExitStatus status = RestoreItems(context, path, copy);
  // The log is already committed or has failed by now, so a bad end is traced and the status
  // stands.
  if (const int result = ZR4_EndObjectRestore(context, status); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_EndObjectRestore(%d) failed with error %d, %s", kTraceName,
             status, result, ErhErrnoToText());
  }
  return status;
}

ExitStatus RestoreCopy(BarContext* context, const char* path, const char* host,
                       const ArchivedCopy& copy) {
  // The environment variable ZR4BARLIST can name another specification; unset and empty are
  // treated alike.
  const char* bar_list = GivenOr(GetEnv("ZR4BARLIST"), kDefaultBarList);
  if (const int result = ZR4_StartRestore(context, bar_list); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_StartRestore() failed with error %d, %s", kTraceName, result,
             ErhErrnoToText());
    return kExitFailure;
  }

  const ExitStatus status = RestoreObject(context, path, host, copy);
  // Goes to the session, so it has to be sent before ZR4_EndRestore closes it.
  ReportOutcome(status, path, msg::kLogRetrieved, msg::kLogNotRetrieved, As(kTraceName));
  if (const int result = ZR4_EndRestore(context, status); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_EndRestore(%d) failed with error %d, %s", kTraceName, status,
             result, ErhErrnoToText());
  }
  return status;
}

}  // namespace

ExitStatus UE_RestoreFile(BarContext* context, LogFile log, const LogOrigin& origin) {
  const TracedCall traced;
  DbgTrace(dbg::kUserExit, "[%s] Called as %s(0x%p, %s, %s, %s, %s)", __func__, __func__, context,
           log.instance, log.database, log.path, OrEmpty(origin.sessionId));
  const char* host = GivenOr(origin.host, cmnHostname.c_str());
  // Changes only this function's own copy of the log. Another instance alters the name searched
  // for in the IDB, while the file is still written to log.path.
  log.instance = GivenOr(origin.instance, log.instance);
  context = ContextOrOwn(context);

  // A session id from the origin restricts the search to that session; an empty one asks for the
  // newest copy.
  ArchivedCopy copy = {.sessionId = origin.sessionId};
  if (UE_FindRestoreData(context, log, host, copy) != kExitSuccess) {
    DbgTrace(dbg::kUserExit,
             "[%s] Restore failed since queries not succeeded getting name, objectName or session "
             "from the IDB !",
             __func__);
    // A failed query must not look like a missing copy, or DB2 would stop rolling forward as if no
    // more logs existed.
    return kExitFailure;
  }
  if (copy.sessionId.empty()) {
    // This is how DB2 learns that it has come to the end of the logs.
    DbgTrace(dbg::kUserExit, "[%s] Looks like no files found in the IDB. Returning success!",
             __func__);
    return kExitSuccess;
  }
  return RestoreCopy(context, log.path, host, copy);
}

}  // namespace zr4
