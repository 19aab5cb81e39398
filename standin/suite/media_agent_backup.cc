/*
 * Stores the blocks of a backup as the disk agent announces them. Store loops over the messages,
 * TakeBlock finds a block's bytes in the shared segment, in the caller's own or on the line, Keep
 * files the block and its records under the version, and Acknowledge gives the buffer back.
 * blocks_ and end_stored_ outlive a line, so that Resume can tell a returning disk agent where the
 * backup stands.
 */
#include <algorithm>

#include "suite/media_agent.h"

namespace standin {
namespace {

constexpr int kAgentFailed = 2;  // an abort code

}  // namespace

bool MediaAgent::Store(Line& line) {
  bool going = opened_ ? Resume(line) : Open(line);
  // Uses Next, not NextToServe, because a block's contents may follow its notice and must be read
  // before a hook takes the notice.
  while (const Message* message = going ? line.Next() : nullptr) {
    if (message->code == code::kData || message->code == code::kDataNoCopy) {
      going = TakeBlock(line, *message);
    } else if (line.Intercept(*message) || message->code == code::kProbe) {
      continue;
    } else if (message->code == code::kStop) {
      EndOfData(line);
      return false;
    } else {
      going = line.Complain("the media agent does not serve this");
    }
  }
  // True after a reset by this side, so that Run accepts another line.
  if (line.dropped()) return opened_ && !aborted_;

  // A disk agent whose relay died with its last message is waiting for the session manager.
  if (end_stored_) stream_.Abort(kAgentFailed);
  return false;
}

bool MediaAgent::Resume(Line& line) {
  line.Send(Geometry());
  const Message* hello = line.NextToServe();
  if (!hello) return false;
  if (hello->code != code::kAgentReconnect || hello->Number(0) != stream_.daId) {
    return line.Complain("no request to reconnect this disk agent");
  }
  // Every stored block counts as acknowledged, whether or not the acknowledgement arrived.
  const std::string count = std::to_string(blocks_ % (2 * settings_.bufferCount));
  // With 4 buffers the count wraps at 8, so that 13 stored blocks are reported as 5.
  return line.Send({code::kBufferState, {count, count}});
}

bool MediaAgent::TakeBlock(Line& line, const Message& notice) {
  const auto id = notice.Number(0);
  if (id < 0 || id >= settings_.bufferCount) return line.Complain("no such buffer");
  if (stream_.segment) stream_.segment->Unlist();
  if (!Survives(line, blocks_)) return false;

  std::span<char> buffer = Buffer(id);
  std::optional<Segment> callers_own;
  if (notice.code == code::kDataNoCopy) {
    buffer = callers_own.emplace(notice.Number(1), buffer_size_).bytes();
    if (buffer.empty()) return line.Complain("no segment has the block");
  } else if (stream_.BlocksOnLine() && !ReceiveContents(line, buffer)) {
    return false;
  }
  // An intercepted block is neither kept, counted nor acknowledged here.
  if (line.Intercept(notice)) return true;

  if (const auto fault = stream_.Strike(Mishap::kAgentLosesAcks, blocks_)) {
    // Capped, as a disk agent whose buffers are all unacknowledged has none left to send, and the
    // reset in Acknowledge would not come.
    acks_to_lose_ = std::min(fault->value, settings_.bufferCount);
  }
  Keep({BlockIn(buffer).data(), block_size_});
  // Counted before the acknowledgement goes out, so that Resume reports the block even if its
  // acknowledgement is lost.
  ++blocks_;
  return Acknowledge(line, id);
}

bool MediaAgent::ReceiveContents(Line& line, std::span<char> buffer) {
  const auto length = line.connection().ReceiveLength();
  if (!length) return false;
  if (*length != buffer.size()) return line.Complain("no whole buffer follows the notice");
  if (!stream_.Strike(Mishap::kAgentResetsInContents, blocks_)) {
    return line.connection().ReceiveBytes(buffer);
  }
  line.connection().ReceiveBytes(buffer.first(buffer.size() / 2));
  line.Reset();
  return false;
}

bool MediaAgent::Acknowledge(Line& line, int id) {
  if (acks_to_lose_ == 0) {
    notice_.fields[0] = std::to_string(id);
    return line.Send(notice_);
  }
  // A count of 3 passes over two acknowledgements in silence and resets the line in place of the
  // third. The end record brings the reset forward, since no further block need come to count
  // down.
  if (--acks_to_lose_ > 0 && !end_stored_) return true;
  acks_to_lose_ = 0;
  line.Reset();
  return false;
}

void MediaAgent::Keep(std::string_view block) {
  const auto edit = [&](const auto& change) { stream_.cell.idb.Edit(stream_.versionId, change); };
  if (settings_.blockSink) settings_.blockSink(block);
  if (settings_.keepMedia) {
    edit([&](Version& version) { version.medium.emplace_back(UsedPart(block)); });
  }

  for (auto record = NextRecord(block); record; record = NextRecord(block, record)) {
    if (record->kind() == RecordKind::kAttributes) {
      edit([&](Version& version) { version.items.push_back(record->item()); });
    } else if (record->kind() == RecordKind::kEnd) {
      end_stored_ = true;
      edit([&](Version& version) {
        version.completionCode = record->completionCode();
        // Only a version still running can complete; with another status it ends as failed even if
        // the code is 0.
        const bool sound = version.status == Status::kRunning && version.completionCode == 0;
        version.status = sound ? Status::kCompleted : Status::kFailed;
      });
    }
  }
}

void MediaAgent::EndOfData(Line& line) {
  if (Survives(line, kAtEnd)) {
    stream_.Confirm();
  } else {
    stream_.Abort(kAgentFailed);
  }
  // A relay would take a close that overtook its own stop for an abort.
  while (line.Next()) continue;
}

}  // namespace standin
