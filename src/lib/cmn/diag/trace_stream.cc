/*
 * Starts a process's trace and ends it. DbgInitEx takes the settings from its arguments or from
 * ZR4DBG, lets the ranges and the select list decide whether to open a stream, and then activates
 * and announces the trace. DbgEndTrace writes the closing banner, closes the stream and releases
 * the DbgStream; DbgExit goes on to release the call stack. The DbgStream in its context slot is
 * the state they share, and its mere presence counts as initialized, even with no stream open.
 */
#include "lib/cmn/diag/trace_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/regular_file.h"
#include "lib/cmn/diag/trace_state.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {

namespace dbg {
constexpr int kFinalStack = 199;
}  // namespace dbg

namespace {

constexpr const char* kRule = "==================================================================";

PathText WithSlashes(const char* path) {
  PathText converted = path;
  PathToSlashes(converted.data());
  return converted;
}

std::optional<PathText> DirectoryFrom(const char* variable) {
  const OwnedText setting = EnvGetString(variable);
  return setting ? std::optional(WithSlashes(setting.get())) : std::nullopt;
}

/// The ids come from other processes, and must not lead out of the directory.
PathText FileNameOf(const DbgStream& trace, const char* program_name, const char* leaf) {
  NameText program = program_name;
  while (const char* bad = FindForbiddenFnmChar(program.c_str(), FileNameRules::kWindows)) {
    // One character goes per pass, so the loop relies on '~' being allowed.
    program.buffer()[bad - program.c_str()] = '~';
  }
  PathText name;
  name.Printf("ZR4DBG_%s_%s_%s_%s_%d_%s", trace.traceId, trace.sessionId, program, cmnHostname,
              getpid(), leaf);
  // Done on the finished name, so it covers both ids and the leaf at once: an id of "../x" becomes
  // "..-x".
  std::ranges::replace(name.buffer(), '/', '-');
  return name;
}

void UseStderr(DbgStream& trace) {
  trace.fileName = "stderr";
  trace.circularSize = 0;
  trace.stream = stderr;
}

/// False when the file cannot be opened and another directory is worth a try.
bool OpenIn(DbgStream& trace, const PathText& directory, const PathText& name) {
  trace.fileName.Printf("%s/%s", directory, name);
  const char* path = trace.fileName.c_str();
  // A circular file starts empty, since its size is measured by the file position; otherwise
  // earlier content stays and is added to.
  trace.stream = OpenRegularFile(path, O_CREAT | (trace.circularSize != 0 ? O_TRUNC : O_APPEND),
                                 FileSharing::kOwnOnly);
  if (trace.stream != nullptr) return true;

  if (!IsIrregularFile(path)) {
    DbgLog("Debug file cannot be opened, errcode=%d [path=%s]\n", errno, path);
    return false;
  }
  if (isatty(STDERR_FILENO)) {
    DbgLog("File [%s] is not regular file. Redirecting to STDERR.\n", path);
    UseStderr(trace);
  } else {
    DbgLog("File [%s] is not regular file. Debug file not created.\n", path);
  }
  // True here does not mean that a stream is open: it may still be null, but the caller tries no
  // other directory.
  return true;
}

void DbgOpenStream(DbgStream& trace, const char* program_name) {
  if (trace.postfix.empty() && isatty(STDERR_FILENO)) return UseStderr(trace);

  PathText postfix = WithSlashes(trace.postfix.c_str());
  // Read before PathCutLeaf works on the buffer, which then serves as the directory. A relative
  // postfix gives only its leaf to the name.
  const bool absolute = postfix.view().starts_with('/');
  const PathText name = FileNameOf(trace, program_name, PathCutLeaf(postfix.data()));

  std::optional<PathText> directory = DirectoryFrom("ZR4DBGDIR");
  if (!directory && absolute) directory = postfix;
  if (directory && OpenIn(trace, *directory, name)) return;
  // Also reached when the first directory failed. A failure here shows as a null stream, which
  // DbgInitEx tests.
  OpenIn(trace, DirectoryFrom("ZR4DBG_PATH").value_or("/tmp"), name);
}

/// 0, or -1 with errno.
int CloseStream(DbgStream& trace) {
  // The field is cleared first, so no later line reaches a closed stream. stderr is left open for
  // the rest of the process.
  std::FILE* stream = std::exchange(trace.stream, nullptr);
  return stream == nullptr || stream == stderr ? 0 : std::fclose(stream);
}

// After DbgEndTrace alone, dbgActive is still set and the stack has gone on recording, so a new
// start leaves the generation as it is.
void Activate() {
  // The calls now under way were entered unseen.
  if (!dbgActive) ++dbgGeneration;
  dbgActive = true;
  CmnSetAtAxit(DbgExit);
}

void Announce(const DbgStream& trace, const char* program_name, int thread_id) {
  NameText machine;
  CmnGetMachineInfoString(machine);
  DbgTrace(dbg::kAlways,
           "%s\n\n"
           "  DEBUGGING STARTED\n"
           "     PROGNAME: %s\n"
           "     VERSION:  %s Build %s\n"
           "     RANGES:   %s\n"
           "     SELECT:   %s\n"
           "     FILE:     %s\n"
           "     PID/TID:  %d.%d\n"
           "     USER:     %s\n"
           "     GROUP:    %s\n"
           "     MACHINE:  %s\n\n"
           "%s\n\n",
           kRule, program_name, productID.version, bldNoStr, trace.rangeText, trace.select,
           trace.fileName, getpid(), thread_id, cmnEun, cmnEgn, machine, kRule);
  if (!trace.sessionId.empty()) {
    DbgLogTo("ctrace.log", "\nProcess %s for session %s started in debugging mode.\n%s\n",
             program_name, trace.sessionId, trace.fileName);
  }
}

template <typename Field>
const char* Setting(Field DbgStream::*field) {
  const DbgStream* trace = DbgStreamPtd.Find();
  return trace != nullptr ? (trace->*field).c_str() : "";
}

}  // namespace

