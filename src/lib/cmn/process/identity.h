// Who and where this process is, as traces, reports and peers are told.
#pragma once

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/process/context.h"

namespace zr4 {

using AccountName = FixedText<60>;

/// Filled by the first CmnInit of the process.
extern HostName cmnHostname;  ///< Expanded, in lower case.
extern HostName cmnNodename;
extern HostName cmnCSHostname;  ///< The cell server, from the client's configuration.
extern AccountName cmnEun;      ///< The effective user.
extern AccountName cmnEgn;      ///< The effective group.

struct CmnRecord {
  NameText programName = "(LibCmn.lib)";
  NameText additionalId;
  bool started = false;
};
inline constexpr auto CmnPtd = ContextOf<CmnRecord, ContextSlot::kRuntime>::Static("CmnPtd");

void CmnSetProgname(const char* name);
const char* CmnGetProgname();

/// A second name, shown in the header of every report.
void CmnSetAdditionalId(const char* id);
const char* CmnGetAdditionalId();

}  // namespace zr4
