/*
 * Decides whether two components may work together by their product names and releases. Component
 * splits each version text, MinimumFor picks the lowest release allowed for the pair, and
 * VersionCmp holds both releases against it. The public checks differ in how strictly they compare
 * products and in which table they use.
 */
#include "lib/cmn/tables/compatibility.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {

namespace dbg {
constexpr int kCompatibility = 7;
}  // namespace dbg

namespace {

struct Pairing {
  std::string_view first;  ///< Empty matches any component.
  std::string_view second;
  const char* minimum;
};

struct CompatTable {
  std::span<const Pairing> pairings;
  const char* defaultMinimum;
};

constexpr const char* kOldest = "A.03.00";
// Rows have a direction: first "BSM" with second "MMD" matches, while the reverse falls to the
// table's default.
constexpr Pairing kPairings[] = {
    {"", "VBDA", kOldest},     {"", "NVBDA", kOldest},  {"", "RBDA", kOldest},
    {"", "FSBRDA", kOldest},   {"CRS", "CRS", kOldest}, {"VORNCC", "CRS", kOldest},
    {"BSM", "MMD", kOldest},   {"RSM", "MMD", kOldest}, {"DBSM", "CRS", kOldest},
    {"DBSM", "DBSM", kOldest},
};
// The default is a preview, so the full release passes too: "A.04.00" ranks above "A.04.00.%B0",
// and "A.03.10" fails at its second field.
constexpr CompatTable compatTable = {kPairings, "A.04.00.%B0"};
constexpr CompatTable compatTableAMS = {kPairings, ZR4_RELEASE ".%A0"};

// Points into the caller's texts without copying, so they must outlive it. Members are initialized
// in the order of declaration, and release reads version, so version has to stay ahead of it.
struct Component {
  Component(const char* component_name, const char* version_text)
      : name(OrEmpty(component_name)), version(OrEmpty(version_text)), release(version) {
    // The last blank divides, so a product name may contain blanks itself: "X Y A.04.00" gives "X
    // Y" and "A.04.00". With no blank, product stays unset and the whole text is the release.
    const std::size_t blank = View(version).rfind(' ');
    if (blank == std::string_view::npos) return;
    product = std::string_view(version, blank);
    release = version + blank + 1;
  }

  const char* name;
  const char* version;
  std::optional<std::string_view> product;  ///< What stands before the version's last blank.
  const char* release;
};

// The first matching row wins.
const char* MinimumFor(const CompatTable& table, const Component& first, const Component& second) {
  for (const Pairing& row : table.pairings) {
    if ((row.first.empty() || row.first == first.name) && row.second == second.name) {
      return row.minimum;
    }
  }
  return table.defaultMinimum;
}

bool AreRecentEnough(const CompatTable& table, const Component& first, const Component& second) {
  const char* minimum = MinimumFor(table, first, second);
  if (VersionCmp(first.release, minimum) >= 0 && VersionCmp(second.release, minimum) >= 0) {
    return true;
  }
  DbgTrace(dbg::kUnexpected, "Version mismatch:\n%s %s\n%s %s\n", first.name, first.version,
           second.name, second.version);
  return false;
}

bool IsMediaAgent(std::string_view name) { return name.size() == 3 && name.ends_with("MA"); }

}  // namespace

int VersionCmp(const char* a, const char* b) {
  std::string_view rest_a = View(a);
  std::string_view rest_b = View(b);
  while (!rest_a.empty() && !rest_b.empty()) {
    // Fields compare as texts, not numbers, so "10" comes before "9"; fields need equal widths, as
    // in "03" and "10", to sort by value.
    const int order = TakeThrough(rest_a, ".").compare(TakeThrough(rest_b, "."));
    if (order != 0) return order;
  }
  // All shared fields are equal here, so the text with fields left over is the lower one.
  if (!rest_a.empty()) return -1;
  return rest_b.empty() ? 0 : 1;
}

bool IsCompatible(const char* first, const char* first_version, const char* second,
                  const char* second_version) {
  const Component a(first, first_version);
  const Component b(second, second_version);
  DbgTrace(dbg::kCompatibility, "IsCompatible called with:\n%s - %s\n%s - %s\n", a.name, a.version,
           b.name, b.version);
  // A first version without a product is refused outright; otherwise two unset products would
  // compare as equal.
  return a.product && a.product == b.product && AreRecentEnough(compatTable, a, b);
}

bool IsAmsCompatible(const char* first, const char* first_version, const char* second,
                     const char* second_version) {
  const Component a(first, first_version);
  const Component b(second, second_version);
  DbgTrace(dbg::kCompatibility, "IsAmsCompatible called with:\n%s - %s\n%s - %s\n", a.name,
           a.version, b.name, b.version);
  // A second version of just "A.04.00" is accepted here, but an empty one is not, nor is one that
  // names another product.
  if (!a.product || (b.product && b.product != a.product) || *b.version == '\0') return false;
  // Only the second component is tested for being a media agent, so the order of the arguments
  // matters.
  return AreRecentEnough(IsMediaAgent(b.name) ? compatTableAMS : compatTable, a, b);
}

}  // namespace zr4
