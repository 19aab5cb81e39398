#include "lib/cmn/cat/troubleshooting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {
namespace {

/// Holds the rows of the index as its messages 1, 2, 3 and so on.
constexpr int kIndexSet = 253;

struct Row {
  MessageId message;
  int description;
  int action;
};
constexpr Row kNoRow = {{-1, -1}, -1, -1};

constinit Vector<Row>* rows = nullptr;

std::optional<Row> ReadRow(int number) {
  CatalogEntryText text;
  NlsReadText({kIndexSet, number}, text);
  Row row = {};
  const int count = std::sscanf(text.c_str(), "%d:%d,\t%d ,\t%d", &row.message.set,
                                &row.message.number, &row.description, &row.action);
  return count == 4 ? std::optional(row) : std::nullopt;
}

Row RowOf(MessageId message) {
  Row row = kNoRow;
  TrbGetExtendedInfo(message, row.description, row.action);
  return row;
}

bool NamesExtendedMessage(const Text& reference) {
  MessageId message = {};
  char further = 0;
  return std::sscanf(reference.c_str(), "%d:%d%c", &message.set, &message.number, &further) == 2 &&
         TrbIsExtendedMessage(message);
}

}  // namespace

void TrbInit() {
  const TracedCall traced;
  if (rows != nullptr) {
    DbgPlain(dbg::kCalls, "TRB was already initialized!");
    return;
  }
  rows = MakeOwned<Vector<Row>>().release();
  if (rows == nullptr) return;
  for (int number = 1; const std::optional<Row> row = ReadRow(number); ++number) {
    rows->push_back(*row);
  }
  DbgPlain(dbg::kCalls, "Number of TRB messages is: %zu", rows->size());
}

void TrbExit() {
  const TracedCall traced;
  const Owned<Vector<Row>> released(std::exchange(rows, nullptr));
}

int TrbGetExtendedInfo(MessageId message, int& description, int& action) {
  TracedCall traced("setNo=%d, msgNo=%d", message.set, message.number);
  if (rows == nullptr) TrbInit();
  if (rows == nullptr) return traced.Result("%d", 0);

  const auto row = std::ranges::find(*rows, message, &Row::message);
  if (row == rows->end()) return traced.Result("%d", 0);
  description = row->description;
  action = row->action;
  const int position = static_cast<int>(row - rows->begin()) + 1;
  traced.Close("%d, trbDec=%d, trbAct=%d", position, description, action);
  return position;
}

bool TrbIsExtendedMessage(MessageId message) {
  TracedCall traced("setNo=%d, msgNo=%d", message.set, message.number);
  const Row row = RowOf(message);
  return traced.Result("%d", row.description > 0 || row.action > 0);
}

int TrbHasDescription(MessageId message) {
  TracedCall traced("setNo=%d, msgNo=%d", message.set, message.number);
  return traced.Result("%d", RowOf(message).description);
}

int TrbHasAction(MessageId message) {
  TracedCall traced("setNo=%d, msgNo=%d", message.set, message.number);
  return traced.Result("%d", RowOf(message).action);
}

int TrbParseNext(char* text, Vector<Text>& references) {
  TracedCall traced;
  references.clear();
  for (char* open = std::strchr(text, '['); open != nullptr; open = std::strchr(open, '[')) {
    *open++ = 'X';
    const char* close = std::strpbrk(open, "[]");
    if (close == nullptr || *close != ']') continue;
    Text reference(open, close - open);
    if (NamesExtendedMessage(reference)) references.push_back(std::move(reference));
  }
  return traced.Result("%d", static_cast<int>(references.size()));
}

}  // namespace zr4
