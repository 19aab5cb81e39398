// Opening and closing a stream's path. Its events are in media_path_events.cc.
#include "da/dacmn/media_path.h"

#include "da/dacmn/agent_greeting.h"
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/relay/relay_process.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/locality.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/shared_memory.h"

namespace zr4 {
namespace {

constexpr char kNegotiated[] = "\tSuccessfully negotiated protocol version with Media Agent.\n";
constexpr char kNotNegotiated[] = "\tFailed to negotiate protocol version with Media Agent.\n";
constexpr char kBadGeometry[] = "the announced buffers do not fit the segment";
constexpr char kTooManyBuffers[] = "the media agent announces more buffers than a stream may have";

// An empty host, as in file mode, needs a relay whatever the environment says. Otherwise a local
// host is served directly and a remote one through a relay, unless the variable overrides that.
bool NeedsRelay(const char* host, const char* override_variable) {
  if (*host == '\0') return true;

  const int local = IpcIPIsLocal(host);
  if (local < 0) {
    DbgTrace(dbg::kStream, "IpcIPIsLocal failed! errno %d\n", ErhErrno());
    ErhClearErrorM();
  }
  // A failed lookup gives -1 and so counts as remote, like 0.
  int net_io = local > 0 ? 0 : 1;
  DbgTrace(dbg::kStream, "Local host backup for %s => %s\n", host, local > 0 ? "TRUE" : "FALSE");
  if (EnvReadInt(override_variable, net_io)) {
    DbgTrace(dbg::kStream, "Local backup overridden by environment option => NetIO=%d\n", net_io);
  }
  return net_io != 0;
}

void TraceLayout(const DaShmLayout& layout) {
  DbgTrace(dbg::kStream, "shmemKey\t= %d", layout.key);
  DbgPlain(dbg::kStream, "shmemSize\t= %d", layout.size);
  DbgPlain(dbg::kStream, "shmemSection\t= %d", layout.section);
  DbgPlain(dbg::kStream, "shmemBasePtr\t= 0x%p", layout.base);
  DbgPlain(dbg::kStream, "bufNum\t\t=%d", layout.bufNum);
  DbgPlain(dbg::kStream, "bufSize\t\t=%d", layout.bufSize);
  DbgPlain(dbg::kStream, "bufOffset\t=%d", layout.bufOffset);
}

}  // namespace

// Starts the path from a clean state and fills the stream's part of the shared context. It has to
// come before Connect, which goes by the netIO decided here.
void MediaPath::Begin(Direction direction, const DaPathParams& params) {
  *this = MediaPath();
  direction_ = direction;
  alive_ = true;

  DacmnContext& da = Dacmn();
  // A handle still noted here went with an earlier transport, and its number may be another's now.
  da.maIpcHandle = kIpcNoHandle;
  da.relayPid = 0;
  da.smEnabled = params.smEnabled;
  da.smHandle = params.smEnabled ? params.smHandle : kIpcNoHandle;
  da.smReportBuffer = params.smReportBuffer;
  da.netLoad = params.netLoad;
  da.daID = da.reconnectID = params.daID;
  da.maHost = params.maHost;
  da.maPort = params.maPort;
  da.outFile = params.outFile;
  // A reconnect port of 0 means that a lost connection stays lost, so the relay gets no leave to
  // reconnect either.
  da.net.reconn = da.reconnectPort != 0;
  // Reads the host from the context, so it must follow the assignment of maHost above.
  da.netIO =
      NeedsRelay(da.maHost.c_str(), direction == Direction::kBackup ? "ZR4BDANET" : "ZR4RDANET");
}

// Both ways leave the media agent's handle in the shared context. Whichever fails, the path is
// abandoned here, so the branches below only have to return false.
bool MediaPath::Connect(const RelayRuntime& relay) {
  if (Dacmn().netIO ? StartRelay(relay) : ConnectDirectly()) return true;
  Abandon();
  return false;
}

bool MediaPath::ConnectDirectly() {
  const bool restore = direction_ == Direction::kRestore;
  switch (GreetMediaAgent(Dacmn().maIpcHandle, layout_, routine_)) {
    case Greeting::kNegotiated:
      if (restore) ErhFullReportM(routine_, ErhLevel::kNormal, kNegotiated);
      return true;
    case Greeting::kPlain:
      return true;
    case Greeting::kAborted:
      Fail(ErhLevel::kCritical, msg::kAgentAborted);
      return false;
    case Greeting::kNotAgreed:
      // A restore reports the failed negotiation in words of its own and a backup through Fail;
      // Connect abandons the path in either case.
      if (restore) {
        ErhFullReportM(routine_, ErhLevel::kCritical, kNotNegotiated);
      } else {
        Fail(ErhLevel::kCritical, msg::kProtocolNotAgreed);
      }
      return false;
    case Greeting::kUnreachable:
    case Greeting::kBroken:
      break;
  }
  return false;
}

bool MediaPath::StartRelay(const RelayRuntime& relay) {
  const auto create = direction_ == Direction::kBackup ? ZR4_CreateBDANetIO : ZR4_CreateRDANetIO;
  if (!create(relay)) return false;
  if (IpcSetAsyncDynBuf(MaIpcHandle()) < 0) {
    Fail(ErhLevel::kCritical, msg::kAgentLineFailed, ErhErrnoToText());
  }
  return alive_;
}

// Reads the layout out of the message last received on the relay's pipe, so that message must have
// arrived and not been replaced yet.
bool MediaPath::AdoptRelayLayout() {
  if (!ReadRelayLayout(*IpcGetReceiveStrMsg(MaIpcHandle()), layout_)) {
    Fail(ErhLevel::kCritical, msg::kAgentUnexpected);
  }
  return alive_;
}

bool MediaPath::Attach() {
  TraceLayout(layout_);
  const bool restore = direction_ == Direction::kRestore;
  if (restore) layout_.section = 0;
  // The count and the geometry come from the other side, so both are checked before the segment is
  // attached or anything is allocated by them.
  if (layout_.bufNum > (restore ? kMostRestoreBuffers : kMostBackupBuffers)) {
    Fail(ErhLevel::kCritical, msg::kNoSharedMemory, kTooManyBuffers);
    return false;
  }
  if (!layout_.Fits()) {
    Fail(ErhLevel::kCritical, msg::kNoSharedMemory, kBadGeometry);
    return false;
  }

  using Holder = BufferLedger::Holder;
  attached_ =
      (Dacmn().netIO ? IpcAttachShmemOf(MaIpcHandle(), layout_.key, layout_.base, layout_.size,
                                        Dacmn().relayPid)
                     : IpcAttachShmem(MaIpcHandle(), layout_.key, layout_.base, layout_.size)) == 0;
  // If Open fails, attached_ is already true, so a later Detach still lets go of the segment.
  if (!attached_ ||
      !buffers_.Open(layout_.bufNum, restore ? Holder::kMediaAgent : Holder::kDiskAgent)) {
    // The error text is fetched before the error is cleared, or the report would lose its reason.
    Fail(ErhLevel::kCritical, msg::kNoSharedMemory, ErhErrnoToText());
    ErhClearErrorM();
    return false;
  }
  notices_.assign(layout_.bufNum, Text());
  DbgTrace(dbg::kStream, "Attached shmemBasePtr\t= %p", layout_.base);
  return true;
}

// Composes the notice of a buffer on first use and keeps it, since the text for one id stays the
// same throughout the stream. An empty result means a bad id or a failure to compose. The span
// looks into notices_, so it is good only until Attach or End replaces that.
std::span<const char> MediaPath::NoticeOf(int id) {
  if (id < 0 || id >= std::ssize(notices_)) return {};
  Text& notice = notices_[id];
  if (!notice.empty()) return notice;

  const bool made = direction_ == Direction::kBackup ? Compose(MSG_DATA, id)
                                                     : Compose(MSG_DATA, Dacmn().daID, id);
  if (!made) return {};
  const std::span<const char> bytes = StrMsgBytesL(*IpcGetStrMsg(MaIpcHandle()));
  // Copied, because the connection's message is used again for whatever is composed next.
  notice.assign(bytes.begin(), bytes.end());
  return notice;
}

bool MediaPath::SendNotice(int id) {
  const std::span<const char> notice = NoticeOf(id);
  if (notice.empty()) return false;
  if (HoldNotice(notice)) return true;
  // The notice was not held but goes out now, which ends the run of held ones, so counting starts
  // over.
  notices_held_ = 0;
  return IpcSendData(MaIpcHandle(), notice) >= 0;
}

bool MediaPath::HoldNotice(std::span<const char> notice) {
  // With notices_per_write_ at 4, the first three notices are held (0, 1 and 2 held so far) and
  // the fourth is refused, so SendNotice writes it. With 1, none is held. A refusal by IpcHoldData
  // also leads to an immediate send.
  if (notices_held_ + 1 >= notices_per_write_ || !IpcHoldData(MaIpcHandle(), notice)) return false;
  ++notices_held_;
  return true;
}

bool MediaPath::SendComposed() {
  notices_held_ = 0;
  return IpcSendStrMsg(MaIpcHandle()) >= 0;
}

void MediaPath::SendHeldNotices() {
  // The count is cleared first, even on a dead path, so notices that could not be sent are not
  // tried again.
  if (std::exchange(notices_held_, 0) == 0 || !alive_ || IpcSendHeld(MaIpcHandle()) >= 0) return;
  // Outside a public call these are the notices that giving the block back put off.
  const char* putter = direction_ == Direction::kBackup ? "BmPutBlock" : "RbmPutBlock";
  const InRoutineScope routine(*this, *routine_ != '\0' ? routine_ : putter);
  FailSend();
}

bool MediaPath::Detach() {
  // The exchange makes a second call harmless: it finds false and reports success without touching
  // the segment.
  if (!std::exchange(attached_, false) || IpcDetachShmem(MaIpcHandle()) == 0) return true;
  ErhClearErrorM();
  return false;
}

// May be called again, as when End follows a parting already handled: the cleared handle makes the
// second call return at once.
void MediaPath::HangUp() {
  DacmnContext& da = Dacmn();
  if (da.maIpcHandle == kIpcNoHandle) return;
  // Detaching needs the handle, so it comes before the connection or the relay is shut down and
  // the handle is forgotten.
  Detach();
  if (!da.netIO) {
    IpcCloseConnection(da.maIpcHandle);
  } else if (direction_ == Direction::kBackup) {
    ZR4_ShutdownBDANetIO();
  } else {
    ZR4_ShutdownRDANetIO();
  }
  da.maIpcHandle = kIpcNoHandle;
}

// HangUp goes first, while the direction, netIO and the attachment still tell what to close. The
// session manager's handle is only forgotten here, not closed.
void MediaPath::End() {
  HangUp();
  Abandon();
  buffers_.Close();
  notices_ = Vector<Text>();
  DacmnContext& da = Dacmn();
  da.smEnabled = false;
  da.smHandle = kIpcNoHandle;
  da.smReportBuffer = {};
}

}  // namespace zr4
