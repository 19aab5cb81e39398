// The database session, and the one query that it has open at a time. Queries may run in any mode.
// queries.h has a function for each kind; the steps here are for reading row by row:
//
//   ZR4_QueryOpen, ZR4_QueryRead or ZR4_QueryFetch until false, ZR4_QueryRetval, ZR4_QueryClose
//
// Every failure is reported where it arises. A query that breaks off takes the session with it,
// so that no later query reads the rest of its answer: those fail until ZR4_StartQueries.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/query/query_info.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

class ApiCall;

/// Opens the session, unless it is open. 0 or a negative code.
int ZR4_StartQueries(BarContext* context);
/// Closes the session, if it is open. 0.
int ZR4_EndQueries(BarContext* context);
/// The session's IPC handle, or -1.
int ZR4_GetQueryHandle(BarContext* context);

/// Sends a request with one field for each letter of a string-message format. A query that is
/// still open is closed first.
bool ZR4_QueryOpenVA(BarContext* context, int request, const char* format, MsgFields fields);
template <typename... Args>
bool ZR4_QueryOpen(BarContext* context, int request, AppendFormat<Args...> format,
                   const Args&... args) {
  return ZR4_QueryOpenVA(context, request, format.text, {MsgField(args)...});
}

/// Moves on to the next row. False at the end and after a failure.
bool ZR4_QueryRead(BarContext* context);
/// Unpacks the current row: 0, or -1 when it does not read or the record is of another kind.
int ZR4_QueryUnpack(BarContext* context, QueryRecord record);
/// Unpacks the next row that passes the filter. False at the end, after a failure, and at a whole
/// row that does not unpack, which stays the current row.
bool ZR4_QueryFetch(BarContext* context, QueryRecord record);
/// The fetch of a listing that fills an array, in the listing's call: a whole row that does not
/// unpack names nothing that could be restored or deleted, and is passed over.
bool FetchListedRow(const ApiCall& listing, QueryRecord record);
/// Fails the open query, with a report, because its answer is of no use to the reader. Marked and
/// reported in the name of the caller's call of the API.
void RejectQueryAnswer(BarContext& context, QueryStatus status, ErrorCode reason, Where caller);

/// 0, or bar::kQueryFailed when the query has failed.
int ZR4_QueryRetval(BarContext* context);
void ZR4_QueryClose(BarContext* context);

/// The message routines of the session, which need no cell-server client. Negative on failure.
int ZR4_IpcRead(int handle, OwnedText& message);
int ZR4_IpcWrite(int handle, const char* message);

}  // namespace zr4
