#include "lib/cmn/options/global_options.h"

#include <algorithm>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/options/media_overrides.h"
#include "lib/cmn/options/option_readers.h"
#include "lib/cmn/options/option_table.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/media.h"
#include "lib/cmn/text/paths.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {
namespace {

constexpr int kKilobytesPerMegabyte = 1024;

int DispatchDays(const char* message, const char* key, int& seconds) {
  constexpr int kMostDays = INT_MAX / kSecondsPerDay;
  int days = 0;
  const int matches = OptDispatchInt(message, key, days, 0);
  seconds = std::clamp(days, -kMostDays, kMostDays) * kSecondsPerDay;
  return matches;
}

int Dispatch(const char* message, const GlobalOption& option) {
  using enum GlobalOption::Kind;
  const bool by_other_key = option.otherKey != nullptr && !OptHolds(message, option.key);
  const char* key = by_other_key ? option.otherKey : option.key;
  const int fallback = option.fallback.value();
  const int max = option.max.value();
  if (option.fallbackText != nullptr) CopyText(option.text, option.fallbackText);

  switch (option.kind) {
    case kInteger:
      return OptDispatchIntRange(message, key, *option.number, fallback, option.min, max);
    case kQuietInteger:
      return OptDispatchIntRangeHidden(message, key, *option.number, fallback, option.min, max);
    case kMinutes:
      return OptDispatchMin(message, key, *option.number, fallback);
    case kDays:
      return DispatchDays(message, key, *option.number);
    case kText:
      return OptDispatchStr(message, key, option.text);
    case kQuotedText:
      return OptDispatchQuotedStr(message, key, option.text);
    case kSection:
      DbgPlain(dbg::kOptions, "\n%s\n--------------", key);
  }
  return 0;
}

/// The defaults that no table can hold.
void PresetFromThisHost() {
  glInetPort = CmnGetInetPort();
  glSMTPSenderAddress.Printf("%s@%s", cmnEun, cmnHostname);
  PathConcat(glEADRImagePath.buffer(), cmnKivConfig.c_str(), "dr/p1s");
}

void CheckSchedulerGranularity() {
  if (glSchedulerGranularity == 1 || glSchedulerGranularity == kDefaultSchedulerGranularity) return;
  DbgTrace(dbg::kDetail, "Wrong SchedulerGranularity setting (%d), resetting it to default (%d)...",
           glSchedulerGranularity, kDefaultSchedulerGranularity);
  glSchedulerGranularity = kDefaultSchedulerGranularity;
}

void ApplyFileMediumCapacity() {
  const std::int64_t kilobytes = std::int64_t{glFileMedCap} * kKilobytesPerMegabyte;
  mediaClasses[MmFindClass(kFileMediaClass)].defaultSize =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(kilobytes, 0, UINT32_MAX));
}

}  // namespace

int GlobalDispatch(const char* message) {
  DbgTrace(dbg::kOptions, "GlobalDispatch");
  DbgPlain(dbg::kOptions, "\n\nParsing global options:");
  PresetFromThisHost();

  int matches = 0;
  for (const GlobalOption& option : globalOptions) matches += Dispatch(message, option);
  CheckSchedulerGranularity();

  if (OptIsGlobalOptions(message)) ApplyFileMediumCapacity();
  matches += OptDispMediaClasses(message);
  matches += OptDispDevicePolicies(message);
  DbgPlain(dbg::kOptions, "Globals updated!");
  return matches;
}

}  // namespace zr4
