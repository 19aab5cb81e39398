// The input is a packed message from another process, and then an argument of one of ours.
#include "lib/cmn/cat/packed_message.h"

#include <cstdio>

#include "da/dacmn/dacmn_messages.h"
#include "fuzz/harness.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/packed_rendering.h"

namespace zr4::fuzz {
namespace {

/// Less than a packed message holds beside the catalogue reference.
constexpr std::size_t kFits = 2000;

void Print(std::string_view message) {
  static std::FILE* const nowhere = std::fopen("/dev/null", "w");
  FPrintPackedMessage(nowhere, message);
}

/// A text from outside as a report shows it: the bytes that would end its field or begin an item
/// are spelt out, and so is the backslash that their spelling begins with.
std::string SpeltOut(std::string_view text) {
  std::string spelt;
  for (const char c : text) {
    spelt += c == '\x03' ? "\\x03" : c == '\x07' ? "\\x07" : c == '\\' ? "\\\\" : std::string(1, c);
  }
  return spelt;
}

}  // namespace

std::vector<std::string> Seeds() {
  const std::string inner = NlsPackMessage(msg::kWaitFailed, NlsPackFloat(1.5, "%8.2f"));
  return {NlsPackMessage(msg::kWaitFailed, inner.c_str()),
          NlsPackMessage(msg::kWaitFailed, NlsPackLiteral(1)),
          "15\x03 \x07%2$-8s %1 %%\x03 \x07\x04"
          "86400\x03 \x07\x05"
          "0\x03"};
}

void Consume(std::string_view input) {
  Touch(NlsFormatPackedMessage(input).get());
  Print(input);

  const std::string text(input);
  Touch(NlsExtractFromSMAdjustLC(text.c_str(), "ISO-8859-1").get());
  Touch(NlsFormatLiteral(text.c_str()));

  const OwnedText report = NlsFormatPackedMessage(NlsPackMessage(msg::kWaitFailed, text.c_str()));
  Require(report != nullptr, "a report of ours renders whatever its argument is");

  const std::string spelt = SpeltOut(text.c_str());
  const OwnedText outside =
      NlsFormatPackedMessage(NlsPackMessage(msg::kWaitFailed, PlainText(text)));
  Require(outside != nullptr &&
              (spelt.size() > kFits ||
               View(outside.get()) == NlsGetLongMessage(msg::kWaitFailed, spelt).view()),
          "a text from outside reads as it is, whatever it looks like");
}

}  // namespace zr4::fuzz
