// The form of a packed message, for the packer and the renderer.
//
// It is a string message with code MSG_MSGFMT whose NULs, but for the last, have become 0x03:
//
//   "15" 03   " " 07 01 "[80:1003]" 03   " alpha" 03   " 5565" 03   00
//
// The first field names the catalogue text, and one field follows for each of its arguments. A
// field is a plain text or an item. A message that is an argument of another brings all its fields.
#pragma once

namespace zr4 {

/// Begins an item, and is followed by its type. Once the items are spelled out, it marks a format.
inline constexpr char kItemMark = '\x07';

enum class ItemType : char {
  kMessage = 0x01,    ///< "[set:number]"
  kLiteral = 0x02,    ///< "[number]"
  kTime = 0x04,       ///< Seconds since the epoch.
  kShortTime = 0x05,  ///< Likewise.
  kFloat = 0x06,      ///< The sender's text of the value, kFloatFormatMark, the format.
  kText = 0x22,       ///< In place of a message for which the sender has no text.
};

inline constexpr char kFloatFormatMark = 'S';

namespace dbg {
inline constexpr int kPacking = 100;
}  // namespace dbg

}  // namespace zr4
