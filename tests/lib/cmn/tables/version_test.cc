/*
 * Checks the product's version texts, the order of versions and the rules by which two components
 * may work together. MadeIn runs a text maker on a buffer of a chosen size, which lets a test find
 * the smallest one that suffices. Compatibility is tested through two functions on the same pairs,
 * since their rules differ.
 */
#include "lib/cmn/tables/version.h"

#include <gmock/gmock.h>

#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/compatibility.h"
#include "support/runtime.h"
#include "support/sandbox.h"

namespace zr4 {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

std::string MadeIn(std::size_t size, void (*make)(std::span<char>)) {
  // The filling has no terminator, so an empty result can come only from one that the maker wrote.
  std::vector<char> buffer(size, 'x');
  make(buffer);
  return buffer.data();
}

TEST(VersionText, IsWholeOrEmpty) {
  const std::string brief = MadeIn(256, MakeShortVersionString);
  EXPECT_THAT(brief, StartsWith("Orvane Lumetra Selvar II A."));
  // The short text needs four bytes beyond itself and its terminator, the full one below needs
  // none. One byte less gives an empty text, not a cut one.
  EXPECT_EQ(MadeIn(brief.size() + 5, MakeShortVersionString), brief);
  EXPECT_EQ(MadeIn(brief.size() + 4, MakeShortVersionString), "");

  const test::ScopedProgname progname(" DB2RELAY ");
  const std::string full = MadeIn(256, MakeVersionString);
  EXPECT_THAT(full, StartsWith("Vorn (stand-in): DB2RELAY, internal build 243, built on "));
  EXPECT_EQ(MadeIn(full.size() + 1, MakeVersionString), full);
  EXPECT_EQ(MadeIn(full.size(), MakeVersionString), "");
}

TEST(Versions, AreOrderedFieldByFieldAsTexts) {
  // Fields compare as text, so "A.10" comes before "A.9". Where one version runs out of fields it
  // ranks higher: "A.04.00.%B0" is below "A.04.00".
  const std::pair<const char*, const char*> ascending[] = {
      {"A.04.00.%B0", "A.05"}, {"A.04.00.%B0", "A.04.00"}, {"A.10", "A.9"}, {"A", ""}};
  for (const auto& [lower, higher] : ascending) {
    EXPECT_LT(VersionCmp(lower, higher), 0) << lower;
    EXPECT_GT(VersionCmp(higher, lower), 0) << lower;
    EXPECT_EQ(VersionCmp(lower, lower), 0) << lower;
  }
}

TEST(Components, NeedOneProductAndTheMinimumOfTheirPairing) {
  const test::Sandbox sandbox;
  // Each version starts with its product, and two different products never pass here. The minimum
  // depends on the pair: A.03.50 is too old for BSM with CRS but enough for DBSM with CRS. Neither
  // check implies the other, as the last two rows show: each passes once where the other fails.
  const struct {
    const char* first;
    const char* firstVersion;
    const char* second;
    const char* secondVersion;
    bool compatible;
    bool amsCompatible;
  } cases[] = {{"BSM", "P II A.04.00", "CRS", "P II A.04.00", true, true},
               {"BSM", "P A.03.50", "CRS", "P A.04.00", false, false},
               {"DBSM", "P A.03.50", "CRS", "P A.03.00", true, true},
               {"BSM", "P A.04.00", "VBDA", "P A.03.00", true, true},
               {"BSM", "P A.04.00", "VBDA", "P A.02.55", false, false},
               {"BSM", "P A.04.00", "CRS", "Q A.04.00", false, false},
               {"BSM", "A.04.00", "CRS", "A.04.00", false, false},
               {"BSM", "P A.04.00", "CRS", "A.04.00", false, true},
               {"BSM", "P A.04.00", "CRS", "", false, false},
               {"BSM", "P Z.01.00", "BMA", "P A.04.00", true, false},
               {"BSM", "P Z.01.00", "BMA", productID.version.c_str(), false, true}};
  for (const auto& [first, first_version, second, second_version, plain, ams] : cases) {
    SCOPED_TRACE(std::string(first_version) + " with " + second + " " + second_version);
    EXPECT_EQ(IsCompatible(first, first_version, second, second_version), plain);
    EXPECT_EQ(IsAmsCompatible(first, first_version, second, second_version), ams);
  }
  EXPECT_THAT(sandbox.DebugLog(), HasSubstr("Version mismatch:\nBSM P A.03.50\nCRS P A.04.00"));
}

}  // namespace
}  // namespace zr4
