// One query on a connection to the IDB's query service:
//
//   request ->  <- reply (row)*, reply (row)*, ..., MSG_RESULT (error header, final fields)
//
// Open it, read until the read gives false, look at the status, and close it. A failure is also in
// the error record; nothing here reports.
#pragma once

#include <initializer_list>
#include <span>

#include "integ/barutil/xtra/query_table.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/str_msg_build.h"

namespace zr4 {

enum class QueryPhase { kIdle = 0, kReceiving = 1, kUnpacking = 2 };

enum class QueryStatus {
  kOk = 0,
  kUnknownRequest = 8002,
  kUnreadable = 8010,
  kNotSent = 8012,
  kRefused = 8013,  ///< The closing MSG_RESULT carried an error.
  kUnexpectedMessage = 8014,
  kNotReceived = 8016,
};

/// The fields of a row. They are valid until the query is next read or closed.
using QueryRow = std::span<const char* const>;

struct QueryState {
  /// The current row; after the last read, the final fields.
  QueryRow Row() const { return QueryRow(fields).first(fieldCount); }

  int handle = -1;
  bool strict = false;  ///< An unexpected message ends the query, and is not skipped.
  int messageId = 0;    ///< Of the last message received.
  QueryPhase phase = QueryPhase::kIdle;
  QueryStatus status = QueryStatus::kOk;
  bool resultDue = false;  ///< The request has left, and its MSG_RESULT has not come.
  std::size_t fieldCount = 0;
  OwnedText received;
  StrMsg reader;  ///< Walks `received`.
  Vector<const char*> fields;
  const QueryDescription* description = nullptr;
};

/// How every query of the process moves its messages. A negative result is a failure.
struct QueryIo {
  int (*read)(int handle, OwnedText& message);
  int (*write)(int handle, const char* message);
};
void query_setio(decltype(QueryIo::read) read, decltype(QueryIo::write) write);

/// The defaults, which go through the cell-server client.
int query_default_ioread(int handle, OwnedText& message);
int query_default_iowrite(int handle, const char* message);

/// Sends a request that is a whole message already. False, with the status set, on failure.
bool query_opent(QueryState& query, int handle, const char* message);
/// The same with one field for each text, up to a null one.
bool query_opens(QueryState& query, int handle, int request,
                 std::initializer_list<const char*> texts);
/// The same with one field for each letter of a string-message format.
bool query_openv(QueryState& query, int handle, int request, const char* format, MsgFields fields);
template <typename... Args>
bool query_open(QueryState& query, int handle, int request, AppendFormat<Args...> format,
                const Args&... args) {
  return query_openv(query, handle, request, format.text, {MsgField(args)...});
}

/// True when a row is current. False at the end and after a failure: the status tells which.
bool query_read(QueryState& query);

/// Whether no row is current.
bool query_empty(const QueryState* query);

/// Discards what is still to come, unless the query has broken off, and clears the state. False
/// when the connection is out of step: the next query would read the rest of this one's answer.
bool query_close(QueryState& query);

}  // namespace zr4
