#include "lib/cmn/cat/packed_message.h"

#include <algorithm>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/conversions.h"
#include "lib/cmn/cat/packed_format.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/cmn/text/message_text.h"

namespace zr4 {
namespace {

/// MSG_MSGFMT as it opens a message.
constexpr std::string_view kPackedCode = "15";
/// Behind the code, its end and the field's separator.
constexpr std::size_t kFirstField = kPackedCode.size() + 2;

/// The bytes that would end a plain text's field, or begin an item in it.
constexpr char kFieldBytes[] = {kNestedNul, kItemMark};
constexpr std::string_view kFieldMarks(kFieldBytes, std::size(kFieldBytes));

/// Those a plain text spells otherwise: the marks, and the backslash that begins their stand-ins,
/// so that no text that holds "\x03" reads as one that holds the byte.
constexpr char kSpelledBytes[] = {kNestedNul, kItemMark, '\\'};
constexpr std::string_view kSpelled(kSpelledBytes, std::size(kSpelledBytes));

/// What stands for one of those bytes: visible, and of no meaning to the renderer.
constexpr std::string_view StandInFor(char mark) {
  switch (mark) {
    case kNestedNul:
      return "\\x03";
    case kItemMark:
      return "\\x07";
    default:
      return "\\\\";
  }
}

/// How a field is written.
enum class Spelling {
  kAsIs,   ///< It is ours: an item, a number or the fields of a nested message.
  kPlain,  ///< It came from anywhere, and must arrive as the one plain text that it is.
};

/// A packed message in the making.
class Packer {
 public:
  Packer() { text_.Printf("%d%c", MSG_MSGFMT, kNestedNul); }

  /// A field that is too long leaves "..." in its place, so that the later ones keep theirs. When
  /// not even that fits, the message ends there: a later field must not move into the gap.
  void Append(std::string_view field, Spelling spelling = Spelling::kAsIs) {
    if (full_) return;
    full_ = !TryAppend(field, spelling) && !TryAppend("...", Spelling::kAsIs);
  }

  const CatalogText& text() const { return text_; }

 private:
  // What a string message reserves beside a field; peers unpack into one of our size.
  static constexpr std::size_t kFieldOverhead = 4;

  static std::size_t SizeOf(std::string_view field, Spelling spelling) {
    if (spelling == Spelling::kAsIs) return field.size();
    std::size_t size = field.size();
    for (const char mark : kSpelled) {
      size += std::ranges::count(field, mark) * (StandInFor(mark).size() - 1);
    }
    return size;
  }

  void AppendPlain(std::string_view text) {
    for (std::size_t mark = text.find_first_of(kSpelled); mark != std::string_view::npos;
         mark = text.find_first_of(kSpelled)) {
      text_ += text.substr(0, mark);
      text_ += StandInFor(text[mark]);
      text.remove_prefix(mark + 1);
    }
    text_ += text;
  }

  bool TryAppend(std::string_view field, Spelling spelling) {
    if (text_.size() + kFieldOverhead + SizeOf(field, spelling) >= CatalogText::kCapacity) {
      return false;
    }
    text_ += " ";
    if (spelling == Spelling::kAsIs) {
      text_ += field;
    } else {
      AppendPlain(field);
    }
    text_ += std::string_view(&kNestedNul, 1);
    return true;
  }

