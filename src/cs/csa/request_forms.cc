#include "cs/csa/request_forms.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/diag/error_header.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

constexpr std::size_t kUploadChunk = 81920;
constexpr std::size_t kUtf16Unit = 2;
/// Room behind a download, for the end of a text.
constexpr std::size_t kDownloadSlack = 6;
constexpr std::size_t kLargestDownload = std::numeric_limits<int>::max() - kDownloadSlack;

/// Judges the transport's count, of which 0 is a closed connection.
int Moved(int count, const char* failed, const char* closed, Where where) {
  if (count > 0) return 0;
  DbgMessageM(where, dbg::kCsaFailure, count < 0 ? failed : closed);
  if (count == 0) ErhFail(err::kCommunication, 0, ErhLevel::kMajor, where);
  return ErhFailAs(err::kCommunication, where);
}

int Sent(int count, Where where = {}) {
  return Moved(count, "Got CLOSE on send", "Got 0 on send --> close", where);
}

int Received(int count, Where where = {}) {
  return Moved(count, "Receive failed", "Got CLOSE on receive", where);
}

/// The connection of the server, or -1 once it has been hung up. Then the step fails as one on a
/// closed connection would, and the transport never hears of a handle that is not there.
int ConnectionOf(int server, Where step) {
  const CsaServerEntry& entry = CsaServer(server);
  if (entry.connected) return entry.ipcHandle;
  ErhFail(err::kCommunication, 0, ErhLevel::kMajor, step);
  return kIpcNoHandle;
}

/// Passes on the result of a step whose failure leaves an exchange half done. The line is hung up
/// then, or the rest of this reply would pass for the reply to the next request.
int OrHangUp(int server, int result) {
  if (result < 0) CsaServer(server).Disconnect();
  return result;
}

/// Records a reply that broke its form, and of which more may be on its way.
int OutOfStep(int server, Where form = {}) { return OrHangUp(server, CsaBrokenReply(form)); }

/// A reply of another form than the one expected: as much of it may follow as of any.
int OutOfForm(int server) { return OrHangUp(server, -1); }

/// Reads the header of a MSG_RESULT, which marks the error that it carries.
int Verdict() { return ErhUnpackMsgL(CsaMessage()) == 0 ? 0 : -1; }

/// Judges the message that ends a query or an upload.
int ClosingVerdict(int server, Where form = {}) {
  return StrParseStartL(CsaMessage()) == MSG_RESULT ? Verdict() : OutOfStep(server, form);
}

bool HasByteOrderMark(std::span<const char> bytes) {
  return MsgCheckLEBOM({bytes.data(), bytes.size()}) != ByteOrder::kNoMark;
}

/// The chunks of a download, gathered in one block.
class Download {
 public:
  /// Takes the chunk that the current MSG_DATA announces.
  int ReceiveChunk(int server, Where form = {}) {
    const int size = NumberOr(CsaNextField(), -1);
    if (size < 0 || size > dynBufMax || length_ + size > kLargestDownload) {
      DbgTrace(dbg::kCsaFailure, "Bad MSG_DATA format");
      return CsaBrokenReply(form);
    }
    if (!MakeRoom(size)) return -1;
    const std::span chunk(bytes_.get() + length_, size);
    length_ += size;
    return ReceiveData(server, chunk, form);
  }

  int HandOver(OwnedText& content, CsaTransfer mode) {
    if (!bytes_ && !MakeRoom(0)) return -1;
    std::fill_n(bytes_.get() + length_, kUtf16Unit, '\0');
    if (length_ > 0 && mode == CsaTransfer::kText) {
      length_ += HasByteOrderMark({bytes_.get(), length_}) ? kUtf16Unit : 1;
      if (DynBufAdjustToNative(bytes_, length_) < 0) return -1;
    }
    content = std::move(bytes_);
    return static_cast<int>(length_);
  }

 private:
  bool MakeRoom(std::size_t size) {
    char* const block = bytes_.release();
    char* const grown = static_cast<char*>(safe_realloc(block, length_ + size + kDownloadSlack));
    bytes_.reset(grown != nullptr ? grown : block);
    return grown != nullptr;
  }

  OwnedText bytes_;
  std::size_t length_ = 0;
};

}  // namespace

StrMsg& CsaMessage() { return *CsaState().requestMessage; }

