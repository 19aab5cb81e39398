/*
 * Holds one connection to the database session in the context and runs one query at a time over
 * it. ZR4_StartQueries gives the query engine its read and write routines and stores the handle;
 * ZR4_QueryOpenVA sends a request over that handle, ZR4_QueryRead steps through the rows, and the
 * fetches add unpacking and filtering on top of it. The query's status carries a failure from the
 * step where it arises to ZR4_QueryRetval. Closing a query that broke off drops the connection as
 * well, and the handle with it.
 */
#include "integ/bar2/query/query_session.h"

#include <utility>

#include "cs/csa/client.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/sessions.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/session/connection.h"
#include "integ/barutil/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/report.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/ipc_error_codes.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

/// The code of an interruption is replaced at once, and so shows only in the trace.
int FailAsCommunication(Where where = {}) {
  if (ErhErrno() == err::kIpcInterrupted) ErhPromoteErrorM(err::kSessionInterrupted, where);
  return ErhFailAs(err::kCommunication, where);
}

// Tells at most one report, chosen by the status; the good status and those not named here give
// none, so it can be called after a read without a check. Three of the texts include the current
// error, so it has to run before anything replaces that error.
void ReportReadFailure(const QueryState& query, Where caller) {
  const LevelAt level{ErhLevel::kMajor, caller};
  switch (query.status) {
    case QueryStatus::kNotReceived:
      return ErhTell(level, msg::kCannotReadQueryReply, ErhErrnoToText());
    case QueryStatus::kUnreadable:
      return ErhTell(level, msg::kQueryReplyGarbled, ErhErrnoToText());
    case QueryStatus::kRefused:
      return ErhTell(level, msg::kQueryRefused, ErhErrnoToText());
    case QueryStatus::kUnexpectedMessage:
      return ErhTell(level, msg::kUnexpectedQueryReply, query.messageId);
    default:
      return;
  }
}

int Outcome(const QueryState& query) {
  return query.status == QueryStatus::kOk ? bar::kOk : bar::kQueryFailed;
}

/// What a fetch does at a whole row that does not unpack.
enum class AtUnreadableRow { kStop, kPassOver };

/// Reads on to the next row that unpacks and passes the filter. A row that stops short has failed
/// the read already, and ends the fetch either way.
bool FetchRow(const ApiCall& call, QueryRecord record, AtUnreadableRow at_unreadable) {
  const QueryInfo& info = call->queryInfo;
  while (ZR4_QueryRead(call.context())) {
    // Without an unpack routine a row counts as fetched as it stands: the record is left untouched
    // and the filter is not asked.
    if (info.unpack == nullptr) return true;
    if (ZR4_QueryUnpack(call.context(), record) != 0) {
      // The query's status is not changed here, so after this false ZR4_QueryRetval still gives 0,
      // unlike after a failed read.
      if (at_unreadable == AtUnreadableRow::kStop) return false;
      DbgTraceAt(call.where(), dbg::kQueries, "[%s] Passing over a row that does not unpack",
                 call.where().function);
      continue;
    }
    // The filter sees the record already unpacked. One that it turns down stays in the record
    // until the next row overwrites it.
    if (info.filter == nullptr || info.filter(record, info)) return true;
  }
  return false;
}

}  // namespace

int ZR4_StartQueries(BarContext* context) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  // Comes before the check for an open session, so the engine has these routines even when the
  // session is reused.
  query_setio(ZR4_IpcRead, ZR4_IpcWrite);
  if (call->dbsmHandle != kIpcNoHandle) {
    DbgTrace(dbg::kQueries, "[%s] dbsm is already connected on handle %d", __func__,
             call->dbsmHandle);
    return bar::kOk;
  }
  // The client is needed only to start the session. The handle stored below stays open after the
  // client is left at the end of this call.
  if (const int result = ZR4_InitCsa(); result != 0) return call.Finish(result);
  // Also after a failure: a client whose connection has broken would fail every further attempt.
  const Deferred leave_cell_server([] { CsaExit(); });

  StrMsg options;
  StrMsgMakeL(options, MSG_OPTIONS);
  const int handle =
      MCsaStartSession(kOwnCellServer, SessionType::kDatabase, StrMsgGetBufL(options));
  if (handle < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] CsaStartSession (DBSM) failed. Error: %s", __func__,
             ErhErrnoToText());
    ErhTell(ErhLevel::kMajor, msg::kCannotOpenQuerySession, ErhErrnoToText());
    return call.Finish(bar::kFailed);
  }
  call->dbsmHandle = handle;
  DbgTrace(dbg::kQueries, "[%s] dbCsaHandle=%d", __func__, handle);
  return bar::kOk;
}

