#include "lib/parse/host_spec.h"

#include <charconv>
#include <optional>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/tables/platforms.h"
#include "lib/cmn/text/host_names.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {
namespace {

constexpr unsigned kLargestPart = 255;
constexpr std::ptrdiff_t kMostDigits = 5;

struct AddressRange {
  AddressParts low = {};
  AddressParts high = {};

  bool Contains(const AddressRange& inner) const {
    for (std::size_t part = 0; part < low.size(); ++part) {
      if (inner.low[part] < low[part] || inner.high[part] > high[part]) return false;
    }
    return true;
  }
};

bool ReadNumber(std::string_view& text, int& value) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  if (error != std::errc() || end - text.begin() > kMostDigits || number > kLargestPart) {
    return false;
  }
  text = {end, text.end()};
  value = static_cast<int>(number);
  return true;
}

bool ReadPart(std::string_view& text, int& low, int& high) {
  if (TakeChar(text, '*')) {
    low = 0;
    high = kLargestPart;
    return true;
  }
  if (!ReadNumber(text, low)) return false;
  high = low;
  return !TakeChar(text, '-') || (ReadNumber(text, high) && low < high);
}

std::optional<AddressRange> ReadRange(std::string_view text) {
  AddressRange range;
  for (std::size_t part = 0; part < range.low.size(); ++part) {
    if (part > 0 && !TakeChar(text, '.')) return std::nullopt;
    if (!ReadPart(text, range.low[part], range.high[part])) return std::nullopt;
  }
  return text.empty() ? std::optional(range) : std::nullopt;
}

bool EntryAdmits(std::string_view entry, const char* host,
                 const std::optional<AddressRange>& address) {
  if (entry.empty() || entry.size() > HostName::kCapacity) return false;
  if (entry == "*") return true;
  if (const auto range = ReadRange(entry)) return address && range->Contains(*address);
  return host != nullptr && HostStrCmp(HostName(entry).c_str(), host) == 0;
}

}  // namespace

bool IPspecToRanges(std::string_view text, AddressParts* low, AddressParts* high) {
  const std::optional<AddressRange> range = ReadRange(text);
  if (!range) return false;
  if (low != nullptr) *low = range->low;
  if (high != nullptr) *high = range->high;
  return true;
}

Vector<std::string_view> HostSpecEntries(std::string_view list) {
  Vector<std::string_view> entries;
  do {
    entries.push_back(list.substr(0, list.find(kHostSeparator)));
    list.remove_prefix(entries.back().size());
  } while (TakeChar(list, kHostSeparator));
  return entries;
}

bool ConnectionIPCheck(const char* host, const char* address, const char* list) {
  const std::optional<AddressRange> caller = ReadRange(View(address != nullptr ? address : host));
  if (address == nullptr && caller) host = nullptr;
  return std::ranges::any_of(HostSpecEntries(View(list)), [&](std::string_view entry) {
    return EntryAdmits(Trimmed(entry), host, caller);
  });
}

int CellPgetPlatform(const char* text) { return CvtStrToPlatformId(text); }

}  // namespace zr4
