// This machine, and the cell that it belongs to.
#pragma once

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// System, node, release, version and hardware in one line, or "UNKNOWN". Gives the length.
int CmnGetMachineInfoString(NameText& description);

/// The official name of the first host in the client's "cell_server" file that resolves.
/// 0, or -1 and err::kNoCellServerHost.
int CliReadCSHost(OwnedText& host);

}  // namespace zr4