int ZR4_EndQueries(BarContext* context) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();

  // A query left open must not outlive its handle, which the next connection may be given.
  call->query = {};
  call->queryInfo = {};
  if (call->dbsmHandle == kIpcNoHandle) {
    DbgTrace(dbg::kQueries, "[%s] Session already disconnected.", __func__);
  } else {
    // The exchange clears the field before the connection is closed, so the context no longer
    // holds the handle while the shutdown runs.
    IpcShutdownAndCloseConnection(std::exchange(call->dbsmHandle, kIpcNoHandle));
  }
  return bar::kOk;
}

// Gives the same kIpcNoHandle for a missing context and for a closed session.
int ZR4_GetQueryHandle(BarContext* context) {
  context = ContextOrOwn(context);
  return context != nullptr ? context->dbsmHandle : kIpcNoHandle;
}

bool ZR4_QueryOpenVA(BarContext* context, int request, const char* format, MsgFields fields) {
  // Its callers know it by the name of the form that takes the fields one by one.
  ApiCall call(context, InNameOf("ZR4_QueryOpen"));
  if (!call.HasContext()) return false;
  // Closing also clears queryInfo, so the unpack routine and the filter must be set after the
  // open, not before. It may drop the connection too, which is why the handle is read only
  // afterwards.
  ZR4_QueryClose(context);

  const bool opened = query_openv(call->query, call->dbsmHandle, request, format, fields);
  call->query.strict = true;
  if (!opened) ErhTell({ErhLevel::kMajor, call.where()}, msg::kCannotSendQuery, ErhErrnoToText());
  call.Finish(Outcome(call->query));
  return opened;
}

bool ZR4_QueryRead(BarContext* context) {
  ApiCall call(context);
  if (!call.HasContext()) return false;

  QueryState& query = call->query;
  // A query that has failed is neither read nor reported again: each further call just gives false
  // and finishes with bar::kQueryFailed.
  const bool had_failed = query.status != QueryStatus::kOk;
  const bool has_row = !had_failed && query_read(query);
  DbgTrace(dbg::kQueries, "[%s] Query status =%d", __func__, query.status);
  if (!had_failed) ReportReadFailure(query, call.where());
  call.Finish(Outcome(query));
  return has_row;
}

// Works on the row that the last read left current and does not touch the query's status. With no
// unpack routine it gives 0 and leaves the record alone.
int ZR4_QueryUnpack(BarContext* context, QueryRecord record) {
  const ApiCall call(context);
  if (!call.HasContext()) return call.result();
  const auto unpack = call->queryInfo.unpack;
  return unpack != nullptr ? unpack(record, call->query.Row()) : 0;
}

bool ZR4_QueryFetch(BarContext* context, QueryRecord record) {
  const ApiCall call(context);
  return call.HasContext() && FetchRow(call, record, AtUnreadableRow::kStop);
}

bool FetchListedRow(const ApiCall& listing, QueryRecord record) {
  return FetchRow(listing, record, AtUnreadableRow::kPassOver);
}

void RejectQueryAnswer(BarContext& context, QueryStatus status, ErrorCode reason, Where caller) {
  ApiCall call(&context, caller);
  // The reason is set first because the report below may quote the current error, and the status
  // next because it selects the text. The status also makes later reads give false and
  // ZR4_QueryRetval give bar::kQueryFailed.
  ErhFail(reason, 0, ErhLevel::kMajor, caller);
  context.query.status = status;
  ReportReadFailure(context.query, caller);
  call.Finish(bar::kQueryFailed);
}

int ZR4_QueryRetval(BarContext* context) {
  ApiCall call(context);
  return call.HasContext() ? call.Finish(Outcome(call->query)) : call.result();
}

void ZR4_QueryClose(BarContext* context) {
  const ApiCall call(context);
  if (!call.HasContext()) return;

  // Keeps this query's unpack routine and filter from being applied to the rows of the next.
  call->queryInfo = {};
  if (!query_close(call->query) && call->dbsmHandle != kIpcNoHandle) {
    // No orderly close: that would wait for a peer which has just shown itself unreliable.
    DbgTrace(dbg::kUnexpected, "[%s] The query broke off. Disconnecting DBSM.", __func__);
    IpcCloseConnection(std::exchange(call->dbsmHandle, kIpcNoHandle));
  }
}

int ZR4_IpcRead(int handle, OwnedText& message) {
  StrMsg received;
  const int length = IpcReceiveStrMsgL(handle, received);
  if (length < 0) return FailAsCommunication();
  // A length of 0 alone does not tell an empty message from a closed connection; only the second
  // is a failure.
  if (length == 0 && IpcPeerHasClosed(handle)) {
    return ErhFail(err::kCommunication, 0, ErhLevel::kMajor);
  }
  // Reached only on success, so after a failure the caller's message is as it was. Detaching hands
  // the buffer over to it.
  message = StrMsgDetachRBufL(received);
  return length;
}

int ZR4_IpcWrite(int handle, const char* message) {
  // The size is taken from the message itself, so this must be a complete string message.
  const int sent = IpcSendData(handle, std::span(message, StrMsgTSize(message)));
  return sent < 0 ? FailAsCommunication() : sent;
}

}  // namespace zr4
