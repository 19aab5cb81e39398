// The restore buffer manager: hands out the records of the blocks that the media agent puts into
// shared memory, and gives each buffer back once it has been read.
//
// A failure is reported once. The stream is then dead: every further read fails at once and in
// silence, and RbmExit is still due.
#pragma once

#include "da/dacmn/notice_batch.h"
#include "da/dacmn/path_params.h"
#include "da/dacmn/stream_state.h"
#include "lib/zr4df/admission.h"
#include "lib/zr4df/records.h"

namespace zr4 {

/// Opens the stream and takes its first block. A failure leaves nothing to close.
bool RbmInit(const DaPathParams& params);

/// A record as RbmRead hands it over; both parts are valid until the next read, or RbmExit.
/// `checked` is the copy that was admitted (lib/zr4df/admission.h), and the one to read. The media
/// agent can still write into the shared buffer, so what `at` points to there is never to be
/// trusted: it is the place of a data record's data, which the caller may change, at the offset and
/// length that `checked` gives.
struct RbmRecord {
  DaRecordHeader* at = nullptr;
  const RecordCopy* checked = nullptr;

  explicit operator bool() const { return at != nullptr; }
  const DaRecordHeader& header() const { return *checked->header(); }
};

/// The next record; none when the stream ends or fails.
RbmRecord RbmRead();

/// For a caller that is about to read many records in a row.
NoticeBatch RbmBatchNotices();

/// Stops or aborts the stream, and closes it, whatever its state.
void RbmExit(bool abort);

/// Starts the stream again, in new shared memory.
bool RbmReset();

/// Serves the session manager and the media agent until the state's wait is over.
DaState RbmEventLoop(DaState state);

/// How the latest wait for the geometry or for a block ended.
DaState RdaState();

}  // namespace zr4
