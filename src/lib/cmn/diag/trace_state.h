// The state that the trace's own files share.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/diag/trace_stream.h"
#include "lib/cmn/process/context.h"

namespace zr4 {

struct TraceRange {
  int low;
  int high;
};

struct DbgStream {
  static constexpr std::size_t kMaxRanges = 20;

  std::FILE* stream = nullptr;  ///< Null while a trace is set up that writes nothing.
  std::uint32_t flags = 0;
  bool noPrefix = false;
  TraceTime timeMode = TraceTime::kSeconds;
  std::int64_t circularSize = 0;  ///< The size at which the file wraps; 0 for never.
  std::array<TraceRange, kMaxRanges> ranges = {};
  std::size_t rangeCount = 0;
  PathText fileName;
  TraceRangeText rangeText;
  NameText postfix;
  NameText select;
  NameText traceId;
  NameText sessionId;
};

void DbgStreamAtFork(void* data);
inline constexpr auto DbgStreamPtd =
    ContextOf<DbgStream, ContextSlot::kTraceStream>::OnHeap("DbgStream", DbgStreamAtFork);

/// Whether the trace's select list takes in this process.
bool DbgSelected(const DbgStream& trace, const char* program_name);

struct DbgStack {
  static constexpr int kCapacity = 99;

  struct Call {
    const char* function = nullptr;
    NameText arguments;
  };

  DbgStack() { ++dbgGeneration; }
  DbgStack(const DbgStack&) = delete;
  ~DbgStack() { ++dbgGeneration; }

  int depth = 0;  ///< Calls beyond the capacity are counted but not kept.
  std::array<Call, kCapacity> calls;
};

inline constexpr auto DbgStackPtd =
    ContextOf<DbgStack, ContextSlot::kTraceStack>::OnHeap("DbgStack");

}  // namespace zr4
