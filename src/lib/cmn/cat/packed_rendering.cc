#include "lib/cmn/cat/packed_rendering.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/conversions.h"
#include "lib/cmn/cat/packed_format.h"
#include "lib/cmn/charset/code_sets.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/console.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/str_msg_global.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {
namespace {

/// The code under which fields that came without one are rendered.
constexpr int kExtractedCode = 1068;
constexpr int kNoCode = -1;

constexpr std::size_t kMaxFields = 1000;
constexpr std::size_t kMaxExpansion = 4094;  // With its two closing NULs it fills 4096 bytes.

// Formats that use their argument twice, nested, would double the text at every level.
constexpr std::size_t kMaxRendered = 102400;

struct Message {
  int code = kNoCode;
  Vector<std::string_view> fields;
};

std::string_view TakePiece(std::string_view& rest) {
  constexpr char kEnds[] = {'\0', kNestedNul};
  return TakeThrough(rest, {kEnds, std::size(kEnds)});
}

Message Split(std::string_view bytes) {
  Message message;
  std::string_view code = TakePiece(bytes);
  // A plain report such as "4 files were skipped" only looks as if it had a code.
  if (!ScanNumber(code, message.code) || !code.empty()) return {};

  while (message.fields.size() < kMaxFields) {
    const std::string_view piece = TakePiece(bytes);
    if (piece.empty()) break;
    message.fields.push_back(piece.substr(sizeof kFieldSeparator));
  }
  return message;
}

std::string_view ReceivedMessage() {
  const char* message = StrMsgGetRBuf();
  return {message, static_cast<std::size_t>(StrMsgTSize(message))};
}

void AppendUpTo(std::size_t limit, Text& text, std::string_view more) {
  text += more.substr(0, limit - text.size());
}

/// Reads a number that stands behind the character `before`; 0 when the text has something else.
int TakeNumber(std::string_view& rest, char before) {
  int number = 0;
  if (TakeChar(rest, before)) ScanNumber(rest, number);
  return number;
}

Text CatalogTextOf(MessageId message) {
  CatalogEntryText text;
  NlsReadText(message, text);
  return Text(text.view());
}

Text TimeText(TimeFormat format, std::string_view body) {
  std::time_t time = 0;
  ScanNumber(body, time);
  NameText text;
  StrFromTimeEx(text.buffer(), format, time);
  return Text(text.view());
}

/// Spells out an item in this process's language. False when there is no such type.
bool AppendItem(Text& field, ItemType type, std::string_view body) {
  switch (type) {
    case ItemType::kMessage:
      field += kItemMark + CatalogTextOf({TakeNumber(body, '['), TakeNumber(body, ':')});
      return true;
    case ItemType::kLiteral:
      field += CatalogTextOf({kLiteralSet, TakeNumber(body, '[')});
      return true;
    case ItemType::kTime:
      field += TimeText(TimeFormat::kLong, body);
      return true;
    case ItemType::kShortTime:
      field += TimeText(TimeFormat::kShort, body);
      return true;
    case ItemType::kFloat: {
      Text value(body);
      StrFromFloat(value);
      field += value;
      return true;
    }
    case ItemType::kText:
      field += body;
      return true;
  }
  return false;
}

/// An item may stand behind plain bytes, and takes the rest of its field.
Text ExpandField(std::string_view field) {
  Text expanded;
  for (; !field.empty() && expanded.size() < kMaxExpansion; field.remove_prefix(1)) {
    const bool marked = field.size() > 1 && field[0] == kItemMark;
    if (marked && AppendItem(expanded, static_cast<ItemType>(field[1]), field.substr(2))) break;
    expanded += field[0];
  }
  return expanded;
}

Text Expand(const Message& message) {
  Text expansion = Formatted("%d", message.code);
  for (const std::string_view field : message.fields) {
    if (expansion.size() == kMaxExpansion) break;
    AppendUpTo(kMaxExpansion, expansion, Text{'\0', kFieldSeparator} + ExpandField(field));
  }
  return expansion;
}

/// Fills a format with the texts of the fields behind it, and uses those up. They are stacked:
/// the nearest, which is argument 1, is the last.
Text FillFormat(std::string_view format, Vector<Text>& behind) {
  const auto value_of = [&](const Conversion& conversion) {
    const std::size_t depth = conversion.argument - 1;
    return depth < behind.size() ? std::string_view(behind[behind.size() - 1 - depth]) : "";
  };
  Text filled;
  const Conversions conversions(format, Dialect::kPacked);
  conversions.Fill(value_of,
                   [&](std::string_view piece) { AppendUpTo(kMaxRendered, filled, piece); });
  behind.resize(behind.size() - std::min(conversions.size(), behind.size()));
  return filled;
}

/// From the last field to the first, so that a nested message is a plain text by the time that the
/// one around it needs its arguments.
OwnedText Fold(const Vector<std::string_view>& fields) {
  Vector<Text> texts;
  for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
    texts.push_back(isformat(*field) < 0 ? Text(*field) : FillFormat(field->substr(1), texts));
  }
  return texts.empty() ? nullptr : StrNewCopy(texts.back());
}

