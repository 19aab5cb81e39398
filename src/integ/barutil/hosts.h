// The names of the cell server and of this host, as the integrations use them.
#pragma once

namespace zr4 {

/// The cell server's host: ZR4_CELL_SERVER_HOSTNAME, else the client's configured one. The first
/// name found stays for the life of the process; empty while there is none.
const char* ZR4_CellServer();

/// Drops the cell server found so far; the next ZR4_CellServer looks for one again.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void ZR4_ForgetCellServer();

/// The host's full name, valid until the next name is expanded; the name itself when it does not
/// resolve; null for an empty one.
const char* ZR4_ExpandHostname(const char* name);

/// Sets the name under which this host appears in reports and messages, unless it is empty.
void ZR4_SetHostname(const char* name);

}  // namespace zr4
