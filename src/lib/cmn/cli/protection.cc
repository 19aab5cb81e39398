#include "lib/cmn/cli/protection.h"

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cli/cli_messages.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {
namespace {

constexpr int kDaysPerWeek = 7;

/// Where each wording stands in the caller's family of messages.
enum class Wording {
  kPeriodWithNumber = -4,
  kPeriodWithThird = -3,
  kPeriodWithFourth = -2,
  kPeriodWithThirdAndFourth = -1,
  kPeriod = 0,
  kUntil = 1,
  kNone = 2,
  kPermanent = 3,
  kCatalogPermanent = 12,
};

template <typename... Args>
const char* Say(MessageId base, Wording wording, const Args&... args) {
  return NlsGetMessage({base.set, base.number + static_cast<int>(wording)}, args...);
}

/// 2 and "weeks (expired)".
struct Period {
  std::time_t count;
  NameText unit;
};

template <typename Protection>
Period PeriodOf(const Protection& protection) {
  const std::time_t days = protection.time / kSecondsPerDay;
  const bool in_weeks = days % kDaysPerWeek == 0;
  const std::time_t count = in_weeks ? days / kDaysPerWeek : days;
  const MessageId one = in_weeks ? msg::kPeriodWeek : msg::kPeriodDay;
  const MessageId many = in_weeks ? msg::kPeriodWeeks : msg::kPeriodDays;

  NameText unit = NlsGetMessage(count == 1 ? one : many, count);
  if (protection.startTime != 0 && protection.startTime + protection.time < ClockNow()) {
    unit += NlsGetMessage(msg::kProtectionExpired);
  }
  if (protection.flag) unit += NlsGetMessage(msg::kProtectionFlagged);
  return {count, unit};
}

const char* DescribePeriod(MessageId base, const CliProtection& protection) {
  const auto& first = protection.firstName;
  const auto& second = protection.secondName;
  const auto& third = protection.thirdName;
  const auto& fourth = protection.fourthName;
  const auto [count, unit] = PeriodOf(protection);

  if (count == 0) return Say(base, Wording::kNone, first, second);
  if (!second.empty()) return Say(base, Wording::kPeriod, first, second, count, unit);
  if (protection.number >= 0) {
    return Say(base, Wording::kPeriodWithNumber, first, protection.number, count, unit);
  }
  if (!third.empty() && !fourth.empty()) {
    return Say(base, Wording::kPeriodWithThirdAndFourth, first, third, fourth, count, unit);
  }
  if (!third.empty()) return Say(base, Wording::kPeriodWithThird, first, third, count, unit);
  if (!fourth.empty()) return Say(base, Wording::kPeriodWithFourth, first, fourth, count, unit);
  if (!first.empty()) return Say(base, Wording::kPeriod, first, second, count, unit);
  return Say(base, Wording::kPeriod, count, unit);
}

const char* Describe(MessageId base, const CliProtection& protection) {
  switch (protection.kind) {
    case ProtectionKind::kNone:
      return Say(base, Wording::kNone, protection.firstName, protection.secondName);
    case ProtectionKind::kUntil:
      return Say(base, Wording::kUntil, StrFromTime(protection.time));
    case ProtectionKind::kPeriod:
      return DescribePeriod(base, protection);
    case ProtectionKind::kPermanent:
      return Say(base, Wording::kPermanent, protection.firstName, protection.secondName);
    default:
      return nullptr;
  }
}

/// Puts the names that the entry has in front of the other arguments.
template <typename... Args>
const char* SayNamed(MessageId base, Wording wording, const CliCatalogProtection& entry,
                     const Args&... args) {
  const char* first = OrEmpty(entry.firstName);
  if (entry.secondName != strEmpty) return Say(base, wording, first, entry.secondName, args...);
  return *first != '\0' ? Say(base, wording, first, args...) : Say(base, wording, args...);
}

const char* Describe(MessageId base, const CliCatalogProtection& entry) {
  switch (entry.kind) {
    case ProtectionKind::kNone:
      return SayNamed(base, Wording::kNone, entry);
    case ProtectionKind::kUntil: {
      const auto time_text = entry.secondName != strEmpty ? StrFromTime : StrShortFromTime;
      return SayNamed(base, Wording::kUntil, entry, time_text(entry.time));
    }
    case ProtectionKind::kPeriod: {
      const auto [count, unit] = PeriodOf(entry);
      if (count == 0) return SayNamed(base, Wording::kNone, entry);
      return SayNamed(base, Wording::kPeriod, entry, count, unit);
    }
    case ProtectionKind::kPermanent:
      return SayNamed(base, Wording::kCatalogPermanent, entry);
    default:
      return nullptr;
  }
}

/// Each type of record has a scratch text of its own.
template <typename Protection>
const char* Construct(MessageId base, const Protection& protection) {
  static constinit NameText description;
  if (const char* text = Describe(base, protection)) {
    description = text;
    if (protection.flag && protection.kind != ProtectionKind::kPeriod) {
      description += NlsGetMessage(msg::kProtectionFlagged);
    }
  }
  return description.c_str();
}

}  // namespace

void InitCliConstructProtectionStruct(CliProtection& protection) { protection = {}; }

const char* CliConstructProtectionStr(MessageId base, const CliProtection& protection) {
  return Construct(base, protection);
}

const char* CliConstructProtectionCatStr(MessageId base, const CliCatalogProtection& protection) {
  return Construct(base, protection);
}

}  // namespace zr4
