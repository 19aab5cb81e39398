// Argument vectors, and the splitting of an option text into one.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Owns its texts; each stays in place until the list is freed.
struct ArgvList {
  Vector<OwnedText> argv;
};

/// Makes the list empty, with room for `capacity` texts. A new list is usable without it.
void ArgvInit(ArgvList& list, std::size_t capacity);
void ArgvFree(ArgvList& list);

/// Appends a copy and gives it; null for a null text.
const char* ArgvAdd(ArgvList& list, const char* text);
/// Appends copies up to the first null text and gives their number.
int ArgvAdds(ArgvList& list, std::initializer_list<const char*> texts);
/// Does nothing for a null text, or an index outside 0 to the count.
void ArgvInsert(ArgvList& list, const char* text, int index);

/// The texts as a C program gets them, without the final null. They still belong to the list.
Vector<const char*> ArgvPointers(const ArgvList& list);

struct ArgvWord {
  Text text;
  bool quoted;
};

/// The non-empty words of a text. White space parts them, and '#' at the start of one begins a
/// comment. A quote of either kind opens a word that runs to the next quote of either kind or the
/// end of the line; a backslash takes these into the word. A word longer than `max_length` goes
/// on in the next.
Vector<ArgvWord> ArgvSplit(std::string_view text, std::size_t max_length);

/// Appends and traces the words of the text, of at most 1022 characters each.
void ArgvReadFromBuffer(ArgvList& list, const char* text);

}  // namespace zr4
