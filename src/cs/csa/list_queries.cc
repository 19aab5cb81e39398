#include "cs/csa/list_queries.h"

#include "cs/csa/client_state.h"
#include "cs/csa/requests.h"
#include "lib/cmn/process/item_names.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

int MCsaGetGroupList(int server, int group, OwnedText& rows) {
  rows = nullptr;
  if (!CsaCheckServer(server) || CmnValidGroup(group) < 0) return -1;
  return CsaQuery(server, CsaRequest::kGroupList, {group}, CsaList::kNames, rows);
}

int MCsaGetListForType(int server, const char* kind, const char* integration, OwnedText& rows) {
  rows = nullptr;
  // Only the group is wanted, but a typed name is not complete without an item.
  NameText typed_name = integration;
  typed_name += " dummy";
  int group = 0;
  NameText item;
  if (!CsaCheckServer(server) || CmnItemFromTname(group, item, kind, typed_name.c_str()) < 0) {
    return -1;
  }
  return MCsaGetGroupList(server, group, rows);
}

int MCsaGetDatalists(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kDatalists, {}, CsaList::kDatalists, rows);
}

int MCsaGetFilteredDatalists(int server, OwnedText& rows, int filter) {
  return CsaQuery(server, CsaRequest::kFilteredDatalists, {filter}, CsaList::kDatalists, rows);
}

int MCsaGetTemplates(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kTemplates, {}, CsaList::kDatalists, rows);
}

int MCsaGetBackups(int server, int number, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kBackups, {number}, CsaList::kBackups, rows);
}

int MCsaGetNotifications(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kNotifications, {}, CsaList::kNotifications, rows);
}

int MCsaGetAmos(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kAmos, {}, CsaList::kAmos, rows);
}

int MCsaGetVasteriBackupFiles(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kVasteriBackupFiles, {}, CsaList::kVasteriBackupFiles, rows);
}

int MCsaGetScheduledCopySpecs(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kScheduledCopies, {}, CsaList::kScheduledCopies, rows);
}

int MCsaGetScheduledConsolidationSpecs(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kScheduledConsolidations, {},
                  CsaList::kScheduledConsolidations, rows);
}

int MCsaGetScheduledVerificationSpecs(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kScheduledVerifications, {}, CsaList::kScheduledVerifications,
                  rows);
}

int MCsaListCertificates(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kCertificateList, {}, CsaList::kNames, rows);
}

int MCsaGetCertificate(int server, const char* name, OwnedText& text) {
  return WithoutCount(
      CsaDownload(server, CsaRequest::kGetCertificate, {name}, text, CsaTransfer::kText));
}

int MCsaAddCertificate(int server, const char* name, const char* text) {
  return CsaUpload(server, CsaRequest::kAddCertificate, {name, View(text).size()}, View(text),
                   CsaTransfer::kText);
}

int MCsaGetClientInfo(int server, const char* first, const char* second, OwnedText& info) {
  const int result = CsaAsk(server, CsaRequest::kClientInfo, {first, second});
  info = result < 0 ? nullptr : StrNewCopy(CsaNextField());
  return info ? 0 : -1;
}

}  // namespace zr4
