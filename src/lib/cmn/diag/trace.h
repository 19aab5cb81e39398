// Writing to the trace. With tracing off every call here is a test and a branch; none changes
// errno. trace_stream.h starts, configures and ends the trace.
#pragma once

#include <cstddef>

#include "lib/cmn/base/format.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

/// Trace levels of the runtime. Each floor names its own beside its code.
namespace dbg {
inline constexpr int kUnexpected = -2;  ///< Always written, and to "debug.log" as well.
inline constexpr int kAlways = -1;
inline constexpr int kLifecycle = 1;
inline constexpr int kDetail = 10;
inline constexpr int kCalls = 99;
}  // namespace dbg

/// Set once a trace has been opened in this process; never cleared.
extern bool dbgActive;

/// Whether the configured ranges hold the level. Negative levels match whenever there are any.
bool DbgMatch(int level);

/// Whether a trace at this level goes anywhere. Test it before working out costly arguments.
inline bool DbgWants(int level) {
  return level == dbg::kUnexpected || (dbgActive && DbgMatch(level));
}

/// The writers behind the checked calls below, which are the ones to use.
namespace trace_sink {
void Header(Where where, int level, const char* text);
void Plain(int level, const char* format, ...);
void Enter(Where where, const char* function, int level, const char* format, ...);
void Leave(Where where, const char* function, int level, const char* format, ...);
}  // namespace trace_sink

/// A header line with the time and the place, and then the text if there is one.
inline void DbgMessageM(Where where, int level, const char* text = "") {
  if (DbgWants(level)) trace_sink::Header(where, level, text);
}

/// One line without a header.
template <typename... Args>
void DbgPlain(int level, Format<Args...> format, const Args&... args) {
  if (DbgWants(level)) trace_sink::Plain(level, format.text, PrintfArg(args)...);
}

/// One line of a text from elsewhere, such as an outside library's message. It is written as it is
/// and never read as a format, whatever '%' it holds.
inline void DbgPlainText(int level, const char* text) {
  DbgPlain(level, "%s", text != nullptr ? text : "");
}

/// An event at a given place, for a helper that traces in its caller's name.
template <typename... Args>
void DbgTraceAt(Where where, int level, Format<Args...> format, const Args&... args) {
  if (!DbgWants(level)) return;
  trace_sink::Header(where, level, "");
  trace_sink::Plain(level, format.text, PrintfArg(args)...);
}

/// An event: a header line for the caller's place, and one line. The usual way to trace.
template <typename... Args>
void DbgTrace(int level, Format<Args...> format, const Args&... args) {
  DbgTraceAt(format.where, level, format, args...);
}

/// Entry to and exit from a traced function, which is known by the address of its name.
inline void DbgFcnInEx(Where where, const char* function, int level) {
  if (dbgActive) trace_sink::Enter(where, function, level, nullptr);
}
template <typename... Args>
void DbgFcnInEx(Where where, const char* function, int level, Format<Args...> format,
                const Args&... args) {
  if (dbgActive) trace_sink::Enter(where, function, level, format.text, PrintfArg(args)...);
}
inline void DbgFcnOutEx(Where where, const char* function, int level) {
  if (dbgActive) trace_sink::Leave(where, function, level, nullptr);
}
template <typename... Args>
void DbgFcnOutEx(Where where, const char* function, int level, Format<Args...> format,
                 const Args&... result) {
  if (dbgActive) trace_sink::Leave(where, function, level, format.text, PrintfArg(result)...);
}

/// Counts the starts and ends of tracing, so that a call that spans one leaves no stray exit line.
extern unsigned dbgGeneration;

/// Brackets a function in the trace:
///   const TracedCall traced;
///   TracedCall traced("host=%s", host);  ...  return traced.Result("%d", handle);
class TracedCall {
 public:
  explicit TracedCall(int level = dbg::kCalls, Where where = {}) : where_(where), level_(level) {
    DbgFcnInEx(where_, where_.function, level_);
  }
  template <typename... Args>
  TracedCall(int level, Format<Args...> format, const Args&... args)
      : where_(format.where), level_(level) {
    DbgFcnInEx(where_, where_.function, level_, format, args...);
  }
  template <typename... Args>
  explicit TracedCall(Format<Args...> format, const Args&... args)
      : TracedCall(dbg::kCalls, format, args...) {}
  TracedCall(const TracedCall&) = delete;
  ~TracedCall() {
    if (IsOpen()) DbgFcnOutEx(where_, where_.function, level_);
  }

  /// Closes the bracket with the function's results.
  template <typename... Args>
  void Close(Format<Args...> format, const Args&... results) {
    if (IsOpen()) DbgFcnOutEx(format.where, where_.function, level_, format, results...);
    closed_ = true;
  }

  /// The same for a single result, which it passes on.
  template <typename T>
  T Result(Format<T> format, T result) {
    Close(format, result);
    return result;
  }

 private:
  bool IsOpen() const { return dbgActive && !closed_ && generation_ == dbgGeneration; }

  Where where_;
  int level_;
  unsigned generation_ = dbgGeneration;
  bool closed_ = false;
};

/// A precondition that a caller may break: traces the condition's text when it does not hold.
inline bool DbgRequire(int level, bool holds, const char* condition, Where where = {}) {
  if (!holds) {
    DbgTraceAt(where, level, "[%s] Condition not fulfilled: %s", where.function, condition);
  }
  return holds;
}

void DbgDumpStack(int level);
void DbgDumpMem(int level, const void* address, std::size_t length);
/// Dumps a string message field by field; null stands for the one last received.
void DbgDumpMessage(const char* title, const char* message);

}  // namespace zr4