const char* CsaNextField() { return StrParseNextL(CsaMessage()); }

int SendMsg(int server) {
  const int connection = ConnectionOf(server, Where());
  if (connection == kIpcNoHandle) return -1;
  return OrHangUp(server, Sent(IpcSendStrMsgL(connection, CsaMessage())));
}

int ReceiveMsg(int server) {
  const int connection = ConnectionOf(server, Where());
  if (connection == kIpcNoHandle) return -1;
  return OrHangUp(server, Received(IpcReceiveStrMsgL(connection, CsaMessage())));
}

int SendData(int server, std::span<const char> bytes) {
  const int connection = ConnectionOf(server, Where());
  if (connection == kIpcNoHandle) return -1;
  return OrHangUp(server, Sent(IpcSendData(connection, bytes)));
}

int ReceiveData(int server, std::span<char> bytes, Where form) {
  const int connection = ConnectionOf(server, Where());
  if (connection == kIpcNoHandle) return -1;
  const int count = IpcReceiveData(connection, bytes);
  if (std::cmp_equal(count, bytes.size())) return 0;
  const bool other_size =
      count < 0 ? ErhErrno() == err::kIpcPacketSize : !IpcPeerHasClosed(connection);
  return other_size ? CsaBrokenReply(form) : Received(count);
}

int CsaExchange(int connection, Where step) {
  if (Sent(IpcSendStrMsgL(connection, CsaMessage()), step) < 0) return -1;
  return Received(IpcReceiveStrMsgL(connection, CsaMessage()), step);
}

int ReceiveResult(int server) {
  if (ReceiveMsg(server) < 0) return -1;
  return StrParseStartL(CsaMessage()) == MSG_RESULT ? 0 : OutOfForm(server);
}

int SarAnswer(int server) {
  if (SendMsg(server) < 0 || ReceiveResult(server) < 0) return -1;
  return Verdict();
}

int SarQuery(int server, OwnedText& rows, CsaList list) {
  rows = nullptr;
  if (SendMsg(server) < 0 || ReceiveMsg(server) < 0) return -1;
  if (const int code = StrParseStartL(CsaMessage()); code != static_cast<int>(list)) {
    if (code != MSG_RESULT) return OutOfStep(server);
    return Verdict() < 0 ? -1 : CsaBrokenReply();
  }

  OwnedText received = StrMsgDetachRBufL(CsaMessage());
  if (ReceiveMsg(server) < 0) return -1;
  if (ErhErrno() != 0) ErhClearErrorM();
  if (ClosingVerdict(server) < 0) return -1;
  rows = std::move(received);
  return 0;
}

int SarReceivebuf(int server, OwnedText& content, CsaTransfer mode) {
  content = nullptr;
  if (SendMsg(server) < 0) return -1;

  Download download;
  while (ReceiveMsg(server) == 0) {
    const int code = StrParseStartL(CsaMessage());
    if (code == MSG_RESULT) return Verdict() < 0 ? -1 : download.HandOver(content, mode);
    if (code != MSG_DATA) {
      DbgTrace(dbg::kCsaFailure, "MSG_DATA (MSG_RESULT) expected");
      return OutOfStep(server);
    }
    if (OrHangUp(server, download.ReceiveChunk(server)) < 0) break;
  }
  return -1;
}

int SarSendbuf(int server, std::span<const char> content, CsaTransfer mode) {
  if (SendMsg(server) < 0) return -1;

  const bool skip_mark = mode == CsaTransfer::kText && HasByteOrderMark(content);
  std::span<const char> rest = content.subspan(skip_mark ? kUtf16Unit : 0);
  do {
    const std::span<const char> chunk = rest.first(std::min(rest.size(), kUploadChunk));
    rest = rest.subspan(chunk.size());
    const int is_last = rest.empty() ? 1 : 0;
    StrMsgMakeL(CsaMessage(), MSG_DATA, is_last, chunk.size());
    if (SendMsg(server) < 0 || (!content.empty() && SendData(server, chunk) < 0)) return -1;
  } while (!rest.empty());

  return ReceiveMsg(server) < 0 ? -1 : ClosingVerdict(server);
}

int CsaBrokenReply(Where form) {
  ErhReportFailedAssertion(form);
  return -1;
}

}  // namespace zr4
