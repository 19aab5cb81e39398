// What the cell server can list. `rows` receives its message as it came, for the caller to parse,
// and is null after a failure.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The items of a configuration group.
int MCsaGetGroupList(int server, int group, OwnedText& rows);
/// The same for the group that holds an integration's items of a kind such as "datalist".
int MCsaGetListForType(int server, const char* kind, const char* integration, OwnedText& rows);

int MCsaGetDatalists(int server, OwnedText& rows);
int MCsaGetFilteredDatalists(int server, OwnedText& rows, int filter);
int MCsaGetTemplates(int server, OwnedText& rows);
int MCsaGetBackups(int server, int number, OwnedText& rows);
int MCsaGetNotifications(int server, OwnedText& rows);
/// The automated media operations.
int MCsaGetAmos(int server, OwnedText& rows);
int MCsaGetVasteriBackupFiles(int server, OwnedText& rows);
int MCsaGetScheduledCopySpecs(int server, OwnedText& rows);
int MCsaGetScheduledConsolidationSpecs(int server, OwnedText& rows);
int MCsaGetScheduledVerificationSpecs(int server, OwnedText& rows);

int MCsaListCertificates(int server, OwnedText& rows);
int MCsaGetCertificate(int server, const char* name, OwnedText& text);
int MCsaAddCertificate(int server, const char* name, const char* text);

int MCsaGetClientInfo(int server, const char* first, const char* second, OwnedText& info);

}  // namespace zr4
