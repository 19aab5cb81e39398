// The one way of asking the cell server: check the handle, compose the request, run a reply form.
// Results are those of request_forms.h; traces and marks carry the caller's name. A null text
// travels as an empty field.
#pragma once

#include <span>

#include "cs/csa/request_forms.h"
#include "lib/cmn/text/str_msg_build.h"

namespace zr4 {

/// The first two steps alone. False when either fails.
bool CsaCompose(int server, CsaRequest request, MsgFields fields, Where where = {});

int CsaAsk(int server, CsaRequest request, MsgFields fields, Where where = {});

int CsaQuery(int server, CsaRequest request, MsgFields fields, CsaList list, OwnedText& rows,
             Where where = {});

/// The number of bytes, or -1.
int CsaDownload(int server, CsaRequest request, MsgFields fields, OwnedText& content,
                CsaTransfer mode, Where where = {});

int CsaUpload(int server, CsaRequest request, MsgFields fields, std::span<const char> content,
              CsaTransfer mode, Where where = {});

/// For the operations that make 0 of a download's count.
constexpr int WithoutCount(int count) { return count < 0 ? -1 : 0; }

}  // namespace zr4
