// Starting and ending the runtime: tracing, the catalogue and the error record. A process may start
// and end it any number of times; what is learnt about the host and the user is learnt once.
#pragma once

#include "lib/cmn/diag/error.h"

namespace zr4 {

/// Whether the work that is done once in a process has succeeded.
extern bool cmnProcessInited;
/// 1 between a start and the next end, else 0.
extern int cmnUsageCount;

/// Starts the runtime; a second start reopens nothing. With empty `trace_ranges` the trace follows
/// ZR4DBG. 0, or -1 with whatever did start left running: see ErhFormatCmnInitFailure.
int CmnInit(const char* program_name, const char* additional_id, const char* trace_postfix,
            const char* trace_ranges, const char* trace_select, ErhLevel report_level);
/// The same, with a thread id for the trace's banner.
int CmnInitEx(const char* program_name, const char* additional_id, const char* trace_postfix,
              const char* trace_ranges, const char* trace_select, ErhLevel report_level,
              int thread_id);
/// A library's first call: only names the program. Always 0.
int CmnInitDLL(const char* program_name);

/// Ends the runtime and gives the remaining use count. Other modules' context slots stay.
int CmnExit();

bool CmnIsInitialized();

/// Changes the ranges of a running trace, unless they are empty, and the report level, unless it is
/// ErhLevel::kBare.
void CmnSetLevels(const char* trace_ranges, ErhLevel report_level);

}  // namespace zr4
