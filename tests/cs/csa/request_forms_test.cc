#include "cs/csa/requests.h"
#include "cs/csa/resources.h"
#include "scripted_cell.h"

namespace zr4::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

constexpr CsaRequest kAny = CsaRequest::kBackups;
const Message kRequest{213, {"x"}};

Message Chunk(const std::string& size) { return {MSG_DATA, {size}}; }

class Forms : public BoundCellTest {
 protected:
  int Ask() { return CsaAsk(0, kAny, {"x"}); }
  int Query() { return CsaQuery(0, kAny, {"x"}, CsaList::kBackups, out_); }
  int Download(CsaTransfer mode = CsaTransfer::kText) {
    return CsaDownload(0, kAny, {"x"}, out_, mode);
  }
  int Upload(std::string_view content = "", CsaTransfer mode = CsaTransfer::kText) {
    return CsaUpload(0, kAny, {"x"}, content, mode);
  }

  OwnedText out_;
};

TEST_F(Forms, AllFourUnderstandEveryEncoding) {
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Little, Encoding::kUtf16Big}) {
    const Message result = Success({"grüße"});
    line().Expect(kRequest).Send(result, encoding);
    ASSERT_EQ(Ask(), 0);
    EXPECT_STREQ(CsaNextField(), "grüße");

    const Message rows{105, {"ä", "", "😀"}};
    line().Expect(kRequest).Send(rows, encoding).Send(result, encoding);
    ASSERT_EQ(Query(), 0);
    EXPECT_EQ(Parsed(out_), rows);

    line().Expect(kRequest).Send(Chunk("2"), encoding).SendPacket("ab").Send(result, encoding);
    ASSERT_EQ(Download(), 3);
    EXPECT_STREQ(out_.get(), "ab");

    line().Expect(kRequest).Expect({MSG_DATA, {"1", "0"}}).Send(Refusal(66), encoding);
    EXPECT_EQ(Upload(), -1);
    EXPECT_EQ(TakeError(), 66);
  }
}

TEST_F(Forms, ADownloadJoinsItsChunksAndEndsATextInUtf8) {
  const struct {
    Fields chunks;
    CsaTransfer mode;
    std::string content;
  } cases[] = {
      {{}, CsaTransfer::kText, ""},
      {{"", ""}, CsaTransfer::kBinary, ""},
      {{"a", "", "bc"}, CsaTransfer::kText, "abc\0"s},
      {{"\xFF\xFE"
        "a\0"s},
       CsaTransfer::kBinary,
       "\xFF\xFE"
       "a\0"s},
      {{"\xFF", "\xFE\xE4", "\0z\0"s}, CsaTransfer::kText, "äz\0"s},
      {{"\xFE\xFF\0\xE4"s}, CsaTransfer::kText, "ä\0"s},
      {{std::string(81920, 'a'), "b"}, CsaTransfer::kBinary, std::string(81920, 'a') + 'b'},
  };
  for (const auto& [chunks, mode, content] : cases) {
    line().Expect(kRequest);
    for (const std::string& chunk : chunks) {
      line().Send(Chunk(std::to_string(chunk.size()))).SendPacket(chunk);
    }
    line().Send(Success());
    ASSERT_EQ(Download(mode), content.size());
    EXPECT_EQ(std::string_view(out_.get(), content.size()), content);
    EXPECT_EQ(out_[0], content[0]);
  }
}

TEST_F(Forms, AnUploadIsCutIntoChunksAndATextLosesItsMark) {
  const std::string full(81920, 'f');
  const std::string mark = "\xFF\xFE";
  const struct {
    std::string content;
    CsaTransfer mode;
    Fields chunks;
  } cases[] = {
      {full, CsaTransfer::kText, {full}},
      {full + 'x', CsaTransfer::kText, {full, "x"}},
      {mark + full, CsaTransfer::kText, {full}},
      {mark + full, CsaTransfer::kBinary, {mark + full.substr(2), "ff"}},
      {"\xFE\xFF", CsaTransfer::kText, {""}},
  };
  for (const auto& [content, mode, chunks] : cases) {
    line().Expect(kRequest);
    for (const std::string& chunk : chunks) {
      const char* last = &chunk == &chunks.back() ? "1" : "0";
      line().Expect({MSG_DATA, {last, std::to_string(chunk.size())}}).ExpectPacket(chunk);
    }
    line().Send(Success());
    EXPECT_EQ(Upload(content, mode), 0);
  }
}

