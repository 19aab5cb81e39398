#include "lib/xtra/containers/argv_list.h"

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace dbg {
constexpr int kArgvWords = 12;
}

namespace {

constexpr std::size_t kMaxWordLength = 1022;

bool TakeQuote(std::string_view& rest) { return TakeChar(rest, '"') || TakeChar(rest, '\''); }

/// Reads from behind the opening quote.
Text TakeQuotedWord(std::string_view& rest) {
  constexpr std::string_view kEnds = "\"'\n";
  Text word;
  while (!rest.empty() && kEnds.find(rest.front()) == kEnds.npos) {
    if (TakeChar(rest, '\\')) {
      if (rest.empty()) break;
      if (kEnds.find(rest.front()) == kEnds.npos) word += '\\';
    }
    word += rest.front();
    rest.remove_prefix(1);
  }
  TakeQuote(rest);
  return word;
}

}  // namespace

void ArgvInit(ArgvList& list, std::size_t capacity) {
  list.argv.clear();
  list.argv.reserve(capacity);
}

void ArgvFree(ArgvList& list) { list = {}; }

const char* ArgvAdd(ArgvList& list, const char* text) {
  OwnedText copy = StrNullCopyA(text);
  return copy ? list.argv.emplace_back(std::move(copy)).get() : nullptr;
}

int ArgvAdds(ArgvList& list, std::initializer_list<const char*> texts) {
  int added = 0;
  for (const char* text : texts) {
    if (ArgvAdd(list, text) == nullptr) break;
    ++added;
  }
  return added;
}

void ArgvInsert(ArgvList& list, const char* text, int index) {
  if (index < 0 || index > std::ssize(list.argv)) return;
  if (OwnedText copy = StrNullCopyA(text)) {
    list.argv.insert(list.argv.begin() + index, std::move(copy));
  }
}

Vector<const char*> ArgvPointers(const ArgvList& list) {
  Vector<const char*> pointers;
  pointers.reserve(list.argv.size());
  for (const OwnedText& text : list.argv) pointers.push_back(text.get());
  return pointers;
}

Vector<ArgvWord> ArgvSplit(std::string_view text, std::size_t max_length) {
  Vector<ArgvWord> words;
  for (SkipSpaceAndComments(text); !text.empty(); SkipSpaceAndComments(text)) {
    const bool quoted = TakeQuote(text);
    const Text word = quoted ? TakeQuotedWord(text) : Text(TakeUntil(text, kSpaceChars));
    for (std::size_t start = 0; start < word.size(); start += max_length) {
      words.push_back({word.substr(start, max_length), quoted});
    }
  }
  return words;
}

void ArgvReadFromBuffer(ArgvList& list, const char* text) {
  DbgTrace(dbg::kArgvWords, "%s", __func__);
  for (const ArgvWord& word : ArgvSplit(View(text), kMaxWordLength)) {
    DbgPlain(dbg::kArgvWords, "\t%s", word.text);
    ArgvAdd(list, word.text.c_str());
  }
}

}  // namespace zr4
