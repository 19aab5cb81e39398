// Rendering and printing packed messages in this process's language. The bytes come from other
// processes: whatever they hold, nothing is read beyond them and they are left unchanged.
//
// A `const char*` here is one NUL-ended text, with 0x03 between its fields, as NlsPackMessage makes
// it. A `std::string_view` is a whole message, whose fields may end in NULs as well.
#pragma once

#include <cstdio>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The rendered text; null when the input is null or no packed message.
OwnedText NlsFormatPackedMessage(const char* packed);
OwnedText NlsFormatPackedMessage(std::string_view message);

/// The same for the message that the per-process StrMsg has received.
OwnedText NlsFormatReceivedMessage();
/// The same for a text, null standing for the message received.
OwnedText NlsGetSingleFromSM(const char* packed);

/// Renders the fields of a packed message that came without its code, as a field of another
/// message. The second form converts them from the given code set first.
OwnedText NlsExtractFromSM(const char* nested);
OwnedText NlsExtractFromSMAdjustLC(const char* nested, const char* code_set);

/// The last stage of rendering: folds a message whose items are already spelled out into one text.
OwnedText SKprintf(std::string_view message);

/// The literal named by the first "[n]" of the text, or else the previous result.
const char* NlsFormatLiteral(const char* text);

/// Prints the text of a MSG_MSG, MSG_CON or MSG_MSGFMT message, and anything else as it is.
/// Null stands for the message received.
void FPrintPackedMessage(std::FILE* file, const char* text);
void FPrintPackedMessage(std::FILE* file, std::string_view message);
void PrintPackedMessage(const char* text);

/// The number of "%" in a field that is marked as a format; -1 for any other field.
int isformat(std::string_view field);

/// Turns the body of a float item into its value, written with this locale's decimal point.
void StrFromFloat(Text& body);

}  // namespace zr4
