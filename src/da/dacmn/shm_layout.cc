/*
 * Describes how a shared segment is divided into sections of equally large buffers, and carries
 * that description in messages. Fits must hold before Buffer or BlockSize is used, since they
 * check nothing themselves.
 */
#include "da/dacmn/shm_layout.h"

#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/zr4df/block.h"
#include "lib/zr4df/records.h"

namespace zr4 {
namespace {

constexpr std::size_t kSmallestBlock = sizeof(DaBlockHeader) + sizeof(DaRecordHeader);

}  // namespace

bool DaShmLayout::Fits() const {
  // These tests come first because the division and the casts below rely on positive sizes.
  if (section < 0 || bufNum < 1 || bufSize < 1 || bufOffset < 0) return false;
  if (BlockOffset() + kSmallestBlock > static_cast<std::size_t>(bufSize)) return false;
  // Dividing avoids an overflow of the product in bytes. A size of 1048576 with buffers of 8192
  // holds 128, so with bufNum 32 sections 0 to 3 fit and section 4 does not.
  return (std::int64_t{section} + 1) * bufNum <= size / bufSize;
}

std::span<std::byte> DaShmLayout::Buffer(int id) const {
  const auto length = static_cast<std::size_t>(bufSize);
  // In section 1 with bufNum 8, id 2 is the eleventh buffer of the segment.
  return {reinterpret_cast<std::byte*>(base) + length * (section * bufNum + id), length};
}

std::size_t DaShmLayout::BlockOffset() const { return AlignedForRecord(bufOffset); }

std::size_t DaShmLayout::BlockSize() const { return bufSize - BlockOffset(); }

bool ReadAgentLayout(StrMsg& message, DaShmLayout& layout) {
  std::int64_t key = 0;  // A key with its top bit set may come with a sign or without.
  const char* address = nullptr;
  if (StrParseNNextL(message, layout.section, key, address, layout.bufSize, layout.bufNum,
                     layout.size, layout.bufOffset) < 0) {
    return false;
  }
  void* proposed = nullptr;
  StrAtoAddr(address, proposed);
  layout.base = static_cast<char*>(proposed);
  layout.key = static_cast<key_t>(key);
  return true;
}

bool ReadRelayLayout(StrMsg& message, DaShmLayout& layout) {
  layout.base = nullptr;
  return StrParseNNextL(message, layout.key, layout.size, layout.section, layout.bufNum,
                        layout.bufSize, layout.bufOffset) == 0;
}

int MakeRelayListen(StrMsg& message, const DaShmLayout& layout) {
  // The order of the fields must match ReadRelayLayout; the agent's message has a different one.
  return StrMsgMakeL(message, MSG_LISTEN, layout.key, layout.size, layout.section, layout.bufNum,
                     layout.bufSize, layout.bufOffset);
}

}  // namespace zr4
