#include "da/dacmn/notice_batch.h"

#include <algorithm>

#include "da/dacmn/media_path.h"

namespace zr4 {
namespace {

/// Beside the copy of this much, a write no longer counts.
constexpr int kBytesPerWrite = 256 << 10;

}  // namespace

// The buffers go round among two processes, or three with a relay, and none may run dry.
int NoticesPerWrite(const DaShmLayout& layout) {
  // Until a stream has its geometry there is nothing to share.
  if (layout.bufSize < 1) return 1;
  const int share = Dacmn().netIO ? (layout.bufNum + 1) / 3 : layout.bufNum / 2;
  return std::min(share, kBytesPerWrite / layout.bufSize);
}

NoticeBatch::NoticeBatch(MediaPath& path) : path_(path) {
  if (path_.alive()) path_.SetNoticesPerWrite(NoticesPerWrite(path_.layout()));
}

NoticeBatch::~NoticeBatch() {
  path_.SetNoticesPerWrite(1);
  path_.SendHeldNotices();
}

}  // namespace zr4
