#include "integ/barutil/xtra/query_engine.h"

#include <algorithm>

#include "cs/csa/csa_error_codes.h"
#include "cs/csa/sessions.h"
#include "integ/barutil/trace_levels.h"
#include "integ/barutil/xtra/query_error_codes.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/error_header.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {
namespace {

constinit QueryIo query_io = {query_default_ioread, query_default_iowrite};

/// The steps of query_read trace and mark in its name, which is the one that an operator knows.
constexpr const char* kQueryRead = "query_read";
constexpr Where InQueryRead(Where place = {}) { return {place.file, place.line, kQueryRead}; }

/// Ends the query. The code is marked only where no layer below has given a reason.
bool Fail(QueryState& query, QueryStatus status, ErrorCode code, Where where = {}) {
  query.phase = QueryPhase::kIdle;
  query.status = status;
  if (ErhErrno() == 0) ErhFail(code, 0, ErhLevel::kMajor, where);
  return false;
}

void Reset(QueryState& query) {
  ErhClearErrorM();
  query = {};
}

bool FailToCompose(QueryState& query, Where caller) {
  Reset(query);
  return Fail(query, QueryStatus::kNotSent, err::kBadArgument, caller);
}

bool TakeFields(QueryState& query, std::size_t count) {
  if (StrParseMessageL(query.reader, std::span(query.fields).first(count)) < 0) return false;
  query.fieldCount = count;
  return true;
}

/// Takes the message's next row; false when it has none left, or after a failure. A message may end
/// behind any whole row, even the first. One that ends within a row has lost a part of the answer,
/// wherever that row stands, and the answer must not pass for a whole one that is shorter.
bool TakeRow(QueryState& query) {
  if (TakeFields(query, query.description->rowFields)) return true;
  if (query.fields.front() != nullptr) {
    return Fail(query, QueryStatus::kUnreadable, err::kWrongMessage, InQueryRead());
  }
  query.phase = QueryPhase::kReceiving;
  return false;
}

void TakeResult(QueryState& query) {
  query.phase = QueryPhase::kIdle;
  query.resultDue = false;
  const ErrorCode code = ErhUnpackMsgL(query.reader);
  const bool nothing_more = code == err::kIdbNothingFound || code == err::kIdbNoMoreRows;
  DbgTrace(code == 0 || nothing_more ? dbg::kQueries : dbg::kUnexpected,
           "[%s] Got MSG_RESULT. Errno=%d", kQueryRead, code);

  if (nothing_more) {
    ErhClearErrorM();
  } else if (code > 0) {
    query.status = QueryStatus::kRefused;
    if (!query.fields.empty()) query.fields.front() = StrParseNextL(query.reader);
  } else if (code < 0 || !TakeFields(query, query.description->finalFields)) {
    Fail(query, QueryStatus::kUnreadable, err::kWrongMessage, InQueryRead());
  }
}

bool CarriesRows(const QueryState& query) {
  return query.description->reply != kNoRowMessages && query.messageId == query.description->reply;
}

void Receive(QueryState& query) {
  query.reader = {};
  query.received.reset();
  if (query_io.read(query.handle, query.received) < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] Read error '%s'", kQueryRead, ErhErrnoToText());
    Fail(query, QueryStatus::kNotReceived, err::kCommunication, InQueryRead());
    return;
  }
  query.messageId = StrParseStartL(query.reader, query.received.get());
  DbgTrace(dbg::kQueries, "[%s] Received message ID=%d", kQueryRead, query.messageId);

  if (CarriesRows(query)) {
    query.phase = QueryPhase::kUnpacking;
  } else if (query.messageId == MSG_RESULT) {
    TakeResult(query);
  } else if (query.messageId == -1) {
    DbgTrace(dbg::kUnexpected, "StrParseStart failed");
    Fail(query, QueryStatus::kUnreadable, err::kWrongMessage, InQueryRead());
  } else if (query.strict) {
    DbgTrace(dbg::kUnexpected, "[%s] Unexpected message ID=%d", kQueryRead, query.messageId);
    Fail(query, QueryStatus::kUnexpectedMessage, err::kWrongMessage, InQueryRead());
  } else {
    DbgTrace(dbg::kQueries, "[%s] Ignoring unexpected message ID=%d", kQueryRead, query.messageId);
  }
}

}  // namespace

void query_setio(decltype(QueryIo::read) read, decltype(QueryIo::write) write) {
  query_io = {read, write};
}

int query_default_ioread(int handle, OwnedText& message) { return MCsaRead(handle, message); }

int query_default_iowrite(int handle, const char* message) { return MCsaWrite(handle, message); }

bool query_opent(QueryState& query, int handle, const char* message) {
  const TracedCall traced;
  Reset(query);
  query.handle = handle;
  query.description = query_get_description(StrMsgCode(message));
  if (query.description == nullptr) {
    return Fail(query, QueryStatus::kUnknownRequest, err::kBadArgument);
  }

  DbgTrace(dbg::kQueries, "[%s] ID=%s", __func__, query.description->name);
  DbgPlain(dbg::kQueries, "[%s] Handle=%d", __func__, handle);
  StrParseMessageToDebugsL(query.reader, message, dbg::kQueries, nullptr, "\t", false);

  query.resultDue = true;  // Even a write that fails may have delivered a part.
  if (query_io.write(handle, message) < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] Write error '%s'", __func__, ErhErrnoToText());
    return Fail(query, QueryStatus::kNotSent, err::kCommunication);
  }
  query.fields.resize(std::max(query.description->rowFields, query.description->finalFields));
  query.phase = QueryPhase::kReceiving;
  return true;
}

bool query_opens(QueryState& query, int handle, int request,
                 std::initializer_list<const char*> texts) {
  StrMsg message;
  if (StrMsgMakeL(message, request) < 0) return FailToCompose(query, Where());
  for (const char* text : texts) {
    if (text == nullptr) break;
    if (StrMsgAppendL(message, text) < 0) return FailToCompose(query, Where());
  }
  return query_opent(query, handle, StrMsgGetBufL(message));
}

bool query_openv(QueryState& query, int handle, int request, const char* format, MsgFields fields) {
  StrMsg message;
  if (StrMsgMakeL(message, request) < 0 || StrMsgFAppendVAL(message, format, fields) < 0) {
    return FailToCompose(query, Where());
  }
  return query_opent(query, handle, StrMsgGetBufL(message));
}

bool query_read(QueryState& query) {
  if (query.description == nullptr) {
    return Fail(query, QueryStatus::kUnknownRequest, err::kBadArgument);
  }
  query.fieldCount = 0;
  std::ranges::fill(query.fields, nullptr);

  if (query.phase == QueryPhase::kUnpacking && TakeRow(query)) return true;
  while (query.phase == QueryPhase::kReceiving) {
    Receive(query);
    if (query.phase == QueryPhase::kUnpacking && TakeRow(query)) return true;
  }
  return false;
}

bool query_empty(const QueryState* query) { return query == nullptr || query->fieldCount == 0; }

bool query_close(QueryState& query) {
  if (query.phase != QueryPhase::kIdle) {
    DbgTrace(dbg::kQueries, "[%s] %s", __func__, "Discarding data from the previous query.");
    while (query_read(query)) continue;
  }
  const bool in_step = !query.resultDue;
  query = {};
  return in_step;
}

}  // namespace zr4
