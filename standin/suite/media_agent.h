#pragma once

#include <span>
#include <vector>

#include "suite/stream.h"

namespace standin {

/// The media agent of one object: the greeting, the buffers and the faults of both directions.
class MediaAgent {
 public:
  explicit MediaAgent(Stream& stream);

  void Run();

 private:
  // Each of these returns true when the disk agent may come back on another line.
  bool Store(Line& line);  // in media_agent_backup.cc
  bool Play(Line& line);   // in media_agent_restore.cc

  // These return false when the line is over.
  bool Open(Line& line);
  bool Negotiate(Line& line);
  bool Resume(Line& line);
  bool Survives(Line& line, int64_t at);
  bool TakeBlock(Line& line, const Message& notice);
  bool ReceiveContents(Line& line, std::span<char> buffer);
  bool Acknowledge(Line& line, int id);
  bool SendBlock(Line& line, int id);

  Message Geometry() const;
  size_t SegmentSize() const;
  std::span<char> Buffer(int id);
  std::span<char> BlockIn(std::span<char> buffer) const { return buffer.last(block_size_); }
  void Keep(std::string_view block);
  bool Read(std::span<char> block);
  void EndOfData(Line& line);

  Stream& stream_;
  const Settings& settings_;
  const size_t block_size_, buffer_size_;
  const int section_;
  std::vector<char> line_buffer_;  ///< the one buffer there is when the blocks are on the line
  Message notice_{code::kData, {""}};

  bool opened_ = false, aborted_ = false, end_stored_ = false;
  int64_t blocks_ = 0;  ///< stored, or sent
  int acks_to_lose_ = 0;
};

}  // namespace standin
