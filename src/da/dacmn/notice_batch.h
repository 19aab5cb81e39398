#pragma once

#include "da/dacmn/shm_layout.h"

namespace zr4 {

class MediaPath;

/// How many notices are worth gathering for one write, under a layout that fits. Below 2: none,
/// which is also the answer for a stream that has no layout yet.
int NoticesPerWrite(const DaShmLayout& layout);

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
