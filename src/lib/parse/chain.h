// Singly linked lists in which each node owns the `next` one.
#pragma once

#include <utility>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Frees the nodes one by one: a peer decides how many there are, and recursion has a limit.
template <typename Node>
void ReleaseChain(Owned<Node>& head) {
  while (head) head = Owned<Node>(std::move(head->next));
}

/// Links `node` in ahead of the first one for which `belongs_behind` holds, else at the end.
/// Gives its place, counted from 1.
template <typename Node, typename Predicate>
int InsertIntoChain(Owned<Node>& head, Owned<Node> node, Predicate belongs_behind) {
  int place = 1;
  Owned<Node>* link = &head;
  for (; *link && !belongs_behind(**link); link = &(*link)->next) ++place;
  node->next = std::move(*link);
  *link = std::move(node);
  return place;
}

}  // namespace zr4
