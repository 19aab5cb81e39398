// The object in which string messages are built, received and parsed.
//
//   StrMsg msg;
//   StrMsgMakeL(msg, MSG_DATA, buffer_id, length);
//   if (StrParseStartL(msg) == MSG_DATA) StrParseNNextL(msg, buffer_id, length);
//
// str_msg_build.h has the calls that build, str_msg_parse.h those that parse.
//
// A call fails with -1 or null and marks no error. The buffer is kept from message to message, so
// a warm object allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/cmn/text/message_text.h"

namespace zr4 {

struct StrMsg {
  static constexpr std::uint32_t kOwnsBuffer = 1;
  static constexpr std::uint32_t kLimited = 2;  ///< Messages built here stay below 100 KB.
  static constexpr std::uint32_t kOwnsReceiveBuffer = 16;
  static constexpr std::uint32_t kGlobal = 64;
  static constexpr std::uint32_t kOnHeap = 128;

  constexpr StrMsg() = default;
  StrMsg(StrMsg&& other) noexcept;
  StrMsg& operator=(StrMsg&& other) noexcept;
  ~StrMsg();

  bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }
  void Set(std::uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

  std::uint32_t flags = 0;
  int size = 0;
  char* buffer = nullptr;  ///< The message being built, or the one last received.
  int position = 0;        ///< The offset of that message's last byte.
  int mark = 0;
  const char* next = nullptr;           ///< The separator of the next field; null when not parsing.
  const char* receiveBuffer = nullptr;  ///< A message being parsed that is not in `buffer`.
  int receiveSize = 0;
};

/// Frees what the object owns, and the object too if it came from StrMsgNew (the pointer then
/// becomes null). Leaves the per-process object alone.
void StrMsgDelete(StrMsg*& msg);

struct StrMsgDeleter {
  void operator()(StrMsg* msg) const { StrMsgDelete(msg); }
};
/// Holds an object from StrMsgNew, or the per-process one.
using StrMsgPtr = std::unique_ptr<StrMsg, StrMsgDeleter>;

StrMsgPtr StrMsgNew();
/// The per-process object, which every module shares: finish with it before calling another.
StrMsg& StrMsgGetGlobal();

/// Makes the object as new. 0.
int StrMsgInitL(StrMsg& msg);
/// Frees both buffers, if owned.
void StrMsgFreeL(StrMsg& msg);
/// Gives up the buffer, unless it is owned and within the size class of a `keep` other than 0.
void StrMsgReleaseBufferL(StrMsg& msg, int keep);
/// Drops the receive buffer.
void StrMsgParseDoneL(StrMsg& msg);

/// The place for a packet of exactly `length` bytes, or null when that is beyond dynBufMax. Once it
/// is filled, the object holds a closed message whatever the bytes are: parsing sees nothing behind
/// them and nothing of an earlier message. That stays true of the text when it is detached.
char* StrMsgReceiveRoomL(StrMsg& msg, std::size_t length);

/// The payload to send, or the one just received. Empty without a buffer.
inline std::span<const char> StrMsgBytesL(const StrMsg& msg) {
  return {msg.buffer, msg.buffer != nullptr ? static_cast<std::size_t>(msg.position) + 1 : 0};
}

inline char* StrMsgGetBufL(const StrMsg& msg) { return msg.buffer; }
/// The message to parse: the receive buffer, else the buffer.
inline const char* StrMsgGetRBufL(const StrMsg& msg) {
  return msg.receiveBuffer != nullptr ? msg.receiveBuffer : msg.buffer;
}
inline int StrMsgSizeBufL(const StrMsg& msg) { return StrMsgTSize(msg.buffer); }
inline int StrMsgSizeRBufL(const StrMsg& msg) { return StrMsgTSize(StrMsgGetRBufL(msg)); }
inline void StrMsgSet100kLimitL(StrMsg& msg, bool on) { msg.Set(StrMsg::kLimited, on); }

/// How StrMsgAttachBufL takes a buffer; a set of bits.
namespace attach {
inline constexpr unsigned kOwn = 1;  ///< It came from safe_malloc and is the object's from now on.
inline constexpr unsigned kLimit = 2;
inline constexpr unsigned kFindEnd = 4;  ///< The position is the end of the message in it.
}  // namespace attach

/// Puts the caller's buffer in place of the object's. Returns the position.
int StrMsgAttachBufL(StrMsg& msg, char* buffer, int size, int position, unsigned how);
/// Hands over the buffer, or the message to parse. Null when the object does not own it.
OwnedText StrMsgDetachBufL(StrMsg& msg);
OwnedText StrMsgDetachRBufL(StrMsg& msg);

/// Copies a message of `size` bytes (0: its total size) into a buffer of the object's own. Fails
/// for null and for a text that lies in that buffer.
int StrMsgCopyNew(const char* text, int size, StrMsg& msg);
/// Borrows a message in `size` bytes (0: unknown), to parse or to send. Its code, or -1.
int StrMsgUseL(StrMsg& msg, char* text, int size = 0);
/// Makes `text`, else the message received, the one to send.
void StrMsgPrepareForBounceL(StrMsg& msg, char* text = nullptr);
/// Moves the message aside, where it can still be parsed while the next one is built.
void StrMsgPrepareForConcurrentAppendL(StrMsg& msg);

}  // namespace zr4
