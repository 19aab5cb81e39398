// The backup buffer manager: records are built in place in shared memory, and each full block goes
// to the media agent.
//
//   BmInit;  then BmAlloc and BmWrite for each record (record_writers.h);  BmFlush;  BmExit
//
// A failure is reported once. The stream is then dead: every further call fails at once and in
// silence, and BmExit is still due. Only a record that is too large leaves the stream alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "da/dacmn/notice_batch.h"
#include "da/dacmn/path_params.h"
#include "da/dacmn/stream_state.h"

namespace zr4 {

/// Opens the stream and starts its first block. A failure leaves nothing to close.
bool BmInit(const DaPathParams& params);

/// The size of a buffer, and the offset in it of a block's first record.
void BmGetParams(int& buffer_size, int& first_record_offset);

/// Room for the next record, as much as the current block has between the two sizes; it moves on to
/// a new block if need be. Empty on failure. Nothing is taken until BmWrite.
std::span<std::byte> BmAlloc(std::size_t largest, std::size_t smallest);

/// The same in a buffer of the caller's, laid out like ours, that the media agent finds by the tag.
/// The room is all of its block.
std::span<std::byte> BmAllocShm(std::byte* buffer, std::uint32_t tag);

/// Commits the record, in host order, at the start of the latest room.
bool BmWrite(std::size_t length);

/// For a caller that is about to write many records in a row.
NoticeBatch BmBatchNotices();

/// The sequence number of the next record.
std::uint32_t& BmRecSeqNo();

/// Sends the last block. True only when the media agent has acknowledged every block.
bool BmFlush();

/// Stops and closes the stream, whatever its state. Without `abort` it waits for the session
/// manager's verdict. False when the stream has failed, now or earlier: the object is not safe.
bool BmExit(bool abort);

/// Serves the session manager and the media agent until the state's wait is over.
DaState BmEventLoop(DaState state);

/// Whether an event on a third connection aborts the stream, as it does at first. Gives the former
/// setting.
bool BdaIPCAbortSwitch(bool aborts);

}  // namespace zr4