TEST_F(Forms, ABadReplyFailsTheRequestAndOnlyABrokenOneIsReported) {
  using standin::Encode;
  const std::string rows = Encode({105, {"row"}});
  const std::string three = Encode(Chunk("3"));
  const std::string other = Encode({MSG_STOP});
  const std::map<std::string, std::function<int()>> forms = {
      {"SarAnswer", [&] { return Ask(); }},
      {"SarQuery", [&] { return Query(); }},
      {"SarReceivebuf", [&] { return Download(); }},
      {"SarSendbuf", [&] { return Upload(); }},
  };
  const struct {
    std::string form;
    Fields packets;
    int error;
  } cases[] = {
      {"SarAnswer", {}, 1011},
      {"SarAnswer", {other}, 0},
      {"SarAnswer", {Encode({MSG_RESULT, {"0", "0"}})}, 0},
      {"SarQuery", {Encode(Refusal(66))}, 66},
      {"SarQuery", {rows, Encode(Refusal(66))}, 66},
      {"SarQuery", {rows}, 1011},
      {"SarQuery", {Encode(Success())}, 1007},
      {"SarQuery", {other}, 1007},
      {"SarQuery", {rows, rows}, 1007},
      {"SarReceivebuf", {three, "abc", Encode(Refusal(66))}, 66},
      {"SarReceivebuf", {three}, 1011},
      {"SarReceivebuf", {"no message"}, 1007},
      {"SarReceivebuf", {other}, 1007},
      {"SarReceivebuf", {Encode({MSG_DATA})}, 1007},
      {"SarReceivebuf", {Encode(Chunk("-1"))}, 1007},
      {"SarReceivebuf", {Encode(Chunk("2147483647"))}, 1007},
      {"SarReceivebuf", {three, "", Encode(Success())}, 1007},
      {"SarReceivebuf", {three, "ab", Encode(Success())}, 1007},
      {"SarReceivebuf", {three, "abcd", Encode(Success())}, 1007},
      {"SarSendbuf", {other}, 1007},
  };
  for (const auto& [form, packets, error] : cases) {
    SCOPED_TRACE(form + testing::PrintToString(packets));
    Rebind();
    output_.reports.clear();
    line().Expect(kRequest);
    if (form == "SarSendbuf") line().Expect({MSG_DATA, {"1", "0"}});
    for (const std::string& packet : packets) line().SendPacket(packet);
    line().Drop();

    EXPECT_EQ(forms.at(form)(), -1);
    EXPECT_EQ(out_, nullptr);
    EXPECT_EQ(TakeError(), error);
    EXPECT_EQ(output_.reports.size(), error == 1007 ? 1 : 0);
    if (error == 1007) {
      EXPECT_THAT(runtime_.DebugLog(), HasSubstr("ErhAssert in " + form));
    }
  }
}

TEST_F(Forms, TheRestOfABrokenReplyNeverAnswersTheNextRequest) {
  using standin::Encode;
  const std::string rows = Encode({105, {"row"}});
  const std::string other = Encode({MSG_STOP});
  const std::map<std::string, std::function<int()>> forms = {
      {"SarAnswer", [&] { return Ask(); }},
      {"SarQuery", [&] { return Query(); }},
      {"SarReceivebuf", [&] { return Download(); }},
      {"MCsaSemaphoreControl", [] { return MCsaResourceCleanup(0); }},
  };
  const struct {
    std::string form;
    Fields packets;
  } cases[] = {
      {"SarReceivebuf", {Encode(Chunk("3")), "ab"}},
      {"SarReceivebuf", {Encode(Chunk("-1"))}},
      {"SarReceivebuf", {rows}},
      {"SarReceivebuf", {""}},
      {"SarQuery", {Encode({104, {"row"}})}},
      {"SarQuery", {rows, rows}},
      {"SarAnswer", {other}},
      {"SarAnswer", {rows}},
      {"MCsaSemaphoreControl", {other}},
  };
  for (const auto& [form, packets] : cases) {
    SCOPED_TRACE(form + testing::PrintToString(packets));
    if (form == "MCsaSemaphoreControl") {
      line().Expect({281, {"7"}});
    } else {
      line().Expect(kRequest);
    }
    for (const std::string& packet : packets) line().SendPacket(packet);
    line().Send(Success());
    EXPECT_EQ(forms.at(form)(), -1);
    TakeError();

    // The line is hung up: the request ends without troubling the transport, which would take
    // the missing handle for a mistake of ours.
    EXPECT_EQ(Ask(), -1);
    EXPECT_EQ(TakeError(), 1011);
    EXPECT_THAT(runtime_.DebugLog(), testing::Not(HasSubstr("IpcHandle")));
    Rebind();
  }
}

}  // namespace
}  // namespace zr4::test
