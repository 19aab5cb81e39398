// Starting, configuring and ending the trace; trace.h writes to it.
//
// A trace is described by "[-debug] ranges postfix [select]":
//   ranges   levels to write ("1-99,501"), and the keywords ID:x, SESSION:x, C[:kilobytes] for a
//            circular file, T:n for the time stamp; a range from 0 drops the lines' level prefix
//   postfix  the end of the file's name, and its directory when absolute
//   select   the programs, hosts or program@host that trace; empty for all
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

using TraceRangeText = FixedText<1023>;

/// Splits a description into its three words; a missing one is empty.
void DbgParseStr(const char* description, TraceRangeText& ranges, NameText& postfix,
                 NameText& select);

/// Starts tracing, unless it is set up already. With empty ranges ZR4DBG describes the trace.
void DbgInitEx(const char* postfix, const char* ranges, const char* select,
               const char* program_name, int thread_id);
void DbgInit(const char* postfix, const char* ranges, const char* select);

/// Whether a trace is set up, be it one that writes nothing in this process.
bool DbgIsInitialized();

/// Ends the trace but keeps the stack of traced calls, for a DbgInit that follows.
void DbgEndTrace();
void DbgExit();

/// Replaces the traced ranges: 1, 0 when the text holds none, -1 when no trace is set up.
int DbgInitializeRanges(const char* ranges);

/// Names the session in the ranges that are handed on to other processes. The first name stays.
void DbgSetDbgSessID(const char* session_id);

/// The settings in force, valid until the trace ends; empty when none is set up.
const char* DbgGetRanges();
const char* DbgGetPostfix();
const char* DbgGetSelect();
const char* DbgGetDbgID();
const char* DbgGetDbgSessID();
/// The open trace, or null.
std::FILE* DbgGetFd();

/// The arguments of the innermost traced call.
const char* DbgGetParmsFromStack();

enum class TraceTime { kNone = 0, kSeconds = 1, kMilliseconds = 1000 };

/// Writes the local time as a header line shows it, and gives its length.
std::size_t DbgTimeStr(std::span<char> buffer, TraceTime mode);

}  // namespace zr4
