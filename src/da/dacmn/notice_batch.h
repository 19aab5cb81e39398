#pragma once

namespace zr4 {

class MediaPath;

/// Spans one call that moves many blocks. A write costs more than the copy of a small block, so
/// meanwhile a few notices share one. None is held back over a wait, or past this object's life; a
/// send that fails at its end fails the stream's next call.
class [[nodiscard]] NoticeBatch {
 public:
  explicit NoticeBatch(MediaPath& path);
  NoticeBatch(const NoticeBatch&) = delete;
  ~NoticeBatch();

 private:
  MediaPath& path_;
};

}  // namespace zr4
