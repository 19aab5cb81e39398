// Blocks of memory and string messages, laid out for the trace.

#include <algorithm>
#include <cstring>
#include <span>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {
namespace {

constexpr std::size_t kBytesPerLine = 8;
constexpr int kHexWidth = 3;

void DumpLine(int level, std::span<const unsigned char> bytes) {
  FixedText<kBytesPerLine * kHexWidth> hex;
  FixedText<kBytesPerLine> characters;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Room for three characters and a terminator, which the next byte's digits overwrite.
    FormatInto(hex.data() + i * kHexWidth, kHexWidth + 1, "%02X ", bytes[i]);
    characters.buffer()[i] = bytes[i] >= ' ' && bytes[i] <= '~' ? static_cast<char>(bytes[i]) : '.';
  }
  // The width 24 is kBytesPerLine times kHexWidth and keeps the text column in place on a short
  // last line. The bytes 41 0A give "41 0A" and "A.".
  DbgPlain(level, "%p   %-24s  %s", bytes.data(), hex, characters);
}

const char* Behind(const char* field) { return field + std::strlen(field) + 1; }

}  // namespace

// 20 bytes make lines of 8, 8 and 4.
void DbgDumpMem(int level, const void* address, std::size_t length) {
  if (!DbgWants(level)) return;
  const auto* bytes = static_cast<const unsigned char*>(address);
  for (std::size_t offset = 0; offset < length; offset += kBytesPerLine) {
    DumpLine(level, {bytes + offset, std::min(kBytesPerLine, length - offset)});
  }
}

void DbgDumpMessage(const char* title, const char* message) {
  if (!DbgWants(dbg::kDetail)) return;
  if (message == nullptr) message = StrMsgGetRBufL(StrMsgGetGlobal());
  if (message == nullptr) return;

  DbgPlain(dbg::kDetail, "\t+-------------------------------\n\t| %s (msg no. %i)\n\t|",
           title != nullptr ? title : "", StrMsgCode(message));
  // A field is one separator byte and then text up to its zero byte. Behind steps from one
  // separator to the next, and a zero byte in a separator's place ends the message.
  for (const char* separator = Behind(message); *separator != '\0'; separator = Behind(separator)) {
    const char* field = separator + 1;
    DbgPlain(dbg::kDetail, "\t| %s\"%s\"", *field == '-' ? "" : "  ", field);
  }
  DbgPlain(dbg::kDetail, "\t+-------------------------------\n");
}

}  // namespace zr4
