// A chained hash table with a fixed number of buckets. Keys and values are numbers or pointers;
// what they point to stays the caller's.
//   auto positions = hash_new<int>(hashfn_tstring, hashcmp_tstring);
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "lib/cmn/base/memory.h"
#include "lib/xtra/containers/hash_functions.h"

namespace zr4 {

inline constexpr std::size_t kDefaultHashBuckets = 997;

template <typename Key, typename Value>
struct hnode_t {
  Owned<hnode_t> next;
  Key key;
  Value value;
};

template <typename K, typename V>
struct hash_t {
  using Key = K;
  using Value = V;
  using Link = Owned<hnode_t<K, V>>;

  hash_t() = default;
  hash_t(hash_t&&) noexcept = default;
  ~hash_t() { hash_free(*this); }

  std::uint32_t (*hash)(Key) = nullptr;
  int (*compare)(Key, Key) = nullptr;  ///< 0 means equal.
  Vector<Link> buckets;
  std::size_t count = 0;
};

/// A place in a table. Deleting another node may spoil it.
template <typename Table>
struct hash_iter_t {
  bool found;
  std::size_t bucket;
  typename Table::Link* link;  ///< Holds the node or, when there is none, would hold it.
  Table* table;

  auto* operator->() const { return link->get(); }
};

/// Releases the nodes and the buckets, as the destructor does. Only hash_init may follow.
template <typename Table>
void hash_free(Table& table) {
  // Left to their destructors, the nodes of a long chain would recurse.
  for (auto& link : table.buckets) {
    while (link) link = std::move(link->next);
  }
  table.buckets = decltype(table.buckets)();
  table.count = 0;
}

template <typename Key, typename Value>
void hash_init(hash_t<Key, Value>& table, std::uint32_t (*hash)(Key), int (*compare)(Key, Key),
               std::size_t buckets = 0) {
  hash_free(table);
  table.hash = hash;
  table.compare = compare;
  table.buckets.resize(buckets != 0 ? buckets : kDefaultHashBuckets);
}

template <typename Value, typename Key>
hash_t<Key, Value> hash_new(std::uint32_t (*hash)(Key), int (*compare)(Key, Key),
                            std::size_t buckets = 0) {
  hash_t<Key, Value> table;
  hash_init(table, hash, compare, buckets);
  return table;
}

/// The node that the iterator's link holds or, at the end of a chain, the first of a later one.
template <typename Table>
hash_iter_t<Table> HashSettle(hash_iter_t<Table> at) {
  auto& buckets = at.table->buckets;
  while (!*at.link && at.bucket + 1 < buckets.size()) at.link = &buckets[++at.bucket];
  at.found = *at.link != nullptr;
  return at;
}

template <typename Table>
hash_iter_t<Table> hash_iter_init(Table& table) {
  if (table.buckets.empty()) return {false, 0, nullptr, &table};
  return HashSettle<Table>({false, 0, table.buckets.data(), &table});
}

template <typename Table>
hash_iter_t<Table> hash_iter_next(hash_iter_t<Table> at) {
  if (!at.found) return at;
  at.link = &at->next;
  return HashSettle(at);
}

/// Puts a new node in at the iterator, and gives its place; not found when memory ran out or the
/// table has no buckets to put it in.
template <typename Table>
hash_iter_t<Table> hash_iter_insert(hash_iter_t<Table> at, typename Table::Key key,
                                    typename Table::Value value) {
  at.found = false;
  if (at.link == nullptr) return at;
  auto node = MakeOwned<typename Table::Link::element_type>();
  at.found = node != nullptr;
  if (!at.found) return at;
  *node = {std::move(*at.link), key, value};
  *at.link = std::move(node);
  ++at.table->count;
  return at;
}

/// Deletes the node and gives the one after it.
template <typename Table>
hash_iter_t<Table> hash_iter_delete(hash_iter_t<Table> at) {
  if (!at.found) return at;
  *at.link = std::move(at->next);
  --at.table->count;
  return HashSettle(at);
}

/// The key's node, or the end of the chain in which it would be; nowhere in a table without
/// buckets, which was never initialised or has been freed.
template <typename Table>
hash_iter_t<Table> hash_find(Table& table, typename Table::Key key) {
  if (table.buckets.empty()) return {false, 0, nullptr, &table};
  const std::size_t bucket = table.hash(key) % table.buckets.size();
  auto* link = &table.buckets[bucket];
  while (*link && table.compare((*link)->key, key) != 0) link = &(*link)->next;
  return {*link != nullptr, bucket, link, &table};
}

/// The key's value, or 0.
template <typename Table>
typename Table::Value hash_get(Table& table, typename Table::Key key) {
  const auto at = hash_find(table, key);
  return at.found ? at->value : typename Table::Value();
}

/// Gives the value that the key had, or 0.
template <typename Table>
typename Table::Value hash_set(Table& table, typename Table::Key key, typename Table::Value value) {
  const auto at = hash_find(table, key);
  if (at.found) return std::exchange(at->value, value);
  hash_iter_insert(at, key, value);
  return {};
}

template <typename Table>
hash_iter_t<Table> hash_delete(Table& table, typename Table::Key key) {
  return hash_iter_delete(hash_find(table, key));
}

}  // namespace zr4
