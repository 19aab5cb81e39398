#include "integ/barutil/xtra/query_engine.h"

#include <gmock/gmock.h>

#include <deque>

#include "lib/cmn/diag/error.h"
#include "suite/codes.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using standin::Encode;
using standin::Fields;
using standin::Success;
using testing::ElementsAre;

constexpr int kObjectRows = 1023;

std::string Result(int error_code) {
  return Encode({MSG_RESULT, {std::to_string(error_code), "2", "idb", "", "detail"}});
}

/// A connection that delivers `incoming`, and is dead after that.
class QueryEngine : public testing::Test {
 protected:
  QueryEngine() {
    incoming.clear();
    dead_reads = 0;
    query_setio(Read, [](int /*handle*/, const char* message) {
      sent.assign(message, StrMsgTSize(message));
      return 0;
    });
  }

  static int Read(int /*handle*/, OwnedText& message) {
    if (incoming.empty()) return ++dead_reads, -1;
    const std::string sealed = incoming.front() + std::string(4, '\0');
    incoming.pop_front();
    message = AllocateText(sealed.size());
    sealed.copy(message.get(), sealed.size());
    return 0;
  }

  Fields Row() const { return {query.Row().begin(), query.Row().end()}; }

  std::vector<Fields> ReadAll() {
    std::vector<Fields> rows;
    while (query_read(query)) rows.push_back(Row());
    return rows;
  }

  static inline std::deque<std::string> incoming;
  static inline std::string sent;
  static inline int dead_reads;
  test::Runtime runtime{"1-199"};
  QueryState query;
};

TEST_F(QueryEngine, CutsRepliesIntoRowsAndSkipsWhatIsNotOne) {
  incoming = {Encode({kObjectRows, {"a", "1", "b", "", "c", "3"}}), Encode({MSG_PROBE}),
              Encode({kObjectRows}),
              Encode({kObjectRows, {"d", "4"}}, standin::Encoding::kUtf16Big), Encode(Success())};
  ASSERT_TRUE(query_opens(query, 7, FUN_LISTOBJECTS, {"5", "", nullptr, "unsent"}));
  EXPECT_EQ(sent, Encode({1022, {"5", ""}}));

  EXPECT_THAT(ReadAll(),
              ElementsAre(Fields{"a", "1"}, Fields{"b", ""}, Fields{"c", "3"}, Fields{"d", "4"}));
  EXPECT_EQ(query.status, QueryStatus::kOk);
  EXPECT_TRUE(query_empty(&query));
}

