#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/xtra/containers/argv_list.h"
#include "lib/xtra/containers/array.h"
#include "lib/xtra/containers/hash_table.h"
#include "lib/xtra/containers/item_vector.h"
#include "lib/xtra/containers/queue.h"
#include "lib/xtra/containers/word_tokenizer.h"
#include "support/allocation_counter.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using Texts = std::vector<std::string>;

TEST(Queue, HoldsExactlyItsCapacityAllAroundTheRingAndAllocatesNothing) {
  QueState queue;
  std::int32_t word = 0;
  EXPECT_FALSE(QuePut(queue, 1) || QueUnget(queue, 1) || QueGet(queue, word));
  ASSERT_NE(QueInit(queue, 3), nullptr);

  const test::AllocationCounter allocations;
  for (int turn = 0; turn < 8; ++turn) {
    ASSERT_TRUE(QuePut(queue, 2) && QueUnget(queue, 1) && QuePut(queue, 3));
    ASSERT_FALSE(QuePut(queue, 4) || QueUnget(queue, 0));
    for (const int expected : {1, 2, 3}) ASSERT_TRUE(QueGet(queue, word) && word == expected);
    ASSERT_FALSE(QueGet(queue, word));
    ASSERT_TRUE(QuePut(queue, 0) && QueGet(queue, word));
  }
  EXPECT_EQ(allocations.count(), 0U);
}

