#include "lib/cmn/options/media_overrides.h"

#include <algorithm>
#include <climits>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/options/option_readers.h"
#include "lib/cmn/tables/media.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {

namespace dbg {
constexpr int kBadOptions = 8;
}  // namespace dbg

namespace {

/// The age limit counts only together with the overwrites limit, which is the third number.
constexpr int kFieldsForAgeLimit = 3;

/// A mask or a size may come signed or unsigned.
bool ScanField(std::string_view& text, std::uint32_t& field) {
  std::int64_t number = 0;
  if (!ScanNumber(text, number)) return false;
  field = static_cast<std::uint32_t>(std::min<std::int64_t>(number, UINT32_MAX));
  return true;
}

bool ScanField(std::string_view& text, int& field) { return ScanNumber(text, field); }

/// Fills the fields from each value under the key, up to the first that is no number. Gives the
/// most that one value filled.
template <typename... Fields>
int GetFields(const char* message, const char* key, Fields&... fields) {
  const auto values = OptValuesOf(message, key);
  if (!values) return -1;
  int most = 0;
  for (std::string_view text : *values) {
    int count = 0;
    const auto scan = [&](auto& field) {
      const bool found = ScanField(text, field);
      if (found) ++count;
      return found;
    };
    (scan(fields) && ...);
    most = std::max(most, count);
  }
  return most;
}

int MonthsToSeconds(int months) {
  constexpr int kMostMonths = INT_MAX / kSecondsPerMonth;
  return std::clamp(months, -kMostMonths, kMostMonths) * kSecondsPerMonth;
}

void TraceOverride(const Text& key, const MediaClass& row) {
  DbgPlain(dbg::kOptions, "%s \"%s\"", key, row.name);
  DbgPlain(dbg::kOptions, "  visible          = %d", row.visible);
  DbgPlain(dbg::kOptions, "  age limit        = %d months", row.ageLimit / kSecondsPerMonth);
  DbgPlain(dbg::kOptions, "  overwrites limit = %d", row.overwritesLimit);
  DbgPlain(dbg::kOptions, "  default size     = %d KBytes", row.defaultSize);
  DbgPlain(dbg::kOptions, "  default conc     = %d", row.defaultConcurrency);
}

void TraceOverride(const Text& key, const DevicePolicy& row) {
  DbgPlain(dbg::kOptions, "%s \"%s\"", key, row.name);
  DbgPlain(dbg::kOptions, "  visible          = %d", row.visible);
  DbgPlain(dbg::kOptions, "  supp media class = 0x%08x", row.supportedClasses);
}

}  // namespace

int OptDispatchGetMC(const char* message, const char* key, int& visible, int& age_months,
                     int& overwrites, std::uint32_t& size, int& concurrency) {
  return GetFields(message, key, visible, age_months, overwrites, size, concurrency);
}

int OptDispatchGetDP(const char* message, const char* key, int& visible, std::uint32_t& classes) {
  return GetFields(message, key, visible, classes);
}

int OptDispMediaClasses(const char* message) {
  int matches = 0;
  for (MediaClass& row : mediaClasses) {
    const Text key = Formatted("MC_%d", row.id);
    int months = 0;
    const int fields =
        OptDispatchGetMC(message, key.c_str(), row.visible, months, row.overwritesLimit,
                         row.defaultSize, row.defaultConcurrency);
    if (fields < 0) {
      DbgTrace(dbg::kBadOptions, "OptDispatchGetMC: bad MSG\n");
      return 0;
    }
    if (fields == 0) continue;
    if (fields >= kFieldsForAgeLimit) row.ageLimit = MonthsToSeconds(months);
    TraceOverride(key, row);
    ++matches;
  }
  return matches;
}

int OptDispDevicePolicies(const char* message) {
  int matches = 0;
  for (DevicePolicy& row : devPolicies) {
    const Text key = Formatted("DP_%d", row.id);
    const int fields = OptDispatchGetDP(message, key.c_str(), row.visible, row.supportedClasses);
    if (fields < 0) {
      DbgTrace(dbg::kBadOptions, "OptDispatchGetDP: bad MSG\n");
      return 0;
    }
    if (fields == 0) continue;
    TraceOverride(key, row);
    ++matches;
  }
  return matches;
}

}  // namespace zr4
