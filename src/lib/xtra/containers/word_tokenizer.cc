#include "lib/xtra/containers/word_tokenizer.h"

#include <cstring>

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {

void tok_init(tok_t& tokenizer, char* text) {
  tok_free(tokenizer);
  tokenizer.position = text;
}

void tok_free(tok_t& tokenizer) { tokenizer = {}; }

const char* tok_getex(tok_t& tokenizer, TokMode mode) {
  char* word = tokenizer.position;
  if (word == nullptr) return nullptr;
  word += std::strspn(word, kSpaceChars.data());
  if (*word == '\0') return nullptr;

  tokenizer.quote = *word == '\'' || *word == '"' ? *word++ : '\0';
  const char closing_quote[] = {tokenizer.quote, '\0'};
  const std::size_t length =
      std::strcspn(word, tokenizer.quote != '\0' ? closing_quote : kSpaceChars.data());
  tokenizer.position = word + length + (word[length] != '\0' ? 1 : 0);

  if (mode == TokMode::kInPlace) {
    word[length] = '\0';
    return word;
  }
  tokenizer.token = StrNewCopy({word, length});
  return tokenizer.token.get();
}

}  // namespace zr4
