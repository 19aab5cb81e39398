// Finding the files of a locale, or of the nearest less specific one.
#pragma once

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

inline constexpr const char* kDefaultLocale = "C";

/// The locale whose catalogue is open.
extern NameText cmnLang;

/// Sets the process's locale from the environment, and gives its name for messages.
NameText AdoptEnvironmentLocale();

/// Makes a locale's name one step less specific; false when nothing is left. The steps from
/// "de_DE.ISO8859-15@euro" are "de_DE.ISO8859-15", "de_DE.ISO8859-1", "de.ISO8859-1", "de" and "C".
bool DownscaleLocale(NameText& locale);

/// Extends a directory by its subdirectory for cmnLang and gives it; null when it has none.
const char* NlsFindPathForLocale(PathText& directory);

/// The same for cmnKivHelp, which a failure sets back to its initial value.
const char* NlsDetermineHelpPath();

}  // namespace zr4
