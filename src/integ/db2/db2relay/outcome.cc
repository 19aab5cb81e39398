/*
 * Writes the outcome of a run to the session and to "db2.log". Text for the log first passes
 * OnOneLine, which leaves no control character in it.
 */
#include "integ/db2/db2relay/outcome.h"

#include "integ/db2/db2relay/trace_levels.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/report.h"

namespace zr4 {
namespace {

constexpr const char* kDb2Log = "db2.log";
constexpr unsigned char kDelete = 0x7F;

/// A backslash is doubled, so that no name that holds "\x0a" reads as one that holds a line break.
Text OnOneLine(std::string_view text) {
  Text line;
  for (const char c : text) {
    // Without this cast, bytes above 0x7F could be negative where char is signed, and would be
    // escaped as if below a space. As it is, UTF-8 names pass unchanged.
    const auto code = static_cast<unsigned char>(c);
    if (code < ' ' || code == kDelete) {
      line += Formatted("\\x%02x", code);
    } else if (c == '\\') {
      line += "\\\\";
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

void ReportOutcome(ExitStatus status, const char* path, MessageId done, MessageId failed,
                   Where where) {
  if (status == kExitSuccess) {
    ErhTell({ErhLevel::kNormal, where}, done, PlainText(path));
  } else {
    ErhTell({ErhLevel::kMajor, where}, failed, PlainText(path), status);
  }
}

void AppendToDb2Log(std::string_view text, Where where) {
  const Text line = OnOneLine(text);
  // The text is already formatted and may hold percent signs from a file name, so it is passed as
  // an argument and not as the format.
  DbgLogFull(where, CmnGetProgname(), getpid(), 0, kDb2Log, "%s", line);
  DbgTraceAt(where, dbg::kUserExit, "%s", line);
}

}  // namespace zr4
