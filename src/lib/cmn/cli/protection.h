// One-line descriptions, in the user's language, of how long backed-up data is protected.
// The wording is a family of the caller's catalogue messages, numbered around `base`.
#pragma once

#include <ctime>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/cat/message_id.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

enum class ProtectionKind {
  kUnset = -1,
  kNone = 0,
  kUntil = 1,   ///< The time is a date.
  kPeriod = 2,  ///< The time is a number of seconds.
  kPermanent = 3,
};

struct CliProtection {
  int reserved[2] = {};
  ProtectionKind kind = ProtectionKind::kUnset;
  std::time_t time = -1;
  FixedText<1184> firstName;
  FixedText<258> secondName;
  std::time_t startTime = 0;  ///< When a period began; 0 when unknown.
  bool flag = false;          ///< Adds the catalogue's remark to the description.
  int number = -1;
  NameText thirdName;
  NameText fourthName;
};

/// The same for the entries in the object database.
struct CliCatalogProtection {
  ProtectionKind kind;
  std::time_t time;
  const char* firstName;
  const char* secondName;  ///< `strEmpty` itself when there is none.
  std::time_t startTime;
  bool flag;
};

void InitCliConstructProtectionStruct(CliProtection& protection);

/// Valid until the next call of the same function, whose result an unknown kind gives again.
const char* CliConstructProtectionStr(MessageId base, const CliProtection& protection);
const char* CliConstructProtectionCatStr(MessageId base, const CliCatalogProtection& protection);

}  // namespace zr4
