// Takes a text apart word by word. A word that begins with a quote runs to the same quote.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

struct tok_t {
  OwnedText token;  ///< The latest copy.
  char* position = nullptr;
  char quote = '\0';  ///< Around the latest word; NUL when it had none.
};

enum class TokMode {
  kInPlace,  ///< The word is cut out of the text with a NUL.
  kCopy,     ///< The text stays as it is; the word is valid until the next one is taken.
};

/// The text must outlive the tokenizer.
void tok_init(tok_t& tokenizer, char* text);
void tok_free(tok_t& tokenizer);

/// The next word, or null at the end.
const char* tok_getex(tok_t& tokenizer, TokMode mode);
inline const char* tok_get(tok_t& tokenizer) { return tok_getex(tokenizer, TokMode::kCopy); }

}  // namespace zr4