  CatalogText text_;
  bool full_ = false;
};

/// The fields of a text that is itself a packed message; empty for any other text.
std::string_view NestedFields(std::string_view text) {
  if (!IsPackedMessage(text)) return {};
  return text.substr(kFirstField, text.find_last_not_of(kNestedNul) + 1 - kFirstField);
}

/// Whether the text is an item as the functions below make them: the mark, one of their types, and
/// neither another mark nor the end of a field.
bool IsArgumentItem(std::string_view text) {
  if (text.size() < 2 || text.front() != kItemMark) return false;
  switch (static_cast<ItemType>(text[1])) {
    case ItemType::kLiteral:
    case ItemType::kTime:
    case ItemType::kShortTime:
    case ItemType::kFloat:
      return text.find_first_of(kFieldMarks, 2) == std::string_view::npos;
    case ItemType::kMessage:
    case ItemType::kText:
      break;
  }
  return false;
}

void PackText(Packer& packer, const char* text) {
  const std::string_view nested = NestedFields(text);
  if (!nested.empty()) {
    DbgPlain(dbg::kPacking, "buf[nested] = %s", nested.data());
    packer.Append(nested);
    return;
  }
  DbgPlain(dbg::kPacking, "Simple message = %s", text);
  packer.Append(text, IsArgumentItem(text) ? Spelling::kAsIs : Spelling::kPlain);
}

void PackArgument(Packer& packer, MessageId message, const Conversion& conversion,
                  const CatalogArg& argument) {
  const bool outside = std::holds_alternative<PlainText>(argument);
  const char* text = ArgumentText(argument);
  if (!outside && !std::holds_alternative<const char*>(argument)) {
    const CatalogEntryText number = FormatArgument(conversion, argument);
    DbgPlain(dbg::kPacking, "buf[%zu] = %s", conversion.argument, number);
    packer.Append(number);
  } else if (text == nullptr) {
    DbgTrace(dbg::kUnexpected, "[%s] Got NULL parameter ($%zu) for [%d:%d]", "NlsPackMessageVA",
             conversion.argument, message.set, message.number);
    packer.Append("(NULL)");
  } else if (outside) {
    DbgPlain(dbg::kPacking, "Simple message = %s", text);
    packer.Append(text, Spelling::kPlain);
  } else {
    PackText(packer, text);
  }
}

CatalogText Pack(MessageId message, std::span<const CatalogArg> arguments) {
  Packer packer;
  CatalogText item;
  CatalogEntryText format;
  if (!NlsReadText(message, format)) {
    item.Printf("%c%c%s: %s\n", kItemMark, ItemType::kText, CmnGetProgname(), format);
    packer.Append(item);
    return packer.text();
  }

  item.Printf("%c%c[%d:%d]", kItemMark, ItemType::kMessage, message.set, message.number);
  packer.Append(item);
  const Conversions conversions(format, Dialect::kPacked);
  for (std::size_t index = 0; index < conversions.size(); ++index) {
    if (const Conversion* conversion = conversions.For(index + 1)) {
      PackArgument(packer, message, *conversion, index < arguments.size() ? arguments[index] : "");
    }
  }
  return packer.text();
}

const char* PackTime(NameText& item, ItemType type, std::time_t time) {
  item.Printf("%c%c%ld", kItemMark, type, time);
  return item.c_str();
}

}  // namespace

const char* NlsPackMessageVA(MessageId message, std::span<const CatalogArg> arguments) {
  static constinit CatalogText packed;
  DbgTrace(dbg::kPacking, "*************** NlsPackMessage [START] ***************");
  DbgPlain(dbg::kPacking, "Message [%d:%d]", message.set, message.number);
  packed = Pack(message, arguments);
  DbgPlain(dbg::kPacking, "Returned message (RetVal): %s\n", packed);
  DbgPlain(dbg::kPacking, "*************** NlsPackMessage [END] ***************");
  return packed.c_str();
}

bool IsPackedMessage(std::string_view text) {
  return text.starts_with(kPackedCode) && text.size() > kFirstField &&
         text[kFirstField] == kItemMark;
}

const char* NlsPackLiteral(int number) {
  static constinit NameText item;
  item.Printf("%c%c[%d]", kItemMark, ItemType::kLiteral, number);
  return item.c_str();
}

const char* NlsPackTime(std::time_t time) {
  static constinit NameText item;
  return PackTime(item, ItemType::kTime, time);
}

const char* NlsPackShortTime(std::time_t time) {
  static constinit NameText item;
  return PackTime(item, ItemType::kShortTime, time);
}

const char* NlsPackFloat(double value, const char* format) {
  static constinit NameText item;
  CatalogText shown;
  vSprintf(shown.buffer(), View(format), CatalogArgs(value));
  item.Printf("%c%c%s%c%s", kItemMark, ItemType::kFloat, shown, kFloatFormatMark, OrEmpty(format));
  return item.c_str();
}

}  // namespace zr4
