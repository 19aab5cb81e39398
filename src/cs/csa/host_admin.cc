#include "cs/csa/host_admin.h"

#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/requests.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/str_msg_global.h"

namespace zr4 {
namespace {

using dbg::OrNullMark;

/// How the trace shows a refusal.
enum class Shown { kDetail, kDetailAndCode, kCodeThenDetail };

int AskForDetail(int server, CsaRequest request, MsgFields fields, const char*& detail,
                 Shown shown = Shown::kDetail, Where where = {}) {
  const TracedCall traced(dbg::kCalls, where);
  if (!CsaCompose(server, request, fields, where)) return -1;
  if (SarAnswer(server) == 0) return 0;

  const ErrorCode code = ErhErrno();
  if (shown == Shown::kCodeThenDetail) DbgTrace(dbg::kCsaAdministration, "error=%d", code);
  if (code == err::kCommunication) return -1;

  detail = CsaNextField();
  if (shown == Shown::kDetailAndCode) {
    DbgTrace(dbg::kCsaAdministration, "Buffer:%s, error=%d\n", OrNullMark(detail), code);
  } else {
    DbgTrace(dbg::kCsaAdministration, "Buffer:%s\n", OrNullMark(detail));
  }
  return -1;
}

}  // namespace

int MCsaImportHost(int server, const char* host, int number, const char*& detail) {
  return AskForDetail(server, CsaRequest::kImportHost, {host, number}, detail,
                      Shown::kDetailAndCode);
}

int MCsaExportHostEx(int server, const char* host, unsigned flags, const char*& detail) {
  return AskForDetail(server, CsaRequest::kExportHost, {host, flags}, detail);
}

int MCsaUpdateHostEx(int server, const char* host, unsigned flags, const char*& detail) {
  return AskForDetail(server, CsaRequest::kUpdateHost, {host, flags}, detail,
                      Shown::kCodeThenDetail);
}

int MCsaCanAddHosts(int server, char* message) {
  const TracedCall traced;
  if (!CsaCheckServer(server)) return -1;
  if (message == nullptr) message = StrMsgGetBuf();
  if (StrMsgCode(message) != static_cast<int>(CsaRequest::kCanAddHosts)) {
    return ErhFail(err::kWrongMessage, 0, ErhLevel::kMinor);
  }
  StrMsgUseL(CsaMessage(), message);
  return SarAnswer(server);
}

int MCsaImportCluster(int server, const char* name, const char*& detail) {
  return AskForDetail(server, CsaRequest::kImportCluster, {name}, detail);
}

int MCsaImportClusterNode(int server, const char* first, const char* second, const char*& detail) {
  return AskForDetail(server, CsaRequest::kImportClusterNode, {second, first}, detail);
}

int MCsaImportClusterVS(int server, const char* first, const char* second, const char*& detail) {
  return AskForDetail(server, CsaRequest::kImportClusterVs, {second, first}, detail);
}

int MCsaExportCluster(int server, const char* name, const char*& detail) {
  return AskForDetail(server, CsaRequest::kExportCluster, {name}, detail);
}

int MCsaExportClusterNode(int server, const char* first, const char* second, const char*& detail) {
  return AskForDetail(server, CsaRequest::kExportClusterNode, {second, first}, detail);
}

int MCsaExportClusterVS(int server, const char* first, const char* second, const char*& detail) {
  return AskForDetail(server, CsaRequest::kExportClusterVs, {second, first}, detail);
}

int MCsaImportInstallServer(int server, const char* host, const char*& detail) {
  return AskForDetail(server, CsaRequest::kImportInstallServer, {host}, detail,
                      Shown::kDetailAndCode);
}

int MCsaExportInstallServer(int server, const char* host, const char*& detail) {
  return AskForDetail(server, CsaRequest::kExportInstallServer, {host}, detail);
}

int MCsaImportNDMPHost(int server, const char* host, int ndmp_type, int port, const char* user,
                       const char* password, int number, const char*& detail) {
  DbgTrace(dbg::kCsaAdministration, "[%s] host=%s, ndmp_type=%d, port=%d, user=%s, pass=(censored)",
           __func__, OrNullMark(host), ndmp_type, port, OrNullMark(user));
  return AskForDetail(server, CsaRequest::kImportNdmpHost,
                      {host, ndmp_type, port, user, password, number}, detail,
                      Shown::kDetailAndCode);
}

int MCsaImportAppServer(int server, const char* host, int type, int subtype, int port,
                        const char* user, const char* password, const char* certificate,
                        const char*& detail) {
  DbgTrace(dbg::kCsaAdministration,
           "[%s] host=%s, type=%d, subType=%d, port=%d, user=%s, pass=(censored), cert=%s",
           __func__, OrNullMark(host), type, subtype, port, OrNullMark(user),
           OrNullMark(certificate));
  return AskForDetail(server, CsaRequest::kImportAppServer,
                      {host, type, subtype, port, user, password, certificate}, detail,
                      Shown::kDetailAndCode);
}

int MCsaDOVKGetHostId(int server, const char* first, int number, const char* second,
                      const char* third, const char* fourth, const char* fifth, const char*& id) {
  const int result =
      AskForDetail(server, CsaRequest::kHostId, {first, number, second, third, fourth, fifth}, id,
                   Shown::kDetailAndCode);
  if (result == 0) id = CsaNextField();
  return result;
}

int MCsaExec(int server, const char* command, int& status) {
  if (CsaAsk(server, CsaRequest::kExec, {command}) < 0) return -1;
  status = NumberOr(CsaNextField());
  return 0;
}

int MCsaIsRunning(int server, int number) {
  return CsaAsk(server, CsaRequest::kIsRunning, {number});
}

int MCsaRedebug(int server, const char* first, const char* second, const char* third) {
  return CsaAsk(server, CsaRequest::kRedebug, {first, second, third});
}

}  // namespace zr4
