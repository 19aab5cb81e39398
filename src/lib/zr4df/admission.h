// The one check of what comes from a medium. It touches no byte outside the span that it is given.
// Magic numbers and sequence numbers are left to the reader, who may go on in spite of them.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "lib/cmn/base/memory.h"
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

/// What AdmitRecord takes of a record, in host order: the one copy that was checked, and the only
/// one to be read. A peer that shares the block may write into it at any time, so what lies there
/// is checked once, here, and never read again, but for the data of a data record. The copy holds
/// the header and all that follows it, except that data and the letters of padding.
class RecordCopy {
 public:
  /// Null before the first record, and after a record without a header.
  const DaRecordHeader* header() const {
    return bytes_.empty() ? nullptr : reinterpret_cast<const DaRecordHeader*>(bytes_.data());
  }
  std::span<const std::byte> bytes() const { return bytes_; }

 private:
  friend FormatFault AdmitRecord(std::span<std::byte> unread, RecordCopy& copy);
  Vector<std::byte> bytes_;
};

/// Converts the record at the front of a block's unread bytes to host order, in place, takes the
/// copy and checks it. Without a fault the first `header()->length` bytes of `unread` hold the
/// record, and the copy may be read as its kind says, with the calls below; with one, only its
/// header.
FormatFault AdmitRecord(std::span<std::byte> unread, RecordCopy& copy);

// The parts of a record. Their bounds are the record's length, so each is to be called on a record
// that lies whole in memory, as an admitted copy does; what lies outside the record is none of
// theirs.

/// Of a record with its data, which the copy lacks.
std::span<std::byte> DataOf(DaDataRecord& record);
std::span<const std::byte> DataOf(const DaExtAttrRecord& record);
/// A NUL follows the view. Empty if the name has no end in the record.
std::string_view NameOf(const DaAttrRecord& record);
/// UTF-16, perhaps at an odd address. Two zero bytes follow the span. Empty as above.
std::span<const std::byte> NameOf(const DaNtAttrRecord& record);
/// None if the block does not lie in the record.
std::optional<std::span<const std::byte, kCryptBlockSize>> BlockOf(const DaCryptRecord& record,
                                                                   DaCryptPlace place);

}  // namespace zr4
