/*
 * Finds the copy of a log to restore by querying the IDB. Search asks for all items with the log's
 * name, Describe completes each with its version and object, and one of two choosers picks a copy,
 * both ranking with IsLater. The caller's ArchivedCopy is input and output at once: its session id
 * selects the chooser, and the chosen copy replaces it. After a failure its contents mean nothing,
 * since ChooseLatest writes into it as it goes.
 */
#include "integ/db2/db2relay/archived_copy.h"

#include <span>

#include "integ/bar2/query/counted_queries.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {
namespace {

constexpr const char* kTraceName = "UE_FindRestoreData";

// Needs a query of its own for each item. The choosers give up when one fails instead of skipping
// the item, because the skipped copy might have been the right one.
bool Describe(BarContext* context, const ZR4_Item& item, ArchivedCopy& copy) {
  DbgTrace(dbg::kUserExit, "[%s] Processing item.name=%s", kTraceName, item.name);
  ZR4_ObjectVersion found;
  if (const int result = ZR4_QueryGetObjectVersion(context, item.versionId, found); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_QueryGetObjectAndVersion(%d) failed with error %d, %s",
             kTraceName, item.versionId, result, ErhErrnoToText());
    return false;
  }
  const ZR4_Version& version = found.version;
  // A version without a session id is known by its backup id instead. Only when both are empty
  // does the copy name no session.
  copy = {.sessionId = version.sessionId.empty() ? version.backupId : version.sessionId,
          .objectName = found.object.mountPoint.c_str(),
          .itemName = item.name,
          .versionId = item.versionId,
          .orderKey = version.orderKey};
  return true;
}

/// Of one session's copies the one stored last is the newest. Set numbers cannot tell: one that
/// could not be worked out is 0, and DB2 names a log again once a new chain of logs begins.
/// They only break a tie between copies stored under one key.
bool IsLater(const ArchivedCopy& copy, const ArchivedCopy& latest, const LogFile& log) {
  // Ids of different sessions are compared as text. Order keys and set numbers count only between
  // copies of one session.
  if (copy.sessionId.view() != latest.sessionId.view()) {
    return copy.sessionId.view() > latest.sessionId.view();
  }
  if (copy.orderKey != latest.orderKey) return copy.orderKey > latest.orderKey;
  // Below 0, so that a mount point of another form loses to one whose set number is 0. Two equal
  // copies give false, and the one found first stays.
  constexpr int kNoSetNumber = -1;
  return SetNumberIn(copy.objectName.c_str(), log).value_or(kNoSetNumber) >
         SetNumberIn(latest.objectName.c_str(), log).value_or(kNoSetNumber);
}

bool ChooseLatest(BarContext* context, const LogFile& log, std::span<const ZR4_Item> items,
                  ArchivedCopy& latest) {
  for (const ZR4_Item& item : items) {
    ArchivedCopy copy;
    if (!Describe(context, item, copy)) return false;
    // The search for the newest starts with an empty session id, and any other id compares greater
    // than that, so the first copy that names a session is taken. A copy without one cannot
    // displace it afterwards.
    if (IsLater(copy, latest, log)) {
      DbgTrace(dbg::kUserExit, "[%s] Session %s is later than the current latest %s", kTraceName,
               copy.sessionId, latest.sessionId);
      latest = copy;
    } else {
      DbgTrace(dbg::kUserExit,
               "[%s] Skipping session %s, because it's not later than the current latest %s",
               kTraceName, copy.sessionId, latest.sessionId);
    }
  }
  // Copies that name no session cannot be had, which is not the same as there being none.
  return !latest.sessionId.empty();
}

bool ChooseBySession(BarContext* context, const LogFile& log, std::span<const ZR4_Item> items,
                     ArchivedCopy& wanted) {
  // Kept apart from the wanted copy, whose session id is needed for each comparison and which
  // stays untouched when nothing matches.
  ArchivedCopy chosen;
  for (const ZR4_Item& item : items) {
    ArchivedCopy copy;
    if (!Describe(context, item, copy)) return false;
    DbgTrace(dbg::kUserExit, "[%s] Comparing OV.version.sessionID=%s and sessionID=%s", kTraceName,
             copy.sessionId, wanted.sessionId);
    if (copy.sessionId.view() != wanted.sessionId.view()) continue;
    DbgTrace(dbg::kUserExit, "[%s] Match! object name = %s", kTraceName, copy.objectName);
    // One session can hold several copies of a log. The first match is taken as it is, and a later
    // one must have a higher order key, or the same key and a higher set number.
    if (chosen.sessionId.empty() || IsLater(copy, chosen, log)) chosen = copy;
  }
  if (chosen.sessionId.empty()) {
    DbgTrace(dbg::kUserExit, "[%s] Target sessionID %s not found", kTraceName, wanted.sessionId);
    return false;
  }
  wanted = chosen;
  return true;
}

ExitStatus Search(BarContext* context, const LogFile& log, const char* host, ArchivedCopy& copy) {
  Text name = LogItemName(log);
  // Must be a failure: success without a session id would tell UE_RestoreFile that no copy exists,
  // and DB2 that the logs end here.
  if (name.empty()) return kExitFailure;
  // Splits the name within its own buffer. Leaf and directory both point into it, so the name must
  // stay alive and unchanged until the search is over.
  const char* leaf = PathCutLeaf(name.data());
  const char* directory = name.c_str();
  DbgTrace(dbg::kUserExit, "dbFullName = %s", directory);
  DbgTrace(dbg::kUserExit, "fname=%s", leaf);

  int count = 0;
  Vector<ZR4_Item> items;
  const int result = ZR4_QueryPatternSearch(context, leaf, host, directory, 0, 0, 0, count, items);
  if (result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_QueryPatternSearch(%s, %s, %s) failed with error %d, %s",
             kTraceName, leaf, host, directory, result, ErhErrnoToText());
    return kExitFailure;
  }
  if (items.empty()) {
    DbgTrace(dbg::kUserExit,
             "[%s] No backups found for file %s, item.name %s in part. object name %s", kTraceName,
             log.path, leaf, directory);
    // Clears a session id that the caller asked for as well, because an empty one together with
    // success is the sign that there is no copy.
    copy = {};
    return kExitSuccess;
  }

  // There is at least one item here, so a chooser that returns false means a failed query or no
  // usable copy, never an empty IDB.
  const auto choose = copy.sessionId.empty() ? ChooseLatest : ChooseBySession;
  if (!choose(context, log, items, copy)) return kExitFailure;
  DbgTrace(dbg::kUserExit, "[%s] Restoring file %s from object %s session %s, item.name = %s",
           kTraceName, log.path, copy.objectName, copy.sessionId, copy.itemName);
  return kExitSuccess;
}

}  // namespace

ExitStatus UE_FindRestoreData(BarContext* context, const LogFile& log, const char* host,
                              ArchivedCopy& copy) {
  const TracedCall traced;
  if (const int result = ZR4_StartQueries(context); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_StartQueries failed with error %d, %s", __func__, result,
             ErhErrnoToText());
    return kExitFailure;
  }
  // Search has several ways out, and keeping it apart makes each of them pass ZR4_EndQueries.
  const ExitStatus status = Search(context, log, host, copy);
  ZR4_EndQueries(context);
  return status;
}

}  // namespace zr4
