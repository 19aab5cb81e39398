#include "da/dacmn/backup_buffers.h"

#include <algorithm>

#include "da/dacmn/bda_context.h"
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/zr4df/byte_order.h"

namespace zr4 {
namespace {

constexpr std::size_t kFirstRecord = sizeof(DaBlockHeader);
constexpr std::chrono::seconds kFlushLookInterval{1};

/// The last of the fixed fields of a mirrored MSG_OPEN.
constexpr int kOpenedDirectly = 3;
constexpr int kOpenedThroughRelay = 1;

bool CanWrite(const BdaContext& bda) { return bda.path.alive() && !bda.block.empty(); }

std::span<std::byte> RoomLeft(const BdaContext& bda) { return bda.block.subspan(bda.blockIndex); }

/// Waits for one event that lets the stream go on, as a step of the function named.
bool AwaitAgent(BdaContext& bda, DaState state, const char* function) {
  const DaState result = BmEventLoop(state);
  if (result == STATE_STOP) {
    DbgTrace(dbg::kStream, "%s: Got unexpected STATE_STOP from BmEventLoop", function);
    DbgPlain(dbg::kStream, "Sm=%d, Net=%d", Dacmn().smHandle, MaIpcHandle());
    bda.path.FailOutOfTurn();
  }
  return result == STATE_RUN;
}

bool BmGetBlock(BdaContext& bda) {
  ErhAssertM(__func__, bda.block.empty());
  while (!bda.path.buffers().Take(bda.bufID)) {
    if (!AwaitAgent(bda, STATE_RUN, __func__)) return false;
  }
  bda.block = bda.path.Block(bda.bufID);
  bda.blockIndex = kFirstRecord;
  bda.noCopyTag.reset();
  return true;
}

bool SendNotice(BdaContext& bda) {
  if (!bda.noCopyTag) {
    DbgTrace(dbg::kEachBlock, "BDA -> BMA-NET: MSG_DATA (%2d)", bda.bufID);
    return bda.path.SendNotice(bda.bufID);
  }
  const std::uint32_t tag = *bda.noCopyTag;
  DbgTrace(dbg::kEachBlock, "BDA -> BMA-NET: MSG_DATA_NOMEMCPY (%2d, %x)", bda.bufID, tag);
  return bda.path.Send(MSG_DATA_NOMEMCPY, bda.bufID, tag);
}

bool BmPutBlock(BdaContext& bda) {
  DbgTrace(dbg::kEachBlock, "send (%2d)", bda.bufID);
  // The whole block goes to the medium, and its tail may hold data that was never encrypted.
  std::ranges::fill(RoomLeft(bda), std::byte{0});
  DaBlockHeader& header = BlockHeaderOf(bda.block);
  header = {.daID = Dacmn().daID,
            .sequence = bda.blockSeqNo++,
            .blockSize = static_cast<std::uint32_t>(bda.block.size()),
            .bytesUsed = static_cast<std::uint32_t>(bda.blockIndex)};
  HostNetBlkHeader(header);

  bda.block = {};
  bda.path.buffers().HandOver(bda.bufID);
  if (!SendNotice(bda)) bda.path.FailSend();
  return bda.path.alive();
}

bool NextBlock(BdaContext& bda) { return BmPutBlock(bda) && BmGetBlock(bda); }

/// A relay has not announced its buffers yet, so their count is then 0.
bool MakeMirroredOpen(StrMsg& open, const CmnVec& mirror, int buffer_count) {
  const DacmnContext& da = Dacmn();
  const int route = da.netIO ? kOpenedThroughRelay : kOpenedDirectly;
  const int made =
      StrMsgMakeL(open, MSG_OPEN, da.daID, -1, CmnGetProgname(), 0, "", 0, buffer_count, route);
  if (made != 0) return false;
  if (!da.netIO && StrMsgNAppendL(open, 0, 0) != 0) return false;
  for (int i = 0; i < mirror.count; ++i) {
    if (StrMsgAppendL(open, IVecAt(mirror, i)) != 0) return false;
  }
  return true;
}

bool MakeOpen(StrMsg& open, const DaPathParams& params, int buffer_count) {
  if (!Dacmn().netIO && !View(params.mapLibName).empty()) {
    DbgTrace(dbg::kStream, " sending MSG_OPEN_NOMEMCPY %s", params.mapLibName);
    return StrMsgMakeL(open, MSG_OPEN_NOMEMCPY, params.daID, params.mapLibName,
                       View(params.mapShmName)) == 0;
  }
  DbgTrace(dbg::kStream, " sending MSG_OPEN");
  if (params.mirror != nullptr && params.mirror->count > 0) {
    return MakeMirroredOpen(open, *params.mirror, buffer_count);
  }
  return StrMsgMakeL(open, MSG_OPEN, params.daID) == 0;
}

bool SendOpen(MediaPath& path, const DaPathParams& params) {
  StrMsg& open = *IpcGetStrMsg(MaIpcHandle());
  if (!MakeOpen(open, params, path.layout().bufNum)) {
    path.Fail(ErhLevel::kCritical, msg::kOpenNotBuilt);
    return false;
  }
  StrParseMessageToDebugsL(open, nullptr, dbg::kStream, path.routine(), "| ", true);
  if (IpcSendStrMsg(MaIpcHandle()) < 0) path.FailSend();
  return path.alive();
}

bool OpenStream(BdaContext& bda, const DaPathParams& params) {
  MediaPath& path = bda.path;
  if (!path.Connect(params.relay) || !SendOpen(path, params)) return false;
  if (Dacmn().netIO && !(AwaitAgent(bda, STATE_INIT, "BmInit") && path.AdoptRelayLayout())) {
    return false;
  }
  return path.Attach() && BmGetBlock(bda);
}

}  // namespace

bool BmInit(const DaPathParams& params) {
  const TracedCall traced;
  BdaContext& bda = *BdaPtd.Get();
  bda = {.abortSwitch = bda.abortSwitch};
  bda.path.Begin(Direction::kBackup, params);
  const InRoutineScope routine(bda.path, __func__);
  if (OpenStream(bda, params)) return true;
  bda.path.End();
  return false;
}

void BmGetParams(int& buffer_size, int& first_record_offset) {
  const DaShmLayout& layout = BdaPtd.Get()->path.layout();
  buffer_size = layout.bufSize;
  first_record_offset = static_cast<int>(layout.BlockOffset() + kFirstRecord);
}

std::span<std::byte> BmAlloc(std::size_t largest, std::size_t smallest) {
  ErhAssertM(__func__, smallest <= largest);
  BdaContext& bda = *BdaPtd.Get();
  if (!CanWrite(bda)) return {};
  const InRoutineScope routine(bda.path, __func__);

  if (RoomLeft(bda).size() < smallest) {
    // The stream lives on, so that the object can still be ended with its error.
    if (const std::size_t most = bda.block.size() - kFirstRecord; smallest > most) {
      ErhTell(ErhLevel::kCritical, msg::kRecordTooLarge, smallest, most);
      return {};
    }
    if (!NextBlock(bda)) return {};
  }
  const std::span room = RoomLeft(bda);
  return room.first(std::min(largest, room.size()));
}

std::span<std::byte> BmAllocShm(std::byte* buffer, std::uint32_t tag) {
  ErhAssertM(__func__, buffer != nullptr);
  BdaContext& bda = *BdaPtd.Get();
  const InRoutineScope routine(bda.path, __func__);
  if (!CanWrite(bda) || (bda.blockIndex > kFirstRecord && !NextBlock(bda))) return {};

  const DaShmLayout& layout = bda.path.layout();
  bda.block = {buffer + layout.BlockOffset(), layout.BlockSize()};
  bda.noCopyTag = tag;
  return RoomLeft(bda);
}

bool BmWrite(std::size_t length) {
  BdaContext& bda = *BdaPtd.Get();
  if (!CanWrite(bda)) return false;
  const InRoutineScope routine(bda.path, __func__);
  const std::span room = RoomLeft(bda);
  ErhAssertM(__func__, length <= room.size());

  HostNetRec(RecordAt(room));
  const std::span taken = room.first(std::min(AlignedForRecord(length), room.size()));
  std::ranges::fill(taken.subspan(length), std::byte{0});
  bda.blockIndex += taken.size();
  return RoomLeft(bda).size() >= sizeof(DaRecordHeader) || NextBlock(bda);
}

NoticeBatch BmBatchNotices() { return NoticeBatch(BdaPtd.Get()->path); }

std::uint32_t& BmRecSeqNo() { return BdaPtd.Get()->recSeqNo; }

bool BmFlush() {
  const TracedCall traced;
  BdaContext& bda = *BdaPtd.Get();
  const InRoutineScope routine(bda.path, __func__);
  BufferLedger& buffers = bda.path.buffers();
  if (CanWrite(bda) && bda.blockIndex > kFirstRecord) {
    BmPutBlock(bda);
  } else if (CanWrite(bda)) {
    buffers.PutBack(bda.bufID);
    bda.block = {};
  }

  bda.patience = kFlushLookInterval;
  while (bda.path.alive() && buffers.CountWithAgent() > 0) {
    DbgTrace(dbg::kEachBlock, "Waiting for buffer ack, remaining %d", buffers.CountWithAgent());
    AwaitAgent(bda, STATE_RUN, __func__);
  }
  return bda.path.alive();
}

bool BmExit(bool abort) {
  const TracedCall traced;
  if (MaIpcHandle() == kIpcNoHandle) return true;
  BdaContext& bda = *BdaPtd.Get();
  MediaPath& path = bda.path;
  const InRoutineScope routine(path, __func__);
  const Deferred end([&path] { path.End(); });
  bda.block = {};
  path.Detach();

  DbgTrace(dbg::kStream, "BmExit :  MSG_STOP send to BMA-NET");
  const bool sent = path.Send(MSG_STOP);
  if (abort || !path.alive()) return path.alive();
  // A media agent that has all the blocks may hang up first. A relay never does.
  if (!sent && Dacmn().netIO) path.FailSend();
  return path.alive() && BmAwaitVerdict();
}

bool BdaIPCAbortSwitch(bool aborts) { return std::exchange(BdaPtd.Get()->abortSwitch, aborts); }

}  // namespace zr4
