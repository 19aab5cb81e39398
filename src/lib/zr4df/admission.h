// The one check of what comes from a medium. It needs no runtime, and touches no byte outside the
// span that it is given. Magic numbers and sequence numbers are left to the reader, who may go on
// in spite of them.
#pragma once

#include <span>
#include <string_view>

#include "lib/zr4df/block.h"
#include "lib/zr4df/records.h"

namespace zr4 {

enum class FormatFault {
  kNone,
  kNoHeader,  ///< Too few bytes for a header; nothing was converted.
  kVersion,   ///< Written by a later release.
  kOverrun,   ///< The bytes used, or the record's length, go beyond the span.
  kUnknownKind,
  kTooShort,     ///< Less than the fixed part.
  kStrayOffset,  ///< A text or the data does not lie in the record.
};

/// Converts the block's header to host order, in place and into `header`. Only `header` holds what
/// was checked: a peer that shares the block may change it at any time, so its own header is not
/// to be read again. Without a fault the bytes used lie between the size of the header and that of
/// the span. Without a header `header` is left as it was.
FormatFault AdmitBlock(std::span<std::byte> block, DaBlockHeader& header);

/// Converts the record at the front of a block's unread bytes to host order, in place and its
/// header into `header`, the one copy that was checked, as for a block. Without a fault the first
/// `header.length` bytes may be read as `header.kind` says, with the calls below on a copy; with
/// one, only `header`.
FormatFault AdmitRecord(std::span<std::byte> unread, DaRecordHeader& header);

/// The parts of an admitted record, in place.
std::span<std::byte> DataOf(DaDataRecord& record);
std::span<const std::byte> DataOf(const DaExtAttrRecord& record);
/// A NUL follows the view.
std::string_view NameOf(const DaAttrRecord& record);
/// UTF-16, perhaps at an odd address. Two zero bytes follow the span.
std::span<const std::byte> NameOf(const DaNtAttrRecord& record);
std::span<const std::byte, kCryptBlockSize> BlockOf(const DaCryptRecord& record,
                                                    DaCryptPlace place);

}  // namespace zr4
