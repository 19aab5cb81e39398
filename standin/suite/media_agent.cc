/*
 * Greets disk agents and holds what backup and restore share. Run accepts lines one after another
 * and hands each to Store or Play, which use Open for the greeting. Open negotiates a protocol,
 * creates the segment if the blocks do not travel on the line, and sends the geometry. Survives is
 * where resets, aborts and hang-ups strike, and its false result ends the line.
 */
#include "suite/media_agent.h"

#include "suite/peers.h"

namespace standin {
namespace {

using std::to_string;

constexpr int kMayGoOn = 2;  // a flag of a protocol message

// A backup records its block size in the version; a restore takes the recorded one, unless it is 0
// or a blockSource makes the blocks, when the setting holds.
size_t BlockSizeOf(Stream& stream) {
  size_t size = stream.settings->blockSize;
  stream.cell.idb.Edit(stream.versionId, [&](Version& version) {
    if (stream.backup) version.blockSize = size;
    if (version.blockSize != 0 && !stream.settings->blockSource) size = version.blockSize;
  });
  return size;
}

Message Proposal(int version, int flags) {
  return {code::kProtocol, {"28", to_string(version), "600", "1", "media agent", to_string(flags)}};
}

}  // namespace

void StartMediaAgent(const std::shared_ptr<Stream>& stream) {
  stream->cell.workers.Run([stream] { MediaAgent(*stream).Run(); });
}

// The order of the fields matters, as buffer_size_ needs block_size_: an offset of 20 and blocks
// of 1024 bytes give buffers of 24 + 1024 = 1048.
MediaAgent::MediaAgent(Stream& stream)
    : stream_(stream),
      settings_(*stream.settings),
      block_size_(BlockSizeOf(stream)),
      buffer_size_(RoundUpTo8(settings_.bufferOffset) + block_size_),
      section_(stream.backup ? settings_.section : 0),
      line_buffer_(stream.BlocksOnLine() ? buffer_size_ : 0) {}

void MediaAgent::Run() {
  const Workers::Interruptible interruptible(stream_.cell.workers, stream_.agent.socket());
  while (auto connection = stream_.agent.Accept()) {
    Line line(stream_.cell, Peer::kMediaAgent, std::move(connection));
    if (!(stream_.backup ? Store(line) : Play(line))) break;
  }
  stream_.Close();
}

bool MediaAgent::Open(Line& line) {
  if (!Survives(line, kAtStart) || !Negotiate(line)) return false;
  if (!stream_.BlocksOnLine()) stream_.segment.emplace(SegmentSize());
  if (!line.Send(Geometry())) return false;

  const Message* open = line.NextToServe();
  if (!open || open->code == code::kStop || open->code == code::kAbort) return false;
  if (open->code != code::kOpen && open->code != code::kOpenNoCopy) {
    return line.Complain("the media agent waits to be opened");
  }
  if (open->Number(0) != stream_.daId) return line.Complain("another disk agent's id");
  return opened_ = true;
}

// A disk agent accepts by echoing the version with kMayGoOn set. Without the flag the next version
// is tried, and after the last one a proposal with no flags ends the talks.
bool MediaAgent::Negotiate(Line& line) {
  for (const int version : settings_.protocolVersions) {
    line.Send(Proposal(version, kMayGoOn));
    const Message* answer = line.NextToServe();
    if (!answer) return false;
    if (answer->code != code::kProtocol || answer->Number(1) != version) {
      return line.Complain("no answer to the proposed protocol");
    }
    if (answer->Number(5) & kMayGoOn) return true;
  }
  if (settings_.protocolVersions.empty()) return true;
  line.Send(Proposal(settings_.protocolVersions.back(), 0));
  return false;
}

// A reset leaves aborted_ unset, so that Store can let the disk agent come back, whereas an abort
// or a hang-up rules that out.
bool MediaAgent::Survives(Line& line, int64_t at) {
  if (at != kAtStart) stream_.StrikeManager(at);
  if (stream_.Strike(Mishap::kAgentResets, at)) {
    line.Reset();
    return false;
  }
  const bool aborts = stream_.Strike(Mishap::kAgentAborts, at).has_value();
  if (!aborts && !stream_.Strike(Mishap::kAgentHangsUp, at)) return true;

  aborted_ = true;
  stream_.Fail();
  if (aborts) line.Send({code::kAbort});
  line.HangUp();
  return false;
}

Message MediaAgent::Geometry() const {
  return {code::kListen,
          {to_string(section_), to_string(stream_.segment ? stream_.segment->key() : 0), "0",
           to_string(buffer_size_), to_string(settings_.bufferCount), to_string(SegmentSize()),
           to_string(settings_.bufferOffset)}};
}

// With section 2 and 4 buffers there is room for 12, and Buffer(1) has index 2 times 4 plus 1,
// which is 9.
size_t MediaAgent::SegmentSize() const {
  return buffer_size_ * settings_.bufferCount * (section_ + 1);
}

std::span<char> MediaAgent::Buffer(int id) {
  if (!stream_.segment) return line_buffer_;
  const size_t index = section_ * settings_.bufferCount + id;
  return stream_.segment->bytes().subspan(index * buffer_size_, buffer_size_);
}

}  // namespace standin
