#include "lib/cmn/text/str_msg.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "lib/cmn/process/context.h"
#include "lib/cmn/text/dyn_buf.h"

namespace zr4 {
namespace {

/// The flags that say where the object lives, not what it holds.
constexpr std::uint32_t kIdentity = StrMsg::kGlobal | StrMsg::kOnHeap;

struct GlobalStrMsg {
  GlobalStrMsg() { msg.flags = StrMsg::kGlobal; }
  StrMsg msg;
};
constexpr auto StrMsgPtd =
    ContextOf<GlobalStrMsg, ContextSlot::kStringMessage>::Static("StrMsgPtd");

/// Leaves the object without a receive buffer, and hands that over if it was owned.
OwnedText TakeReceiveBuffer(StrMsg& msg) {
  if (msg.receiveBuffer == nullptr) return nullptr;
  const bool owned = msg.Has(StrMsg::kOwnsReceiveBuffer);
  // A message that was prepared for bouncing is the buffer as well.
  if (owned && msg.buffer == msg.receiveBuffer) DynBufTake(msg);
  if (!DynBufHolds(msg, msg.next)) msg.next = nullptr;
  msg.Set(StrMsg::kOwnsReceiveBuffer, false);
  msg.receiveSize = 0;
  const char* text = std::exchange(msg.receiveBuffer, nullptr);
  return OwnedText(owned ? const_cast<char*>(text) : nullptr);
}

bool IsClosed(std::string_view bytes) {
  constexpr std::string_view kEnd("\0\0", 2);
  return bytes.find(kEnd) != std::string_view::npos;
}

}  // namespace

StrMsg::StrMsg(StrMsg&& other) noexcept { *this = std::move(other); }

StrMsg& StrMsg::operator=(StrMsg&& other) noexcept {
  if (this == &other) return *this;
  StrMsgFreeL(*this);
  flags = (flags & kIdentity) | (other.flags & ~kIdentity);
  other.flags &= kIdentity;
  size = std::exchange(other.size, 0);
  buffer = std::exchange(other.buffer, nullptr);
  position = std::exchange(other.position, 0);
  mark = std::exchange(other.mark, 0);
  next = std::exchange(other.next, nullptr);
  receiveBuffer = std::exchange(other.receiveBuffer, nullptr);
  receiveSize = std::exchange(other.receiveSize, 0);
  return *this;
}

StrMsg::~StrMsg() { StrMsgFreeL(*this); }

StrMsgPtr StrMsgNew() {
  StrMsgPtr msg(MakeOwned<StrMsg>().release());
  if (msg) msg->flags = StrMsg::kOnHeap;
  return msg;
}

void StrMsgDelete(StrMsg*& msg) {
  if (msg == nullptr || msg->Has(StrMsg::kGlobal)) return;
  StrMsgFreeL(*msg);
  if (msg->Has(StrMsg::kOnHeap)) SafeDelete()(std::exchange(msg, nullptr));
}

StrMsg& StrMsgGetGlobal() { return StrMsgPtd.Get()->msg; }

int StrMsgInitL(StrMsg& msg) {
  msg = StrMsg();
  return 0;
}

void StrMsgFreeL(StrMsg& msg) {
  if (msg.Has(StrMsg::kOwnsReceiveBuffer)) TakeReceiveBuffer(msg);
  if (msg.Has(StrMsg::kOwnsBuffer)) DynBufTake(msg);
}

void StrMsgReleaseBufferL(StrMsg& msg, int keep) {
  if (msg.Has(StrMsg::kOwnsBuffer) && keep != 0 && msg.size <= DynBufOptimizeSize(keep)) return;
  DynBufTake(msg);
}

void StrMsgParseDoneL(StrMsg& msg) { TakeReceiveBuffer(msg); }

char* StrMsgReceiveRoomL(StrMsg& msg, std::size_t length) {
  const int size =
      DynBufChkSizeL(msg, static_cast<std::ptrdiff_t>(length), DynBufRequest::kReceive);
  return size < 0 ? nullptr : msg.buffer;
}

int StrMsgAttachBufL(StrMsg& msg, char* buffer, int size, int position, unsigned how) {
  // The object's own buffer, handed back to it, must not be freed and stays its own.
  if (buffer == nullptr || buffer != msg.buffer || !msg.Has(StrMsg::kOwnsBuffer)) {
    DynBufTake(msg);
    msg.Set(StrMsg::kOwnsBuffer, (how & attach::kOwn) != 0);
    msg.buffer = buffer;
    msg.size = size;
  }
  msg.Set(StrMsg::kLimited, (how & attach::kLimit) != 0);
  msg.position = (how & attach::kFindEnd) != 0 ? std::max(StrMsgTSize(buffer) - 1, 0) : position;
  return msg.position;
}

OwnedText StrMsgDetachBufL(StrMsg& msg) {
  return msg.Has(StrMsg::kOwnsBuffer) ? DynBufTake(msg) : nullptr;
}

OwnedText StrMsgDetachRBufL(StrMsg& msg) {
  if (msg.receiveBuffer == nullptr) return StrMsgDetachBufL(msg);
  return msg.Has(StrMsg::kOwnsReceiveBuffer) ? TakeReceiveBuffer(msg) : nullptr;
}

int StrMsgCopyNew(const char* text, int size, StrMsg& msg) {
  if (text == nullptr || size < 0 || text == msg.buffer || DynBufHolds(msg, text)) return -1;
  if (size == 0) size = StrMsgTSize(text);
  if (DynBufChkSizeL(msg, std::ptrdiff_t{size} + kSealSize, DynBufRequest::kOwnFresh) < 0) {
    return -1;
  }
  std::copy_n(text, size, msg.buffer);
  return DynBufSeal(msg, size);
}

int StrMsgUseL(StrMsg& msg, char* text, int size) {
  if (text == nullptr || (size > 0 && !IsClosed(std::string_view(text, size)))) return -1;
  const int code = StrMsgCode(text);
  if (code != -1) StrMsgAttachBufL(msg, text, size, 0, attach::kFindEnd);
  return code;
}

void StrMsgPrepareForBounceL(StrMsg& msg, char* text) {
  // Attached with size 0, the text is never written to.
  if (text == nullptr) text = const_cast<char*>(StrMsgGetRBufL(msg));
  if (text == msg.buffer) {
    msg.position = std::max(StrMsgTSize(text) - 1, 0);
  } else {
    StrMsgAttachBufL(msg, text, 0, 0, attach::kFindEnd);
  }
}

void StrMsgPrepareForConcurrentAppendL(StrMsg& msg) {
  if (msg.receiveBuffer != nullptr || !msg.Has(StrMsg::kOwnsBuffer)) return;
  msg.receiveBuffer = std::exchange(msg.buffer, nullptr);
  msg.receiveSize = std::exchange(msg.size, 0);
  msg.position = 0;
  msg.Set(StrMsg::kOwnsReceiveBuffer, true);
}

}  // namespace zr4