OwnedText RenderFields(std::string_view fields) {
  Text message = Formatted("%d%c%c", kExtractedCode, kNestedNul, kFieldSeparator);
  return NlsFormatPackedMessage(message.append(fields));
}

}  // namespace

OwnedText NlsFormatPackedMessage(const char* packed) {
  return packed != nullptr ? NlsFormatPackedMessage(std::string_view(packed)) : nullptr;
}

OwnedText NlsFormatPackedMessage(std::string_view message) {
  return SKprintf(Expand(Split(message)));
}

OwnedText NlsFormatReceivedMessage() { return NlsFormatPackedMessage(ReceivedMessage()); }

OwnedText NlsGetSingleFromSM(const char* packed) {
  return packed != nullptr ? NlsFormatPackedMessage(packed) : NlsFormatReceivedMessage();
}

OwnedText NlsExtractFromSM(const char* nested) { return RenderFields(View(nested)); }

OwnedText NlsExtractFromSMAdjustLC(const char* nested, const char* code_set) {
  const OwnedText converted = StrNullCopyAdjustLC(nested, code_set);
  return converted ? RenderFields(converted.get()) : nullptr;
}

OwnedText SKprintf(std::string_view message) {
  DbgTrace(dbg::kPacking, "*************** SKPrintf [START] ***************");
  const auto [code, fields] = Split(message);
  if (code != MSG_MSGFMT && code != kExtractedCode) {
    DbgPlain(dbg::kPacking, "Not a valid message number --> %d", code);
    return nullptr;
  }

  DbgPlain(dbg::kPacking, "Tokenize the string...");
  for (std::size_t index = 0; DbgWants(dbg::kPacking) && index < fields.size(); ++index) {
    DbgPlain(dbg::kPacking, "token [%zu] = %s", index, Text(fields[index]));
  }
  OwnedText rendered = Fold(fields);
  DbgPlain(dbg::kPacking, "*************** SKPrintf [END] ***************");
  return rendered;
}

const char* NlsFormatLiteral(const char* text) {
  static constinit NameText literal;
  std::string_view rest = View(StrChrNS(text, '['));
  const int number = TakeNumber(rest, '[');
  if (number != 0) literal = CatalogTextOf({kLiteralSet, number});
  return literal.c_str();
}

void FPrintPackedMessage(std::FILE* file, std::string_view message) {
  const auto [code, fields] = Split(message);
  if (code == MSG_MSG || code == MSG_CON) {
    if (!fields.empty()) FPrint(file, Text(fields.front()).c_str());
  } else if (code == MSG_MSGFMT) {
    if (const OwnedText text = NlsFormatPackedMessage(message)) FPrint(file, text.get());
  } else {
    const Text raw(message);
    DbgTrace(dbg::kUnexpected, "%s: Strange message received: %s", "PrintPackedMessage", raw);
    FPrint(file, raw.c_str());
  }
}

void FPrintPackedMessage(std::FILE* file, const char* text) {
  if (text == nullptr) StrMsgAdjustToNativeL(StrMsgGetGlobal());
  FPrintPackedMessage(file, text != nullptr ? text : ReceivedMessage());
}

void PrintPackedMessage(const char* text) { FPrintPackedMessage(stdout, text); }

int isformat(std::string_view field) {
  return field.starts_with(kItemMark) ? static_cast<int>(std::ranges::count(field, '%')) : -1;
}

void StrFromFloat(Text& body) {
  const std::size_t mark = body.find(kFloatFormatMark);
  if (mark == std::string_view::npos) return;
  const Text format = body.substr(mark + 1);
  body.resize(mark);
  if (!IsFloatFormat(format)) return;

  Text local = body;
  const std::size_t point = local.find_first_of(".,");
  if (point != std::string_view::npos) local.replace(point, 1, std::localeconv()->decimal_point);
  char* end = nullptr;
  const double value = std::strtod(local.c_str(), &end);
  if (end == local.c_str()) return;

  CatalogText shown;
  vSprintf(shown.buffer(), format, CatalogArgs(value));
  body = shown.view();
}

}  // namespace zr4
