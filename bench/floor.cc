#include "bench/floor.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "suite/medium.h"
#include "suite/segment.h"
#include "suite/wire/connection.h"

namespace bench {
namespace {

using namespace standin;
using std::to_string;

/// Beside the copy of this much, one more write no longer counts.
constexpr size_t kBytesPerWrite = 256 * kKiB;

/// The distances, modulo a page, at which some processors' string moves stall on their own stores.
constexpr uintptr_t kPage = 4096, kNearestSafeDistance = 64;
/// Pieces this small are moved with vector registers.
constexpr size_t kPiece = 1024;

/// memcpy, but never with the target a few bytes past the source modulo a page: there some
/// processors' string moves are ten times slower, and the library avoids that too.
void Copy(char* to, const char* from, size_t size) {
  const uintptr_t distance =
      (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from)) % kPage;
  const size_t piece = distance != 0 && distance < kNearestSafeDistance ? kPiece : size;
  for (size_t done = 0; done < size; done += piece) {
    std::memcpy(to + done, from + done, std::min(piece, size - done));
  }
}

std::string Packet(const Message& message) {
  const std::string payload = Encode(message);
  return PacketHeader(payload.size()) + payload;
}

/// An opened line to a media agent. Its buffers go round in order, so no id needs to be read.
class OpenLine {
 public:
  explicit OpenLine(const AgentAddress& agent)
      : line_(Connection::Dial(agent.address, agent.port)) {
    Require(line_ != nullptr, "the floor cannot reach the media agent");
    line_->Send(line_->Receive().value());  // Agrees to the protocol that is proposed.
    const Message geometry = line_->Receive().value();
    blockSize = geometry.Number(3);
    bufferCount = geometry.Number(4);
    if (const key_t key = geometry.Number(1)) segment_.emplace(key, geometry.Number(5));
    // Small blocks share a write with a few others, as long as the buffers cannot run dry for it.
    perWrite_ = std::clamp<size_t>(kBytesPerWrite / blockSize, 1, std::max(bufferCount / 2, 1UL));
    outgoing_.resize(perWrite_ * (kLargestMessage + (segment_ ? 0 : sizeof(uint32_t) + blockSize)));
    line_->Send({code::kOpen, {to_string(agent.daId)}});
  }
  ~OpenLine() { line_->Send({code::kStop}); }

  /// Where the block of that buffer is, in the segment or in the write that carries it.
  char* BlockOf(size_t id) {
    if (segment_) return &segment_->bytes()[id * blockSize];
    Append(PacketHeader(blockSize));
    return &outgoing_[(used_ += blockSize) - blockSize];
  }
  bool OnLine() const { return !segment_; }

  /// Adds a notice or an acknowledgement to the write, and sends it when it is full.
  void Append(std::string_view bytes) { used_ += bytes.copy(&outgoing_[used_], bytes.size()); }
  void Counted() {
    if (++inWrite_ == perWrite_) Flush();
  }
  void Flush() {
    Check(used_ == 0 || line_->SendBytes({outgoing_.data(), used_}));
    used_ = inWrite_ = 0;
  }
  bool Holding() const { return inWrite_ > 0; }

  std::string_view Receive() const {
    const auto packet = line_->ReceivePacket();
    Check(packet.has_value());
    return *packet;
  }
  bool Waiting() const { return line_->Readable(0); }

  size_t blockSize, bufferCount;

 private:
  static constexpr size_t kLargestMessage = 64;

  static void Check(bool done) {
    if (!done) Require(false, "the floor has lost the media agent");
  }

  const std::unique_ptr<Connection> line_;
  std::optional<Segment> segment_;  ///< none when the blocks are on the line
  std::string outgoing_;
  size_t used_ = 0, inWrite_ = 0, perWrite_ = 1;
};

}  // namespace

void FloorBackup(const AgentAddress& agent, std::span<char> buffer, uint64_t bytes) {
  OpenLine to(agent);
  const size_t size = to.blockSize, count = to.bufferCount, blocks = bytes / size;

  std::vector<std::string> notices;
  for (size_t id = 0; id < count; ++id) notices.push_back(Packet({code::kData, {to_string(id)}}));

  size_t acknowledged = 0;
  for (size_t block = 0; block < blocks; ++block) {
    if (block - acknowledged == count) {
      to.Flush();
      do to.Receive(), ++acknowledged;
      while (acknowledged < block && to.Waiting());
    }
    to.Append(notices[block % count]);
    Copy(to.BlockOf(block % count), &buffer[block * size % buffer.size()], size);
    to.Counted();
  }
  to.Flush();
  for (; acknowledged < blocks; ++acknowledged) to.Receive();
}

void FloorRestore(const AgentAddress& agent, std::span<char> buffer, uint64_t bytes) {
  OpenLine from(agent);
  const size_t size = from.blockSize, count = from.bufferCount;
  const size_t carried = size - kGeneratedDataAt, blocks = (bytes + carried - 1) / carried;

  std::vector<std::string> acknowledgements;
  for (size_t id = 0; id < count; ++id) {
    acknowledgements.push_back(Packet({code::kData, {to_string(agent.daId), to_string(id)}}));
  }

  uint64_t moved = 0;
  for (size_t block = 0; block < blocks; ++block) {
    if (from.Holding() && !from.Waiting()) from.Flush();  // None is held back over a wait.
    std::string_view contents = from.Receive();
    contents = from.OnLine() ? from.Receive() : std::string_view(from.BlockOf(block % count), size);
    // DB2 gets the image's bytes one after another, and the heads of no block.
    contents = contents.substr(kGeneratedDataAt, std::min<uint64_t>(carried, bytes - moved));
    for (size_t length = 0; !contents.empty(); contents.remove_prefix(length), moved += length) {
      const size_t at = moved % buffer.size();
      length = std::min(contents.size(), buffer.size() - at);
      Copy(&buffer[at], contents.data(), length);
    }
    from.Append(acknowledgements[block % count]);
    from.Counted();
  }
  from.Flush();
}

}  // namespace bench
