// Tracing as an instance's configuration asks for it, and reports where there is no session.
#pragma once

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// The deliverable's name in the names of its trace files. It is "DB2LIB" unless the program sets
/// another at its start.
extern const char* AppProgname;

/// Keeps the settings of "[-debug] ranges postfix [select]" for InitDebugging, if it names ranges.
void OptParseDebug(const char* description);

/// Starts tracing as ZR4OPTS among the configuration's variables says, and exports that variable.
/// Does nothing when a trace is open already.
void InitDebugging(const CmnVar& config);

/// A report hook that prints. 0.
int DB2ReportHook(const char* packed);

}  // namespace zr4
