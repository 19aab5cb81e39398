#pragma once

#include "lib/cmn/os/environment.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/secrets.h"

namespace zr4 {

/// The value of an option or a variable, unless it or its name hints at a secret.
inline const char* ValueForTrace(const char* name, const char* value) {
  const bool secret = EnvNamesSecret(OrEmpty(name)) || MentionsSecret(View(value));
  return secret ? kHiddenSecret : OrEmpty(value);
}

}  // namespace zr4
