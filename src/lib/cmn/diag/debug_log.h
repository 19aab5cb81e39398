// The logs that are always on: "debug.log" for unexpected events, and its siblings. Every process
// of the installation appends to the same files. No call here changes errno.
//
// A log's name is relative to the log directory, or to the server's when it begins with "server/";
// null stands for "debug.log".
#pragma once

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <span>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/process/identity.h"

namespace zr4 {

/// The writers behind the checked calls below, which are the ones to use.
namespace log_sink {
void Entry(Where where, const char* program, pid_t pid, int thread_id, const char* log,
           const char* format, ...);
void Plain(const char* log, const char* format, ...);
}  // namespace log_sink

/// An entry: a header line, and the text unless the format is empty.
template <typename... Args>
void DbgLogFull(Where where, const char* program, pid_t pid, int thread_id, const char* log,
                Format<Args...> format, const Args&... args) {
  log_sink::Entry(where, program, pid, thread_id, log, format.text, PrintfArg(args)...);
}

/// An entry for this process and the caller's place, in a named log or in "debug.log".
template <typename... Args>
void DbgLogTo(const char* log, Format<Args...> format, const Args&... args) {
  DbgLogFull(format.where, CmnGetProgname(), getpid(), 0, log, format, args...);
}
template <typename... Args>
void DbgLog(Format<Args...> format, const Args&... args) {
  DbgLogTo(nullptr, format, args...);
}

/// One line without a header.
template <typename... Args>
void DbgLogPlain(const char* log, Format<Args...> format, const Args&... args) {
  log_sink::Plain(log, format.text, PrintfArg(args)...);
}
[[gnu::format(printf, 2, 0)]] void DbgLogPlainVA(const char* log, const char* format,
                                                 std::va_list args);

/// Opens a log for appending, in "/tmp" when its directory will not do. Null on failure.
std::FILE* DbgLogOpen(const char* log);
/// A new file gets a banner and, when a directory is given, is open to all users. Anything but a
/// regular file is left alone, and the console takes its place.
std::FILE* DbgLogOpenInDir(const char* directory, const char* name);
void DbgLogClose(std::FILE* file);
/// The path that DbgLogOpen tries first.
void DbgLogGetPathname(PathText& path, const char* log);

/// The formatters of traces and logs. Their formats have been checked by the compiler.
[[gnu::format(printf, 2, 0)]] void DbgVfprintf(std::FILE* file, const char* format,
                                               std::va_list args);
[[gnu::format(printf, 2, 0)]] void DbgVsprintf(std::span<char> buffer, const char* format,
                                               std::va_list args);
/// At most `length` characters and a NUL.
[[gnu::format(printf, 3, 0)]] void DbgVsnprintf(char* buffer, std::size_t length,
                                                const char* format, std::va_list args);

/// A file name as it is; of a revision-control id ("$Header: .../src/a.c 1.2 ... $"), the path
/// below src/ and the revision. Valid until the next call.
const char* Get_FILE_from_rcsId(const char* source_id);

}  // namespace zr4
