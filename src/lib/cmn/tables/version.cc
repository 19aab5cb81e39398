#include "lib/cmn/tables/version.h"

#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/time_text.h"
#include "lib/cmn/text/trimming.h"
#include "platform/mark_set.h"

namespace zr4 {

constinit const ProductId productID = {"Orvane Lumetra Selvar II", ZR4_RELEASE};
constinit const std::time_t bldDate = ZR4_BUILD_TIME;

void MakeShortVersionString(std::span<char> buffer) {
  constexpr std::size_t kHeadroom = 6;
  CopyText(buffer, "");
  if (buffer.size() < productID.name.size() + productID.version.size() + kHeadroom) return;
  FormatInto(buffer.data(), buffer.size(), "%s %s", productID.name, productID.version);
}

void MakeVersionString(std::span<char> buffer) {
  const NameText program(Trimmed(CmnGetProgname()));
  NameText date;
  StrFromTimeEx(date.buffer(), TimeFormat::kBuildDate, bldDate);

  const std::size_t length = FormatInto(
      buffer.data(), buffer.size(), "%s %s: %s, internal build %s, built on %s",
      GetBrandString(kBrandProduct), GetBrandString(kBrandRelease), program, bldNoStr, date);
  if (length >= buffer.size()) CopyText(buffer, "");
}

}  // namespace zr4
