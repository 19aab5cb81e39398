/*
 * Checks item names and type numbers, and splits typed names into a group type and an item name.
 * CmnItemFromTname looks up the integration by the first word, picks its type by the item kind,
 * and passes the rest to CmnValidItemName.
 */
#include "lib/cmn/process/item_names.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/tables/integrations.h"

namespace zr4 {
namespace {

// Both ends belong to the range, and {74} alone means 74 to 74.
struct TypeRange {
  int first;
  int last = first;
};

constexpr TypeRange kSingleFileTypes[] = {{0, 3}, {5, 6}, {8, 9}, {11, 12}, {15, 24}, {26, 28}};

// Numbers in the gaps are refused: 7 and 10 are group types, 8 and 9 are not.
constexpr TypeRange kGroupTypes[] = {{0},        {2},        {4, 7},     {10, 20},   {30, 35},
                                     {38, 69},   {74},       {80},       {90, 97},   {99, 103},
                                     {105, 123}, {130, 133}, {140, 141}, {150, 152}, {155, 158},
                                     {160, 163}, {165, 168}, {170, 173}, {175},      {180, 183},
                                     {190, 191}, {200, 202}, {205, 207}, {210, 212}, {220, 223}};

constexpr int kNoType = -1;

bool IsAmong(int type, std::span<const TypeRange> ranges) {
  return std::ranges::any_of(
      ranges, [type](TypeRange range) { return range.first <= type && type <= range.last; });
}

// The unsigned type matters: a byte such as 0xC3 is 195 here and allowed, while as a signed char
// it would be negative and pass for a control character.
bool IsForbiddenInName(unsigned char c) {
  return c < ' ' || std::strchr("/\\*?\"><|", c) != nullptr;
}

int GroupTypeOf(const char* integration_name, std::string_view kind) {
  const CmnIntegType* integration = CmnGetIntegType(integration_name);
  const auto* found = std::ranges::find(kIntegItemKinds, kind);
  if (integration == nullptr || found == kIntegItemKinds.end()) return kNoType;
  // A kind's position in kIntegItemKinds is the index into objectTypes, so the two must keep the
  // same order.
  return integration->objectTypes[found - kIntegItemKinds.begin()];
}

}  // namespace

int CmnValidItemName(const char* name) {
  const bool valid = !View(name).empty() && std::ranges::none_of(View(name), IsForbiddenInName);
  return valid ? 0 : ErhFail(err::kBadItemName, 0, ErhLevel::kWarning);
}

int CmnItemFromTname(int& type, NameText& name, const char* kind, const char* typed_name) {
  // strtok_r writes into the text it splits, so it works on a copy.
  NameText words = typed_name;
  char* rest = nullptr;
  const char* integration = strtok_r(words.data(), " ", &rest);
  // Splitting at a newline keeps blanks in the item's name: "DB2 nightly full" gives "DB2" and
  // "nightly full".
  const char* item = strtok_r(nullptr, "\n", &rest);

  type = integration != nullptr ? GroupTypeOf(integration, View(kind)) : kNoType;
  if (type == kNoType || item == nullptr) return ErhFail(err::kBadItemName, 0, ErhLevel::kWarning);
  if (CmnValidItemName(item) < 0) return -1;
  // Written only after the checks, so a failure leaves the caller's name alone, though type has
  // been set by then.
  name = item;
  return 0;
}

int CmnValidSingleFile(int type) {
  return IsAmong(type, kSingleFileTypes) ? 0 : ErhFail(err::kBadObjectType);
}

int CmnValidGroup(int type) {
  return IsAmong(type, kGroupTypes) ? 0 : ErhFail(err::kBadObjectType, 0, ErhLevel::kWarning);
}

}  // namespace zr4