int CompareInts(const void* a, const void* b) {
  return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

TEST(Array, OfRecordsCleansUpEachOnce) {
  static int cleaned;
  for (const ArrayType type : {ArrayType::kInline, ArrayType::kCopies}) {
    cleaned = 0;
    {
      array_t array =
          array_new(type, sizeof(int), [](void* record) { cleaned += *static_cast<int*>(record); });
      for (const int value : {20, 4000, 1}) array_push(array, &value);
      const int replacement = 300;
      array_set(array, 1, &replacement);
      EXPECT_EQ(cleaned, 4000);

      array_sort(array, CompareInts);
      array_reverse(array);
      EXPECT_EQ(*array_get<int>(array, 2), 1);
      EXPECT_EQ(array_find(array, CompareInts, &replacement), array_get(array, 0));
      EXPECT_EQ(array_get(array, 3), nullptr);
    }
    EXPECT_EQ(cleaned, 4321);
  }
}

TEST(Array, OfStringsOwnsThemUntilTheyArePopped) {
  array_t array = array_split("a,,b;c", ",;");
  const OwnedText popped(static_cast<char*>(array_pop(array)));
  EXPECT_EQ(array_multisz(array, "d\0e\0"), 2);
  array_set(array, 0, array_get(array, 0));
  array_set(array, 5, "f");
  array_pushs(array, {"g", nullptr, "never"});

  EXPECT_STREQ(popped.get(), "c");
  EXPECT_STREQ(array_join(array, "+").get(), "a+b+d+e++f+g");
  EXPECT_EQ(array_findstr(array, nullptr, "f"), array_get(array, 5));

  array = array_split("z", ",");
  EXPECT_STREQ(array_join(array, "+").get(), "z");
}

TEST(Array, OfBorrowedPointersKeepsThemWhole) {
  int value = 0;
  array_t array = array_new(ArrayType::kBorrowed);
  array_set(array, 5, &value);
  EXPECT_EQ(array.count, 6);
  EXPECT_EQ(array_get(array, 4), nullptr);
  EXPECT_EQ(array_get(array, 5), &value);
  EXPECT_EQ(array_join(array, ","), nullptr);
}

TEST(HashTable, ReplacesAndDeletesByKey) {
  auto table = hash_new<int>(hashfn_itstring, hashcmp_itstring);
  EXPECT_EQ(hash_set(table, "key", 1), 0);
  EXPECT_EQ(hash_set(table, "KEY", 2), 1);
  EXPECT_EQ(hash_get(table, "Key"), 2);
  EXPECT_FALSE(hash_delete(table, "key").found);
  EXPECT_EQ(hash_get(table, "key"), 0);
  EXPECT_EQ(hashfn_tstring("ab\xff"), ~0x6720U);
}

TEST(HashTable, WithoutBucketsHoldsNothingAndTakesNothing) {
  hash_t<const char*, int> never_initialised;
  auto freed = hash_new<int>(hashfn_tstring, hashcmp_tstring);
  hash_set(freed, "key", 1);
  hash_free(freed);
  for (auto* table : {&never_initialised, &freed}) {
    EXPECT_EQ(hash_get(*table, "key"), 0);
    EXPECT_EQ(hash_set(*table, "key", 2), 0);
    EXPECT_EQ(hash_get(*table, "key"), 0);
    EXPECT_FALSE(hash_delete(*table, "key").found);
    EXPECT_FALSE(hash_iter_init(*table).found);
    EXPECT_EQ(table->count, 0U);
  }
}

TEST(HashTable, VisitsEveryNodeOnceWhileSomeAreDeleted) {
  constexpr std::intptr_t kHigh = std::intptr_t{1} << 40;
  auto table = hash_new<int>(hashfn_int, intcmp, 7);
  for (int i = 1; i <= 50; ++i) {
    hash_set(table, i, i);
    hash_set(table, kHigh + i, 1000);
  }
  int sum = 0;
  for (auto at = hash_iter_init(table); at.found;) {
    sum += at->value;
    at = at->key > kHigh ? hash_iter_delete(at) : hash_iter_next(at);
  }
  EXPECT_EQ(sum, 1275 + 50'000);
  EXPECT_EQ(table.count, 50U);
  EXPECT_EQ(hash_get(table, 50), 50);
}

TEST(ItemVector, StaysSortedAndCleansUpWhatLeavesIt) {
  static Texts cleaned;
  cleaned.clear();
  {
    CmnVec vector;
    IVecInit(vector, 1, 2, [](char* item) { cleaned.emplace_back(item); });
    int index = -1;
    for (const char* text : {"pear", "apple", "quince", "fig", "apple"}) {
      IVecSortedInsertUnique(vector, index, {text, std::strlen(text) + 1}, std::strcmp);
    }
    EXPECT_EQ(IVecSortedFind(vector, index, "grape", std::strcmp), nullptr);
    EXPECT_EQ(index, 2);

    EXPECT_EQ(IVecAddStr(vector, "last"), 4);
    EXPECT_EQ(IVecUpdate(vector, 2, "plum"), 5);
    IVecRemove(vector, 1);
    EXPECT_STREQ(IVecAt(vector, 1), "plum");
  }
  EXPECT_THAT(cleaned, ElementsAre("pear", "fig", "apple", "plum", "quince", "last"));
}

TEST(ArgvList, IsReadFromOptionText) {
  const std::string longest(1022, 'x');
  const std::pair<std::string, Texts> cases[] = {
      {"a \"b c\" # d\n'e'", {"a", "b c", "e"}},
      {"'a\"b '' it's#", {"a", "b", "it's#"}},
      {"'a\\'b\\\nc\\d\\\\' 'open\nnext 'end\\", {"a'b\nc\\d\\\\", "open", "next", "end"}},
      {longest + "y '" + longest + "y z'", {longest, "y", longest, "y z"}},
  };
  for (const auto& [text, expected] : cases) {
    ArgvList list;
    ArgvReadFromBuffer(list, text.c_str());
    const auto words = ArgvPointers(list);
    EXPECT_EQ(Texts(words.begin(), words.end()), expected);
  }
}

TEST(ArgvList, InsertsOnlyWithinItsBounds) {
  ArgvList list;
  EXPECT_EQ(ArgvAdds(list, {"a", "c", nullptr, "never"}), 2);
  ArgvInsert(list, "b", 1);
  ArgvInsert(list, "d", 3);
  ArgvInsert(list, "never", 5);
  const auto words = ArgvPointers(list);
  EXPECT_THAT(Texts(words.begin(), words.end()), ElementsAre("a", "b", "c", "d"));
}

TEST(WordTokenizer, GivesTheSameWordsCopiedOrInPlace) {
  for (const TokMode mode : {TokMode::kCopy, TokMode::kInPlace}) {
    const std::string original = " one 'two \"three' '' \"four";
    std::string text = original;
    tok_t tokenizer;
    tok_init(tokenizer, text.data());
    Texts words;
    while (const char* word = tok_getex(tokenizer, mode)) words.emplace_back(word);
    EXPECT_THAT(words, ElementsAre("one", "two \"three", "", "four"));
    EXPECT_EQ(tokenizer.quote, '"');
    EXPECT_EQ(text == original, mode == TokMode::kCopy);
  }
}

TEST(Containers, AreDumpedToTheTraceInOrder) {
  const test::Runtime runtime("1-99");
  QueState queue;
  QueInit(queue, 2);
  QuePut(queue, 8);
  QueUnget(queue, 7);
  QueDump(queue);
  QueDump(QueState());

  array_t array = array_split("a", ",");
  array_set(array, 2, "c");
  array_dump(1, nullptr, array);

  CmnVec vector;
  IVecInit(vector, 1, 2, nullptr);
  int index = -1;
  for (const char* text : {"y", "x", "y"}) IVecSortedInsert(vector, index, {text, 2}, std::strcmp);
  DbgDumpIVecStr(1, "sorted", &vector);
  DbgDumpIVecStr(1, nullptr, nullptr);

  EXPECT_THAT(runtime.Trace(), ContainsRegex(R"(QUE\[0] = 7.*QUE\[1] = 8)"));
  EXPECT_THAT(runtime.Trace(), ContainsRegex(R"(\[0]='a'.*\[1]=''.*\[2]='c')"));
  EXPECT_THAT(runtime.Trace(), ContainsRegex("sorted:.*'x'.*'y'.*'y'.*CmnVec is NULL"));
}

}  // namespace
}  // namespace zr4
