/*
 * Sends a version's blocks to the disk agent through a ring of buffers. Play fills them with Read
 * and announces them with SendBlock until all are out or the blocks end, then waits for the oldest
 * to come back. A stop ends the object, while a close lets Run accept another line, on which Play
 * starts again from block 0.
 */
#include <algorithm>
#include <utility>

#include "suite/media_agent.h"

namespace standin {
namespace {

/// A disk agent that returns the last block and does not stop wants more than the medium holds.
constexpr int kMillisecondsToStop = 2000;

}  // namespace

bool MediaAgent::Play(Line& line) {
  if (!Open(line)) return false;
  blocks_ = 0;
  const int count = settings_.bufferCount;
  for (int64_t returned = 0;;) {
    // With 4 buffers, blocks 0 to 3 go out at once, and block 4 waits until buffer 0, which is 4 %
    // 4, is back.
    while (blocks_ - returned < count && Read(BlockIn(Buffer(blocks_ % count)))) {
      if (!SendBlock(line, blocks_ % count)) return false;
      ++blocks_;
    }
    if (returned == blocks_ && !line.connection().Readable(kMillisecondsToStop)) return false;

    const Message* message = line.NextToServe();
    if (!message || message->code == code::kAbort) return false;
    if (message->code == code::kClose) return true;
    if (message->code == code::kStop) break;
    if (message->code != code::kData || message->Number(0) != stream_.daId || returned == blocks_ ||
        message->Number(1) != returned % count) {
      return line.Complain("not the buffer that is due back");
    }
    ++returned;
    if (stream_.segment) stream_.segment->Unlist();
  }

  // A relay would take a close that overtook its own stop for an abort.
  if (Survives(line, kAtEnd)) {
    while (line.Next()) continue;
  }
  return false;
}

bool MediaAgent::Read(std::span<char> block) {
  if (settings_.blockSource) return settings_.blockSource(blocks_, block);
  bool found = false;
  auto copy = [&](Version& version) {
    found = std::cmp_less(blocks_, version.medium.size());
    if (!found) return;
    const size_t size = version.medium[blocks_].copy(block.data(), block.size());
    // Keep stored just the used part, and without the zeros the rest of the buffer could still
    // show an earlier block.
    std::ranges::fill(block.subspan(size), 0);
  };
  stream_.cell.idb.Edit(stream_.versionId, std::ref(copy));
  return found;
}

bool MediaAgent::SendBlock(Line& line, int id) {
  notice_.fields[0] = std::to_string(id);
  if (!Survives(line, blocks_) || !line.Send(notice_)) return false;
  if (!stream_.BlocksOnLine()) return true;

  const std::string_view contents(line_buffer_.data(), line_buffer_.size());
  if (!stream_.Strike(Mishap::kAgentResetsInContents, blocks_)) return line.SendPacket(contents);
  // The header promises the full length, but half of the contents follow before the reset.
  line.connection().SendBytes(PacketHeader(contents.size()));
  line.connection().SendBytes(contents.substr(0, contents.size() / 2));
  line.Reset();
  return false;
}

}  // namespace standin
