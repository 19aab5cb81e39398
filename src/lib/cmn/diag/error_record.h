// The state that error.cc and report.cc share.
#pragma once

#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/context.h"

namespace zr4 {

/// The catalogue's set of error texts, numbered by their codes, and of the frames around them.
inline constexpr int kErrorSet = 12;

namespace msg {
/// level, time, program, node, text, additional id
inline constexpr MessageId kReportHeader{kErrorSet, 1};
inline constexpr MessageId kConsoleLine{kErrorSet, 2};      ///< text
inline constexpr MessageId kReportLine{kErrorSet, 3};       ///< text
inline constexpr MessageId kAssertion{kErrorSet, 5};        ///< file, line, file, line
inline constexpr MessageId kWithSystemError{kErrorSet, 6};  ///< error text, system error text
inline constexpr MessageId kNoErrorMarked{kErrorSet, 7};
}  // namespace msg

using ReportText = CatalogEntryText;

struct ErhRecord {
  ErhHooks hooks = {ErhReportHook, ErhConsoleHook};
  ErhErrorStatus status;
  ErhLevel reportLevel = ErhLevel::kWarning;
  bool initialised = false;
  bool inReport = false;
  bool inPackedReport = false;
};

inline constexpr auto ErhPtd = ContextOf<ErhRecord, ContextSlot::kErrorRecord>::Static("ErhPtd");

/// Moves a place to a line of our source, and leaves its function.
void MoveTo(ErhPlace& place, Where where);

/// The marked code and the system's text, as every trace of an error ends.
PathText CodeForTrace(const ErhErrorStatus& status);

}  // namespace zr4
