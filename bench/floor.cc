#include "bench/floor.h"

#include <cstring>
#include <optional>

#include "suite/segment.h"
#include "suite/wire/connection.h"

namespace bench {
namespace {

using namespace standin;
using std::to_string;

std::string Packet(const Message& message) {
  const std::string payload = Encode(message);
  return PacketHeader(payload.size()) + payload;
}

/// An opened line to a media agent. Its buffers go round in order, so no id needs to be read.
struct OpenLine {
  explicit OpenLine(const AgentAddress& agent) : line(Connection::Dial(agent.address, agent.port)) {
    Require(line != nullptr, "the floor cannot reach the media agent");
    line->Send(line->Receive().value());  // Agrees to the protocol that is proposed.
    const Message geometry = line->Receive().value();
    blockSize = geometry.Number(3);
    bufferCount = geometry.Number(4);
    if (const key_t key = geometry.Number(1)) segment.emplace(key, geometry.Number(5));
    line->Send({code::kOpen, {to_string(agent.daId)}});
  }
  ~OpenLine() { line->Send({code::kStop}); }

  char* Shared(size_t id) const { return &segment->bytes()[id * blockSize]; }
  static void Check(bool done) {
    if (!done) Require(false, "the floor has lost the media agent");
  }

  const std::unique_ptr<Connection> line;
  size_t blockSize, bufferCount;
  std::optional<Segment> segment;  ///< none when the blocks are on the line
};

}  // namespace

void FloorBackup(const AgentAddress& agent, std::span<char> buffer, uint64_t bytes) {
  const OpenLine to(agent);
  const size_t size = to.blockSize, count = to.bufferCount, blocks = bytes / size;

  // A notice and its block leave in one write.
  std::vector<std::string> writes;
  for (size_t id = 0; id < count; ++id) {
    writes.push_back(Packet({code::kData, {to_string(id)}}));
    if (!to.segment) writes.back() += PacketHeader(size) + std::string(size, '\0');
  }

  for (size_t block = 0; block < blocks + count; ++block) {
    if (block >= count) to.Check(to.line->ReceivePacket().has_value());
    if (block >= blocks) continue;
    std::string& write = writes[block % count];
    char* const room = to.segment ? to.Shared(block % count) : &write[write.size() - size];
    std::memcpy(room, &buffer[block * size % buffer.size()], size);
    to.Check(to.line->SendBytes(write));
  }
}

void FloorRestore(const AgentAddress& agent, std::span<char> buffer, uint64_t bytes) {
  const OpenLine from(agent);
  const size_t size = from.blockSize, count = from.bufferCount, blocks = bytes / size;

  std::vector<std::string> acknowledgements;
  for (size_t id = 0; id < count; ++id) {
    acknowledgements.push_back(Packet({code::kData, {to_string(agent.daId), to_string(id)}}));
  }

  for (size_t block = 0; block < blocks; ++block) {
    auto packet = from.line->ReceivePacket();
    if (!from.segment) packet = from.line->ReceivePacket();
    from.Check(packet.has_value());
    const char* const contents = from.segment ? from.Shared(block % count) : packet->data();
    std::memcpy(&buffer[block * size % buffer.size()], contents, size);
    from.Check(from.line->SendBytes(acknowledgements[block % count]));
  }
}

}  // namespace bench
