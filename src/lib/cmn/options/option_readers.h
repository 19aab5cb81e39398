// Reading one option from a global options message, whose fields are pairs of key and value.
//
// Keys match in any case, and of several the last one counts. An OptDispatch call sets its variable
// to the received value or else to the default, traces it, and gives the number of matches: 0 when
// the key is absent or its value invalid.
#pragma once

#include <optional>
#include <span>

#include "lib/cmn/base/memory.h"

namespace zr4 {

namespace dbg {
inline constexpr int kOptions = 20;
}

bool OptIsGlobalOptions(const char* message);

/// The values under a key, in order; nothing when this is no global options message.
std::optional<Vector<Text>> OptValuesOf(const char* message, const char* key);
/// Whether the key occurs, with whatever value.
bool OptHolds(const char* message, const char* key);

/// Reads "0x1F" or "31". The number of matches; -1 for a wrong message or an unreadable value.
int OptGetInt(const char* message, const char* key, int& value);
/// Reads a text in double quotes. The number of readable matches; -1 for a wrong message.
int OptGetQuotedStr(const char* message, const char* key, std::span<char> buffer);

int OptDispatchInt(const char* message, const char* key, int& variable, int fallback);
int OptDispatchIntRange(const char* message, const char* key, int& variable, int fallback, int min,
                        int max);
/// Traces only a value other than the default.
int OptDispatchIntRangeHidden(const char* message, const char* key, int& variable, int fallback,
                              int min, int max);
/// The message gives minutes; the variable and the default are seconds.
int OptDispatchMin(const char* message, const char* key, int& variable, int fallback);

/// The variable's content is the default. A text that does not fit is cut.
int OptDispatchStr(const char* message, const char* key, std::span<char> variable);
int OptDispatchQuotedStr(const char* message, const char* key, std::span<char> variable);

}  // namespace zr4
