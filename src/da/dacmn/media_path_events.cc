// What the session manager and the media agent send while a stream is open.
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/lent_buffer.h"
#include "da/dacmn/media_path.h"
#include "da/dacmn/reconnection.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/packets.h"

namespace zr4 {
namespace {

const char* ManagerName(Direction direction) {
  return direction == Direction::kBackup ? "BSM" : "RSM";
}

/// The error text for a failure that the transport does not mark by itself, marked in the name of
/// the path's routine.
const char* TextOf(const MediaPath& path, ErrorCode code, Where place = {}) {
  // The code is raised first because ErhErrnoToText puts the current error into words. It stays
  // raised afterwards, so a caller that lets the stream go on has to clear it, as OnAgent does for
  // a garbled message.
  ErhFail(code, 0, ErhLevel::kCritical, path.InRoutine({ErhLevel::kCritical, place}).where);
  return ErhErrnoToText();
}

/// A hook takes a report as one text, and the media agent may have sent it field by field.
void PassOnReport(const MediaPath& path, const StrMsg& report) {
  char* text = StrMsgGetBufL(report);
  MsgConvertNullToChar(text);
  ErhFullReportPackedM(path.routine(), ErhLevel::kBare, text);
}

}  // namespace

int MediaPath::AwaitEvent(DaState state, std::chrono::seconds patience) {
  // The session manager has its turn when these few notices are through.
  if (state == STATE_RUN && IpcHasReadAhead(MaIpcHandle())) {
    // A message already read ahead is handed over without a wait, so notices held back may stay
    // held for this round.
    return last_event_handle_ = MaIpcHandle();
  }
  // Held notices go out before any real wait, since the peer may need those very buffers before it
  // can send what is awaited. The send can fail the stream, hence the test that follows; OnNoEvent
  // then turns the missing handle into STATE_ABORT.
  SendHeldNotices();
  if (!alive_) return kIpcNoHandle;

  std::chrono::seconds timeout = kIpcWaitForever;
  // Only here does the wait get a limit: a queued buffer gives the caller something to work on, so
  // running out of time does no harm. With the default patience this merely polls.
  if (state == STATE_RUN && buffers_.HasWaiting()) timeout = patience;
  return last_event_handle_ = IpcWaitForIpcEvent(timeout);
}

DaState MediaPath::OnNoEvent() {
  // This test has to come first. When AwaitEvent gave up before waiting, the last IPC event is
  // still that of an earlier wait and says nothing about this one.
  if (!alive_) return STATE_ABORT;
  if (IpcGetLastIpcEvent() == IPC_TIMEOUT_EVENT) {
    DbgTrace(dbg::kEachBlock, "IPC EVENT ==> TIMEOUT");
    return STATE_RUN;
  }
  DbgTrace(dbg::kStream, "IPC EVENT ==> IPC_ERROR");
  // The error text is fetched for the report before the error is cleared.
  Fail(ErhLevel::kCritical, msg::kWaitFailed, ErhErrnoToText());
  ErhClearErrorM();
  return STATE_ABORT;
}

int MediaPath::ReceiveFromManager() {
  const int handle = Dacmn().smHandle;
  const std::span lent = Dacmn().smReportBuffer;
  const IpcStore store = lent.empty() ? kIpcOwnMessage : IpcStore(lent);
  const bool backup = direction_ == Direction::kBackup;
  const int length = backup ? RcIpcReceiveData(handle, store) : IpcReceiveData(handle, store);
  // Both reconnection results are negative (-2 and -3), so they must be picked out before the
  // general test for a failed read. Without a reconnect address RcIpcReceiveData passes on the
  // transport's own result, and the tests below apply to a backup as they do to a restore.
  if (length == kRcReconnected) return kReconnected;
  if (length == kRcReconnectFailed) return kNotReconnected;
  if (length < 0) {
    DbgTrace(dbg::kStream, "IPC EVENT (BSM) ==> %s", backup ? "READ ERROR" : "Read Error");
    return kReadFailed;
  }
  if (length == 0) {
    DbgTrace(dbg::kStream, "IPC EVENT (BSM) ==> SOCKET CLOSED");
    return kClosed;
  }

  DbgTrace(dbg::kStream, "IPC EVENT (%s) ==> DATA-READY", ManagerName(direction_));
  StrMsg message;
  const int code = lent.empty() ? StrParseStartL(*IpcGetReceiveStrMsg(handle))
                                : ParseInLentBuffer(message, lent, length);
  // Every negative parse result becomes kGarbled, so none can be taken for kClosed (-10) or
  // another of the special codes.
  return code < 0 ? kGarbled : code;
}

int MediaPath::ReceiveFromAgent() {
  const int handle = MaIpcHandle();
  // Most of what comes during a stream is buffers, in runs that one read brings in together.
  quick_buffer_.reset();
  // The packet is taken only once it has proved to be a MSG_DATA with a lone number. Anything else
  // stays where it is for IpcReceiveData below. The id was reset beforehand because OnAgent
  // prefers it to the message's fields, and a leftover one would name the wrong buffer.
  if (const std::optional<IpcPacketAhead> ahead = IpcLookAhead(handle)) {
    quick_buffer_ = StrParseLoneNumber(ahead->payload, MSG_DATA);
    if (quick_buffer_) {
      ahead->Take();
      DbgTrace(dbg::kEachBlock, "IPC EVENT (NETIO) ==> DATA-READY");
      return MSG_DATA;
    }
  }

  const int length = IpcReceiveData(handle, kIpcOwnMessage);
  if (length < 0) {
    DbgTrace(dbg::kStream, "IPC EVENT (NETIO) ==> Read Error  !\n");
    return kReadFailed;
  }
  if (length == 0) {
    DbgTrace(dbg::kStream, "IPC EVENT (NETIO) ==> %s-NET connection closed  !\n",
             direction_ == Direction::kBackup ? "BDA" : "RDA");
    return kClosed;
  }
  DbgTrace(dbg::kEachBlock, "IPC EVENT (NETIO) ==> DATA-READY");
  StrMsg& message = *IpcGetReceiveStrMsg(handle);
  // The same short cut for a message that was received whole. If it does not apply, StrParseStartL
  // begins the ordinary parse, and OnAgent reads the fields from where that leaves off.
  quick_buffer_ = StrParseLoneNumber(StrMsgBytesL(message), MSG_DATA);
  if (quick_buffer_) return MSG_DATA;
  const int code = StrParseStartL(message);
  return code < 0 ? kGarbled : code;
}

// There is no case for kReconnected. The caller has to go on waiting by itself, as the default
// branch would fail the stream for it.
DaState MediaPath::FailByManager(int code) {
  switch (code) {
    case kClosed:
    case kNotReconnected:
      return Fail(ErhLevel::kCritical, msg::kManagerLineLost);
    case kReadFailed:
      return Fail(ErhLevel::kCritical, msg::kManagerReadFailed, ErhErrnoToText());
    case kGarbled:
      return Fail(ErhLevel::kCritical, msg::kManagerUnreadable, TextOf(*this, err::kIpcUnexpected));
    case MSG_ABORT:
      DbgTrace(dbg::kStream, "from %s: MSG_ABORT", ManagerName(direction_));
      return Fail(ErhLevel::kCritical, msg::kManagerAborted);
    default:
      DbgTrace(dbg::kStream, "from %s: Unknown Message ID: %d", ManagerName(direction_), code);
      return Fail(ErhLevel::kCritical, msg::kManagerUnexpected);
  }
}

WaitOutcome MediaPath::OnAgent(int code, DaState state) {
  if (code == MSG_DATA && quick_buffer_) return OnBuffer(*quick_buffer_, state);
  StrMsg& message = *IpcGetReceiveStrMsg(MaIpcHandle());
  switch (code) {
    case MSG_DATA:
      return OnBuffer(ReadBufferId(message), state);
    case MSG_LISTEN:
      DbgTrace(dbg::kStream, "from NET: MSG_LISTEN");
      return STATE_RUN;
    case MSG_STOP:
      DbgTrace(dbg::kStream, "from NET: MSG_STOP");
      return STATE_STOP;
    case MSG_MSG:
    case MSG_MSGFMT:
      DbgTrace(dbg::kStream, "from NET: %s", code == MSG_MSG ? "MSG_MSG" : "MSG_MSGFMT");
      PassOnReport(*this, message);
      return std::nullopt;
    case MSG_CON:
      DbgTrace(dbg::kStream, "from NET: MSG_CON");
      ErhToConsole(OrEmpty(StrParseNextL(message)));
      return std::nullopt;
    case kGarbled:
      // Unlike garbage from the session manager, this is reported without ending the stream:
      // ErhTell leaves alive_ as it is and the wait goes on. The error that TextOf raised is
      // cleared, or a later report could pick up its text.
      ErhTell(InRoutine(ErhLevel::kCritical), msg::kAgentGarbled,
              TextOf(*this, err::kIpcUnexpected));
      ErhClearErrorM();
      return std::nullopt;
    case MSG_ABORT:
      DbgTrace(dbg::kStream, "from NET: MSG_ABORT");
      return Fail(ErhLevel::kCritical, msg::kAgentAborted);
    case kClosed:
      return Fail(ErhLevel::kCritical, msg::kAgentClosed, TextOf(*this, err::kIpcPeerGone));
    case kReadFailed:
      return Fail(ErhLevel::kCritical, msg::kAgentLineFailed, ErhErrnoToText());
    default:
      DbgTrace(dbg::kStream, "from NET: Unknown Message ID: %d", code);
      return Fail(ErhLevel::kCritical, msg::kAgentUnexpected);
  }
}

int MediaPath::ReadBufferId(StrMsg& notice) {
  int id = -1;
  StrParseNNextL(notice, id);
  return id;
}

WaitOutcome MediaPath::OnBuffer(int id, DaState state) {
  DbgTrace(dbg::kEachBlock, "ack (%2d)", id);
  // A refused id, such as the -1 of a notice that names no buffer, or one that the ledger cannot
  // take, means that the two sides no longer agree on who holds what, so the stream ends.
  if (!buffers_.Accept(id)) {
    const QueState& queue = buffers_.queue();
    DbgTrace(dbg::kUnexpected, "%s: QuePut (freeBufQue) buffer %ul failed!", routine_, id);
    DbgPlain(dbg::kUnexpected, "Queue size: %d, front : %d, rear: %d", queue.slotCount, queue.head,
             queue.tail);
    return Fail(ErhLevel::kCritical, msg::kAgentUnexpected);
  }
  // Looking for more would cost every block a system call.
  return state == STATE_RUN ? WaitOutcome(STATE_RUN) : std::nullopt;
}

void MediaPath::FailSend() {
  // Reads only what has already arrived, as the peer may have sent a report or MSG_ABORT before
  // the line broke. A closed or failed line makes OnAgent fail the stream, which ends the loop,
  // and the Fail after it then reports nothing more.
  while (alive_ && IpcWaitForIpcEventOnHandle(MaIpcHandle(), kIpcDontWait) == 0) {
    OnAgent(ReceiveFromAgent(), STATE_DISCONN);
  }
  Fail(ErhLevel::kCritical, msg::kAgentLineFailed, ErhErrnoToText());
}

DaState MediaPath::FailByStranger() {
  return Fail(ErhLevel::kCritical, msg::kWaitFailed, TextOf(*this, err::kIpcUnexpected));
}

void MediaPath::FailOutOfTurn() {
  // Relies on the handle that the last AwaitEvent stored. Whatever is not the session manager's is
  // put down to the media agent.
  const bool by_manager = last_event_handle_ == Dacmn().smHandle;
  Fail(ErhLevel::kCritical, by_manager ? msg::kManagerUnexpected : msg::kAgentUnexpected);
}

}  // namespace zr4
