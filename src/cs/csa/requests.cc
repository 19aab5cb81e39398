#include "cs/csa/requests.h"

#include "cs/csa/client_state.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {

bool CsaCompose(int server, CsaRequest request, MsgFields fields, Where where) {
  return CsaCheckServer(server, where) &&
         CsaCheckRange(StrMsgMakeVAL(CsaMessage(), {}, static_cast<int>(request), fields) == 0,
                       where);
}

int CsaAsk(int server, CsaRequest request, MsgFields fields, Where where) {
  const TracedCall traced(dbg::kCalls, where);
  return CsaCompose(server, request, fields, where) ? SarAnswer(server) : -1;
}

int CsaQuery(int server, CsaRequest request, MsgFields fields, CsaList list, OwnedText& rows,
             Where where) {
  const TracedCall traced(dbg::kCalls, where);
  rows = nullptr;
  return CsaCompose(server, request, fields, where) ? SarQuery(server, rows, list) : -1;
}

int CsaDownload(int server, CsaRequest request, MsgFields fields, OwnedText& content,
                CsaTransfer mode, Where where) {
  const TracedCall traced(dbg::kCalls, where);
  content = nullptr;
  return CsaCompose(server, request, fields, where) ? SarReceivebuf(server, content, mode) : -1;
}

int CsaUpload(int server, CsaRequest request, MsgFields fields, std::span<const char> content,
              CsaTransfer mode, Where where) {
  const TracedCall traced(dbg::kCalls, where);
  return CsaCompose(server, request, fields, where) ? SarSendbuf(server, content, mode) : -1;
}

}  // namespace zr4
