// What a restore makes of damage on the medium. A wrong magic number and a gap between records are
// reported, and the read goes on: such a medium may be the only one there is.
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/rda_context.h"
#include "da/dacmn/trace_levels.h"
#include "lib/zr4df/admission.h"

namespace zr4 {
namespace {

/// Reported in the name of the check, which is the one that an operator looks for.
template <typename... Args>
Soundness Reject(RdaContext& rda, LevelAt check, MessageId message, const Args&... args) {
  // The stream is given up in every case, but the message depends on what Abandon answers, so that
  // a stream already dead is not reported again.
  if (rda.path.Abandon()) ErhTell(check, message, args...);
  return Soundness::kFailed;
}

}  // namespace

Soundness RbmCheckDAblk(RdaContext& rda, std::span<std::byte> block) {
  DaBlockHeader header;
  // From here on the tests read the copy in header, since the block itself can still change in
  // shared memory.
  const FormatFault fault = AdmitBlock(block, header);
  if (fault == FormatFault::kNoHeader) return Reject(rda, ErhLevel::kCritical, msg::kBadHeader);
  if (header.magic != kBlockMagic) {
    // With a further fault, Reject below sends this same message, so it is sent here only when the
    // magic number is the sole complaint.
    if (fault == FormatFault::kNone) ErhTell(ErhLevel::kCritical, msg::kBadHeader);
    DbgTrace(dbg::kStream, "%s: Wrong magic cookie %X", __func__, header.magic);
  }
  if (fault == FormatFault::kVersion) {
    DbgTrace(dbg::kStream, "%s: Wrong block version %d", __func__, header.version);
    return Reject(rda, ErhLevel::kCritical, msg::kBadHeader);
  }
  if (fault != FormatFault::kNone) {
    DbgTrace(dbg::kUnexpected, "%s: Block %u uses %u of its %zu bytes", __func__, header.sequence,
             header.bytesUsed, block.size());
    return Reject(rda, ErhLevel::kCritical, msg::kBadHeader);
  }

  // After block 41 the expected number is 42: block 42 is taken, 41 is a double, and 40 or 43 ends
  // the read. An expected 0 accepts any number.
  if (header.sequence == rda.blockSeqNo || rda.blockSeqNo == 0) {
    rda.blockSeqNo = header.sequence + 1;
    // first() requires bytesUsed to lie within the block, which is why all format faults must be
    // turned away above.
    rda.unread = block.first(header.bytesUsed).subspan(sizeof header);
    return Soundness::kUsable;
  }
  // Neither unread nor the expected number changes, so the block after the double is still judged
  // correctly.
  if (header.sequence + 1 == rda.blockSeqNo) {
    ErhTell(ErhLevel::kWarning, msg::kBlockSequence, rda.blockSeqNo);
    return Soundness::kDoubled;
  }
  return Reject(rda, ErhLevel::kCritical, msg::kBlockSequence, rda.blockSeqNo);
}

Soundness RbmCheckDArec(RdaContext& rda) {
  const FormatFault fault = AdmitRecord(rda.unread, rda.checked);
  // Must precede the use of header(), as there is no header to look at.
  if (fault == FormatFault::kNoHeader)
    return Reject(rda, ErhLevel::kCritical, msg::kReadBeyondBlock);
  const DaRecordHeader& header = *rda.checked.header();
  if (header.magic != kRecordMagic) {
    if (fault == FormatFault::kNone) ErhTell(ErhLevel::kCritical, msg::kBadHeader);
    DbgTrace(dbg::kStream, "%s: Wrong record header magic cookie %X", __func__, header.magic);
  }
  if (fault == FormatFault::kVersion) {
    DbgTrace(dbg::kStream, "%s: Wrong record header version %d", __func__, header.headerVersion);
    return Reject(rda, ErhLevel::kCritical, msg::kBadHeader);
  }
  if (fault != FormatFault::kNone) {
    DbgTrace(dbg::kUnexpected, "%s: Record %u of kind %u and length %u has format fault %d",
             __func__, header.sequence, header.kind, header.length, fault);
    return Reject(rda, ErhLevel::kCritical,
                  fault == FormatFault::kOverrun ? msg::kReadBeyondBlock : msg::kBadHeader);
  }

  // Unlike a block, a record after a gap is kept. With 10 expected, 9 is a double, while 12 is
  // reported, handed out, and followed by an expected 13.
  if (header.sequence != rda.recSeqNo && rda.recSeqNo != 0) {
    if (header.sequence + 1 == rda.recSeqNo) {
      DbgTrace(dbg::kStream, "ERROR: Doubled block found on tape, recSeqNo= %d. Skipping it",
               header.sequence);
      ErhTell(ErhLevel::kWarning, msg::kRecordSequence, rda.recSeqNo);
      return Soundness::kDoubled;
    }
    ErhTell(ErhLevel::kMajor, msg::kRecordSequence, rda.recSeqNo);
    DbgTrace(dbg::kStream, "%s: \tRecord sequence error!\n", __func__);
  }
  rda.recSeqNo = header.sequence + 1;
  return Soundness::kUsable;
}

}  // namespace zr4
