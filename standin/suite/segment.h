#pragma once

#include <sys/types.h>

#include <span>

namespace standin {

/// An attached System V segment.
class Segment {
 public:
  /// Creates one under a free key. Throws std::system_error.
  explicit Segment(size_t size);
  /// Attaches a peer's; its bytes are empty when there is none of that key and size.
  Segment(key_t key, size_t size);
  Segment(const Segment&) = delete;
  ~Segment();

  key_t key() const { return key_; }
  std::span<char> bytes() const { return bytes_; }

  /// Gives up the key of a created segment, so that not even a crash leaves it behind. For when
  /// the peer has attached.
  void Unlist();

 private:
  void Attach(int id, size_t size);

  key_t key_;
  int listed_id_ = -1;
  std::span<char> bytes_;
};

}  // namespace standin
