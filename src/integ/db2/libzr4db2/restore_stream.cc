/*
 * Feeds one stream of a DB2 restore from the integration API. OpenRestore starts the session,
 * finds the image's objects and sorts them, but opens none, because DB2 names the object only with
 * its first read. That read looks up the versions, ends the queries and opens object and item;
 * later reads just take data from the item. The session's state rises with each successful start,
 * and CloseRestore uses it to end what is still open. ReadBuffer therefore needs a successful
 * OpenRestore before it.
 */
#include "integ/db2/libzr4db2/restore_stream.h"

#include <algorithm>
#include <utility>

#include "integ/bar2/context/accessors.h"
#include "integ/bar2/context/naming.h"
#include "integ/bar2/query/query_session.h"
#include "integ/bar2/restore/read_data.h"
#include "integ/bar2/restore/restore_item.h"
#include "integ/bar2/restore/restore_object.h"
#include "integ/bar2/restore/restore_session.h"
#include "integ/bar2/trace_levels.h"
#include "integ/db2/common_nodb2/named_place.h"
#include "integ/db2/libzr4db2/answers.h"
#include "integ/db2/libzr4db2/guest.h"
#include "integ/db2/libzr4db2/image_names.h"
#include "integ/db2/libzr4db2/image_search.h"
#include "integ/db2/libzr4db2/library_messages.h"
#include "integ/db2/libzr4db2/vendor_calls.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

namespace {

// Tries the current form of the name first and the older one, without the node, second. The second
// search runs even if the first failed, as an image found by either will do.
int FindImage(VendorSession& session, const char* instance, const DB2_info& db2) {
  const Text prefix = ImagePrefix(instance, db2);
  const Search current = FindObjects(session.context, prefix, session.objects, vendor_call::kInit);
  if (current == Search::kFound) return SQLUV_OK;
  DbgTrace(dbg::kIntegration,
           "[%s] No object found for part name %s - try to find old style object name",
           vendor_call::kInit, prefix);

  const Text old_prefix = OldImagePrefix(instance, db2);
  const Search old = FindObjects(session.context, old_prefix, session.objects, vendor_call::kInit);
  if (old == Search::kFound) return SQLUV_OK;
  DbgTrace(dbg::kUnexpected, "[%s] No objects found for part name %s", vendor_call::kInit,
           old_prefix);

  ZR4_EndQueries(session.context);
  // Only two clear denials prove that the image is absent. If the first search gives kFailed and
  // the second kAbsent, the image may still exist under its current name, so DB2 gets
  // SQLUV_INIT_FAILED.
  const bool certain = current == Search::kAbsent && old == Search::kAbsent;
  return certain ? SQLUV_OBJ_NOT_FOUND : SQLUV_INIT_FAILED;
}

/// SQLUV_OK, or the answer to the read.
int OpenObject(VendorSession& session, int index) {
  const ZR4_Object& object = session.objects[index];
  const char* host =
      session.hostOverride.empty() ? object.host.c_str() : session.hostOverride.c_str();
  const Search search =
      FindVersions(session.context, host, object, session.versions, vendor_call::kGet);
  // The queries end before the object's restore starts, whatever the search gave. The versions
  // have been copied to the session by then.
  ZR4_EndQueries(session.context);

  if (search == Search::kAbsent) return kUnnamedFailure;
  if (search == Search::kFailed) return SQLUV_IO_ERROR;
  return DB2StartObjRestore(nullptr, session, index) == 0 ? SQLUV_OK : SQLUV_IO_ERROR;
}

/// The data of a backup that failed ends like any other. Only the item's end tells them apart.
bool EndedWhole(VendorSession& session) {
  int completion_code = 0;
  // The state is lowered before the call, so that CloseRestore does not end the item a second
  // time, even when this end fails.
  session.state = StreamState::kObjectOpen;
  const int ended = ZR4_EndItemRestore(session.context, &completion_code);
  if (!session.Succeeded("ZR4_EndItemRestore", ended)) return false;
  if (ItemWasBackedUpWhole(*session.context)) return true;

  ErhTell({ErhLevel::kCritical, As(vendor_call::kGet)}, msg::kImageIncomplete, completion_code);
  // The item's end itself succeeded, so the error is set by hand. CloseRestore passes it on as the
  // completion code when it ends the object.
  ZR4_SetErrno(session.context, bar::kFailed);
  return false;
}

// Derives DB2's answer from how full the buffer is. With buffers of 4096 bytes, an object of 10000
// gives 4096 and 4096 with SQLUV_MORE_DATA, then 1808 with SQLUV_ENDOFMEDIA. One of 8192 gives two
// full buffers, and only the third read, with 0 bytes, reports the end.
int Deliver(Data& data, int count) {
  data.actual_buff_size = count;
  if (count == 0) {
    DbgTrace(dbg::kIntegration, "[%s] return_code = SQLUV_ENDOFMEDIA_NO_DATA", vendor_call::kGet);
    return SQLUV_ENDOFMEDIA_NO_DATA;
  }
  if (count < data.buff_size) {
    DbgTrace(dbg::kIntegration, "[%s] return_code = SQLUV_ENDOFMEDIA", vendor_call::kGet);
    return SQLUV_ENDOFMEDIA;
  }
  DbgTrace(dbg::kIntegration, "[%s] return_code = SQLUV_MORE_DATA", vendor_call::kGet);
  return SQLUV_MORE_DATA;
}

/// Hands the end call the result of the latest integration call (ZR4_GetErrno) as its completion
/// code: each end is told how the call before it went. A restore stores nothing, and the code only
/// tells the session manager how the stream ended.
void EndWithLatestResult(VendorSession& session, const char* name, int (*end)(BarContext*, int)) {
  const auto call = [&] { return end(session.context, ZR4_GetErrno(session.context)); };
  // A failure is noted in the session but not returned, so the remaining ends still run.
  session.Succeeded(name, Contained(bar::kSystemFailure, call, As(vendor_call::kCleanup)));
}

}  // namespace