void DbgInitEx(const char* postfix, const char* ranges, const char* select,
               const char* program_name, int thread_id) {
  if (DbgIsInitialized() || DbgStackPtd.Get() == nullptr) return;
  const OwnedText description = EnvGetString("ZR4DBG");
  if (View(ranges).empty() && View(description.get()).empty()) return;

  DbgStream* trace = DbgStreamPtd.Get();
  if (trace == nullptr) return;
  // Given ranges override the environment as a whole: postfix and select then come from the
  // arguments too.
  if (View(ranges).empty()) {
    DbgParseStr(description.get(), trace->rangeText, trace->postfix, trace->select);
  } else {
    trace->rangeText = ranges;
    trace->postfix = postfix;
    trace->select = select;
  }

  // 1 means at least one range; a description of keywords alone gives 0 and opens nothing.
  if (DbgInitializeRanges(trace->rangeText.c_str()) == 1 && DbgSelected(*trace, program_name)) {
    DbgOpenStream(*trace, program_name);
  }
  // The DbgStream stays behind without a stream, so a later call returns at its first test until
  // DbgEndTrace has released it.
  if (trace->stream == nullptr) return;
  // Has to precede Announce, whose DbgTrace is dropped while dbgActive is false.
  Activate();
  Announce(*trace, program_name, thread_id);
}

void DbgInit(const char* postfix, const char* ranges, const char* select) {
  DbgInitEx(postfix, ranges, select, CmnGetProgname(), 0);
}

bool DbgIsInitialized() { return DbgStreamPtd.Find() != nullptr; }

void DbgEndTrace() {
  if (DbgGetFd() != nullptr) {
    DbgMessageM({}, dbg::kFinalStack);
    DbgDumpStack(dbg::kFinalStack);
    DbgTrace(dbg::kAlways, "%s\n  DEBUGGING ENDED PROPERLY\n%s\n", kRule, kRule);
    if (CloseStream(*DbgStreamPtd.Find()) != 0) {
      DbgLog("DbgExit: fclose() failed, errcode=%d\n", errno);
    }
  }
  DbgStreamPtd.Release();
}

void DbgExit() {
  // Ending the trace dumps the call stack, so the stack is released only afterwards.
  DbgEndTrace();
  DbgStackPtd.Release();
}

// The ranges and ids stay readable, while TraceFor turns lines away on the null stream.
void DbgStreamAtFork(void* data) { CloseStream(*static_cast<DbgStream*>(data)); }

const char* DbgGetRanges() { return Setting(&DbgStream::rangeText); }
const char* DbgGetPostfix() { return Setting(&DbgStream::postfix); }
const char* DbgGetSelect() { return Setting(&DbgStream::select); }
const char* DbgGetDbgID() { return Setting(&DbgStream::traceId); }
const char* DbgGetDbgSessID() { return Setting(&DbgStream::sessionId); }

std::FILE* DbgGetFd() {
  const DbgStream* trace = DbgStreamPtd.Find();
  return trace != nullptr ? trace->stream : nullptr;
}

}  // namespace zr4
