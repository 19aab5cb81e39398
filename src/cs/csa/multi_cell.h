// Several cells managed from one, the manager of managers (MoM). Its cell server lists the member
// cells, and each member names its MoM. Also the other lists that the client makes of single files.
// `rows` receives a message for the caller to parse, and is null after a failure.
#pragma once

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Makes the cell of `host` a member of ours. It stays bound.
int MCsaImportServer(const char* host);
/// Neither our own cell nor the MoM of a member may leave.
int MCsaExportServer(const char* host);

/// Binds every member anew. A row: host, CsaServerStatus, MoM, number, last word, text and
/// installation flags. Members that could not be bound come first.
int MCsaGetServers(OwnedText& rows);

/// Reads the host of the MoM, or of the central media database, from this host's configuration, and
/// binds it if `server` is given. `host` is empty, and nothing is bound, when none is configured or
/// we are that host.
int MCsaBindMomServer(int* server, HostName& host);
int MCsaBindCMMDBServer(int* server, HostName& host);

/// One name a row.
int MCsaGetGroups(int server, OwnedText& rows);
int MCsaAddGroup(int server, const char* name);
int MCsaRemoveGroup(int server, const char* name);

/// Four fields a row, of which the last may be empty.
int MCsaGetCDROMTable(int server, OwnedText& rows);

}  // namespace zr4