TEST_F(QueryEngine, TellsHowAQueryEndedAndReadsNoFurther) {
  const struct {
    const char* what;
    QueryRequest request;
    std::deque<std::string> answer;
    QueryStatus status;
    bool in_step;
    std::size_t rows = 0;  ///< Whole ones, in front of the fault.
  } cases[] = {
      {"nothing found", FUN_LISTOBJECTS, {Result(1245)}, QueryStatus::kOk, true},
      {"no more rows", FUN_LISTOBJECTS, {Result(1252)}, QueryStatus::kOk, true},
      {"refused", FUN_LISTOBJECTS, {Result(12)}, QueryStatus::kRefused, true},
      {"refused, no table", FUN_CHANGEOVERPROT, {Result(12)}, QueryStatus::kRefused, true},
      {"no header", FUN_LISTOBJECTS, {Encode({MSG_RESULT, {"0"}})}, QueryStatus::kUnreadable, true},
      {"too few final fields", FUN_GETOVER, {Result(0)}, QueryStatus::kUnreadable, true},
      {"garbage", FUN_LISTOBJECTS, {"garbage"}, QueryStatus::kUnreadable, false},
      {"half a row", FUN_LISTOBJECTS, {Encode({1023, {"a"}})}, QueryStatus::kUnreadable, false},
      {"half a row behind whole ones",
       FUN_LISTOBJECTS,
       {Encode({1023, {"a", "1", "b"}}), Result(0)},
       QueryStatus::kUnreadable,
       false,
       1},
      {"half a row in a later message",
       FUN_LISTOBJECTS,
       {Encode({1023, {"a", "1"}}), Encode({1023, {"b"}}), Result(0)},
       QueryStatus::kUnreadable,
       false,
       1},
      {"stranger", FUN_LISTOBJECTS, {Encode({1025})}, QueryStatus::kUnexpectedMessage, false},
      {"code 0", FUN_CHANGEOVERPROT, {Encode({MSG_ID})}, QueryStatus::kUnexpectedMessage, false},
      {"dead", FUN_LISTOBJECTS, {}, QueryStatus::kNotReceived, false},
  };
  for (const auto& [what, request, answer, status, in_step, rows] : cases) {
    SCOPED_TRACE(what);
    incoming = answer;
    dead_reads = 0;
    ASSERT_TRUE(query_open(query, 7, request, "%d", 1));
    query.strict = true;

    EXPECT_EQ(ReadAll().size(), rows);
    EXPECT_FALSE(query_read(query));
    EXPECT_EQ(query.status, status);
    EXPECT_EQ(ErhErrno() != 0, status != QueryStatus::kOk);
    EXPECT_EQ(query_close(query), in_step);
    EXPECT_EQ(dead_reads, answer.empty() ? 1 : 0);
  }
}

TEST_F(QueryEngine, ItsStepsTraceAndMarkInTheNameOfTheRead) {
  incoming = {Encode({kObjectRows, {"a", "1", "b"}})};
  ASSERT_TRUE(query_open(query, 7, FUN_LISTOBJECTS, "%d", 5));
  EXPECT_EQ(ReadAll().size(), 1U);
  EXPECT_THAT(runtime.Trace(),
              testing::AllOf(testing::HasSubstr("[query_read] Received message ID=1023"),
                             testing::HasSubstr("in query_read\n")));
}

TEST_F(QueryEngine, LeavesTheFinalFieldsAfterTheLastRow) {
  incoming = {Encode({1804, {"output"}}), Encode(Success({"exit code"}))};
  const QueryDescription* description = query_get_description_by_name("fun_execUtil");
  ASSERT_NE(description, nullptr);
  ASSERT_TRUE(query_opens(query, 7, description->request, {}));
  EXPECT_THAT(ReadAll(), ElementsAre(Fields{"output"}));
  EXPECT_THAT(Row(), ElementsAre("exit code"));
}

TEST_F(QueryEngine, ClosingEarlyReadsUpToTheResultAndNoFurther) {
  incoming = {Encode({kObjectRows, {"a", "1", "b", "2"}}), Encode({kObjectRows, {"c", "3"}}),
              Encode(Success()), "the next query's"};
  ASSERT_TRUE(query_open(query, 7, FUN_LISTOBJECTS, "%d", 5));
  ASSERT_TRUE(query_read(query));
  EXPECT_TRUE(query_close(query));
  EXPECT_THAT(incoming, ElementsAre("the next query's"));
}

TEST_F(QueryEngine, FailsToOpenAnUnknownOrUnsentRequest) {
  EXPECT_FALSE(query_opens(query, 7, 4711, {}));
  EXPECT_EQ(query.status, QueryStatus::kUnknownRequest);
  EXPECT_EQ(ErhErrno(), 8002);
  EXPECT_TRUE(query_close(query));

  query_setio(Read, [](int /*handle*/, const char* /*message*/) { return -1; });
  EXPECT_FALSE(query_opens(query, 7, FUN_LISTOBJECTS, {}));
  EXPECT_FALSE(query_read(query));
  EXPECT_EQ(query.status, QueryStatus::kNotSent);
  EXPECT_FALSE(query_close(query));
  EXPECT_EQ(dead_reads, 0);
}

}  // namespace
}  // namespace zr4
