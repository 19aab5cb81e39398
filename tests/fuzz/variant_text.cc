// The input is a variant's text under every flag, and a file in the text form and in the INI form.
#include "fuzz/harness.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/files.h"
#include "lib/xtra/variant/ini_form.h"
#include "lib/xtra/variant/secrets.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4::fuzz {
namespace {

using namespace std::literals;
using namespace var_pack;

// Two packed texts are compared, not two values, so a difference the text form cannot show goes
// unseen. A value that does not pack under these flags is passed over.
void PackAndUnpack(const CmnVar& value, unsigned flags) {
  CmnVarPackOptions options = {.flags = flags};
  const OwnedText text = CmnVarPackEx(&value, &options);
  if (!text) return;
  const CmnVar again = CmnVarUnpackEx(text.get(), &options);
  Require(!options.error, "what was packed can be unpacked");
  Require(View(CmnVarPackEx(&again, &options).get()) == text.get(), "it comes back the same");
}

void ReadTextForm(const char* text, unsigned flags) {
  CmnVarPackOptions options = {.flags = flags};
  const CmnVar value = CmnVarUnpackEx(text, &options);
  PackAndUnpack(value, flags);
  // Flipping kBase64 packs a value read as plain text in base 64, and the other way round.
  PackAndUnpack(value, (flags ^ kBase64) | kNoIndent | kNoLineBreaks);

  // The comparison's result is dropped: these calls only have to survive whatever shape the input
  // gave the value.
  const CmnVar copy = CmnVarCopy(&value);
  CmnVarCmp(&value, &copy);
  Touch(CmnVarPackForTrace(&value).get());
}

// Nothing is required of the result. The list is packed in the INI form, put into a file and
// loaded once more.
void ReadIniForm(const char* path) {
  const CmnVar list = CmnVarLoadIniFile(path, VarFileText::kUtf8);
  CmnVar text = CmnVarText("");
  CmnVarPackIni(&list, &text);
  CmnVarLoadIniFile(AsFile(CmnVarCastText(&text)), VarFileText::kUtf8);
}

}  // namespace

std::vector<std::string> Seeds() {
  return {"{ # note\n Version='11.5'; n=-3; ports=[1,2]; 'a b'=('one',2,{Password=x;}); }",
          "a=1;b={c=();}", "e2E9MTt9", "% note\n[section]\nkey = \"value\"\r\n",
          "\xFF\xFE"
          "a\0=\0\xE9\0"s};
}

void Consume(std::string_view input) {
  // The text form ends at the input's first zero byte, while the file below gets all the bytes.
  const std::string text(input);
  for (const unsigned flags : {0U, kNoBraces, kBase64, kNoBraces | kBase64}) {
    ReadTextForm(text.c_str(), flags);
  }
  const char* path = AsFile(input);
  CmnVarGetFile(path);
  ReadIniForm(path);
}

}  // namespace zr4::fuzz
