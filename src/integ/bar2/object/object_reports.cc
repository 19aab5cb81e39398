/*
 * Gives an object's name in the form shown to users, and closes its statistics with a last status
 * message and, if the profile option is set, a report of time and rate.
 */
#include "integ/bar2/object/object_reports.h"

#include <algorithm>
#include <chrono>

#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/clock.h"

namespace zr4 {
namespace {

constexpr double kBytesPerMegabyte = 1 << 20;

void ReportProfile(const BarStatistics& statistics, MessageId message, Where caller) {
  // A clock that was set back would give a negative time, so it is held at 0. No division is made
  // then: 10485760 bytes give 2.50 over 4 seconds, but 10.00 over none.
  const std::time_t seconds = std::max<std::time_t>(ClockNow() - statistics.startClock, 0);
  double rate = static_cast<double>(statistics.bytesMoved) / kBytesPerMegabyte;
  if (seconds != 0) rate /= static_cast<double>(seconds);

  // Splits the seconds for the message: 3725 become 1, 2 and 5.
  const std::chrono::hh_mm_ss time{std::chrono::seconds(seconds)};
  ErhTell({ErhLevel::kNormal, caller}, message, static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
          NlsPackFloat(rate, "%4.2f"));
}

}  // namespace

ObjectNameText UserObjectName(const BarContext& context) {
  const char* name = context.sessionOpts.objectName.c_str();
  ObjectNameText shown;
  // If the conversion fails, the stored name is shown as it is.
  if (StrObjectNameToUserObjectName(shown.buffer(), name) < 0) shown = name;
  return shown;
}

void CloseStatistics(BarContext& context, MessageId profile, Where caller) {
  ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);
  if (context.sessionOpts.profile) {
    DbgTrace(dbg::kIntegration, "[%s] profile option set. Displaying statistics.", caller.function);
    ReportProfile(context.statistics, profile, caller);
  } else {
    DbgTrace(dbg::kIntegration, "[%s] profile option not set.", caller.function);
  }
  // Comes last, since ReportProfile still needs the start time and the byte count.
  context.statistics = {};
}

}  // namespace zr4