int compare(const ZR4_Object& first, const ZR4_Object& second) {
  return StrCmpNSA(first.mountPoint.c_str(), second.mountPoint.c_str());
}

int OpenRestore(VendorSession& session, const DB2_info& db2, const VendorOpts& options) {
  const int started = ZR4_StartRestore(session.context, options.barList.c_str());
  if (!session.Succeeded("ZR4_StartRestore", started)) return SQLUV_INIT_FAILED;
  session.state = StreamState::kSessionOpen;
  session.hostOverride = options.restoreHost;

  // The flag has two readers: ReadBuffer takes it to mean that no object has been chosen yet, and
  // CloseRestore that there are queries to end.
  session.queriesOpen = true;
  if (const int result = ZR4_StartQueries(session.context); result < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] ZR4_StartQueries failed with the result = %d",
             vendor_call::kInit, result);
  }
  const char* instance =
      options.restoreInstance.empty() ? db2.db2instance : options.restoreInstance.c_str();
  const int answer = FindImage(session, instance, db2);
  // ReadBuffer uses DB2's obj_num as an index into this vector, so its order must not change after
  // the sort.
  std::ranges::sort(session.objects, [](const ZR4_Object& first, const ZR4_Object& second) {
    return compare(first, second) < 0;
  });
  return answer;
}

int DB2StartObjRestore(Return_code* result, VendorSession& session, int index) {
  const ZR4_Object& object = session.objects[index];
  // The versions must not be empty. OpenObject comes here only after kFound, and the newest
  // version is at the front.
  const ZR4_Version& version = session.versions.front();
  const char* name =
      ZR4_ObjectnameEx(OT_ZR4BAR, object.host.c_str(), object.mountPoint.c_str(), nullptr);
  // Each early return below leaves SQLUV_INIT_FAILED in the result; only the full success at the
  // end dismisses this.
  Deferred refuse([result] { Answer(result, SQLUV_INIT_FAILED); });

  int started = ZR4_StartObjectRestoreEx(session.context, name, version.sessionId.c_str(), nullptr,
                                         version.id);
  if (!session.Succeeded("ZR4_StartObjectRestore", started)) return -1;
  session.state = StreamState::kObjectOpen;

  ZR4_Item item = {.name = kImageItemName};
  started = ZR4_StartItemRestoreEx(session.context, nullptr, &item);
  if (!session.Succeeded("ZR4_StartItemRestore", started)) return -1;
  // Raised one step at a time: if the item does not start, the state stays at kObjectOpen and
  // CloseRestore still ends the object and the session.
  session.state = StreamState::kItemOpen;

  refuse.Dismiss();
  return 0;
}

int ReadBuffer(VendorSession& session, Data& data) {
  // An empty buffer is refused too: a count of 0 would then look like the end of the data, without
  // EndedWhole having checked the item.
  const bool known = data.obj_num >= 0 && data.obj_num < std::ssize(session.objects);
  if (!DbgRequire(dbg::kUnexpected, known, "obj_num is that of an object found",
                  As(vendor_call::kGet)) ||
      !DbgRequire(dbg::kUnexpected, data.buff_size > 0, "buff_size > 0", As(vendor_call::kGet))) {
    return SQLUV_IO_ERROR;
  }
  // Only the first read opens an object; the obj_num of later reads is checked for range but
  // selects nothing. The flag is cleared beforehand because OpenObject ends the queries itself.
  if (std::exchange(session.queriesOpen, false)) {
    if (const int answer = OpenObject(session, data.obj_num); answer != SQLUV_OK) return answer;
  }
  // The item is already closed here, so a read after the end is answered without touching the API.
  if (session.endOfMedia) return Deliver(data, 0);

  const int count = ZR4_ReadItemData(session.context, BufferOf(data));
  if (!session.Succeeded("ZR4_ReadItemData", count)) return SQLUV_IO_ERROR;
  // A short count marks the end of the item. If the backup was not whole, DB2 gets SQLUV_IO_ERROR
  // in place of this last piece, so it cannot take the image for complete.
  if (count < data.buff_size) {
    session.endOfMedia = EndedWhole(session);
    if (!session.endOfMedia) return SQLUV_IO_ERROR;
  }
  return Deliver(data, count);
}

void CloseRestore(VendorSession& session) {
  if (session.queriesOpen) {
    EndWithLatestResult(session, "ZR4_EndQueries",
                        [](BarContext* context, int) { return ZR4_EndQueries(context); });
  }
  // Each test covers its own level and those within it: from kItemOpen all three ends run, from
  // kObjectOpen the last two, from kInitialised none.
  if (session.state >= StreamState::kItemOpen) {
    EndWithLatestResult(session, "ZR4_EndItemRestore", [](BarContext* context, int) {
      return ZR4_EndItemRestore(context, nullptr);
    });
  }
  if (session.state >= StreamState::kObjectOpen) {
    EndWithLatestResult(session, "ZR4_EndObjectRestore", ZR4_EndObjectRestore);
  }
  if (session.state >= StreamState::kSessionOpen) {
    EndWithLatestResult(session, "ZR4_EndRestore", ZR4_EndRestore);
  }
}

}  // namespace zr4
