#include "scripted_cell.h"

#include "cs/csa/client.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/text/message_text.h"
#include "lib/ipc/handles.h"

namespace zr4::test {

using testing::_;

Message Success(Fields fields) { return Refusal(0, std::move(fields)); }

Message Refusal(int code, Fields fields) {
  fields.insert(fields.begin(), {std::to_string(code), "2", "ServerFunction", ""});
  return {MSG_RESULT, std::move(fields)};
}

Message Welcome(const std::string& rights, const std::string& mom) {
  return Success({rights, "7", "Suite release 9", "linux", "12", mom});
}

void ServeDownload(Script& line, const Message& request, const std::string& content) {
  line.Expect(request);
  if (!content.empty()) line.Send({MSG_DATA, {std::to_string(content.size())}}).SendPacket(content);
  line.Send(Success());
}

void TakeUpload(Script& line, const Message& request, const std::string& content,
                const Message& result) {
  line.Expect(request).Expect({MSG_DATA, {"1", std::to_string(content.size())}});
  if (!content.empty()) line.ExpectPacket(content);
  line.Send(result);
}

Message Parsed(const OwnedText& text) {
  return standin::Decode(std::string_view(text.get(), StrMsgTSize(text.get())))
      .value_or(Message{-1});
}

int TakeError() {
  const int code = ErhErrno();
  ErhClearErrorM();
  return code;
}

void ScriptedCell::AnswerPortQuery(const Fields& fields) {
  inet.NextCall().Expect(2, _).Send({109, fields}).ExpectClose();
}

void ScriptedCell::AnswerPortQuery() { AnswerPortQuery({std::to_string(server.port()), "1"}); }

Script& ScriptedCell::AcceptBind(const Message& welcome) {
  AnswerPortQuery();
  return server.NextCall().Expect(MSG_ID, _).Send(welcome);
}

CellTest::CellTest(const char* trace_ranges) : runtime_(trace_ranges) {
  glInetPort = kInetPort;
  CsaSetEmbedded(true);
}

CellTest::~CellTest() {
  CsaExit();
  if (IpcIsInitialized()) IpcExit();
}

BoundCellTest::BoundCellTest(const char* trace_ranges) : CellTest(trace_ranges) { Rebind(); }

void BoundCellTest::Rebind(const Message& welcome) {
  CsaExit();
  line_ = &cell_.AcceptBind(welcome);
  EXPECT_EQ(MCsaInit(cell_.host()), 0);
}

}  // namespace zr4::test
