#include "lib/cmn/text/env_readers.h"

#include <algorithm>
#include <cstdlib>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {

namespace dbg {
constexpr int kEnvironment = 18;
}  // namespace dbg

namespace {

constexpr std::string_view kOwnPrefixes[] = {"ZR4", "VORN_"};

/// Traces are sent to support, and a configuration text can name any variable of the process.
bool MayBeShown(const char* name) {
  const auto begins = [name](std::string_view prefix) { return View(name).starts_with(prefix); };
  return std::ranges::any_of(kOwnPrefixes, begins) && !EnvNamesSecret(name);
}

}  // namespace

bool EnvReadInt(const char* name, int& value) {
  const char* text = std::getenv(name);
  const bool valid = text != nullptr && StrAtoBool(text, value) != 0;
  if (!DbgWants(dbg::kEnvironment)) return valid;

  const bool shown = MayBeShown(name);
  if (text != nullptr) {
    DbgTrace(dbg::kEnvironment, "%s: %s found in environment (\"%s\", valid=%d)\n", __func__, name,
             shown ? text : kEnvNotShown, valid);
  }
  if (!valid) {
    DbgTrace(dbg::kEnvironment, "%s: no valid %s found\nKeeping default value (%d)\n", __func__,
             name, value);
  } else if (shown) {
    DbgPlain(dbg::kEnvironment, "Value = %d", value);
  }
  return valid;
}

int EnvGetBool(const char* name) {
  int value = 0;
  EnvReadInt(name, value);
  return value;
}

OwnedText EnvGetString(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    DbgTrace(dbg::kEnvironment, "%s: no valid %s found\nReturning NULL\n", __func__, name);
    return nullptr;
  }
  DbgTrace(dbg::kEnvironment, "%s: %s found in environment\n", __func__, name);
  DbgPlain(dbg::kEnvironment, "Value = \"%s\"", MayBeShown(name) ? text : kEnvNotShown);
  return StrNewCopy(text);
}

}  // namespace zr4
