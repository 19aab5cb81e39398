// A cell whose inet service and cell server follow the test's script.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "cs/csa/client.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/text/message_codes.h"
#include "support/restoring.h"
#include "support/runtime.h"
#include "support/scripted_peer.h"

namespace zr4::test {

inline constexpr int kInetPort = 5555;

/// A MSG_RESULT without an error, and one with.
Message Success(Fields fields = {});
Message Refusal(int code, Fields fields = {});

/// The reply to a hello.
Message Welcome(const std::string& rights = "4294967295", const std::string& mom = "");

/// The cell server's side of a whole download, and of the upload that follows a request.
void ServeDownload(Script& line, const Message& request, const std::string& content);
void TakeUpload(Script& line, const Message& request, const std::string& content,
                const Message& result = Success());

/// A message that the client handed out.
Message Parsed(const OwnedText& text);

/// The marked error, which is cleared.
int TakeError();

struct ScriptedCell {
  const char* host() const { return inet.address(); }

  /// The next port query is answered with `fields`, or with the cell server's port.
  void AnswerPortQuery(const Fields& fields);
  void AnswerPortQuery();
  /// Scripts a whole bind, and gives the line on which requests will follow.
  Script& AcceptBind(const Message& welcome = Welcome());

  ScriptedPeer inet{standin::Listener::OnFreeAddress(kInetPort)};
  ScriptedPeer server{inet.address()};
};

/// A started runtime, and a cell that nobody has bound yet.
class CellTest : public testing::Test {
 protected:
  explicit CellTest(const char* trace_ranges = "");
  ~CellTest() override;

  // The client's mode and the suite's port belong to the process; they come back at the end.
  const Restoring<bool> embedded_{*CsaEmbedded()};
  const Restoring<int> inet_port_{glInetPort};
  Runtime runtime_;
  CapturedOutput output_;
  ScriptedCell cell_;
};

/// An embedded client, bound to the cell.
class BoundCellTest : public CellTest {
 protected:
  explicit BoundCellTest(const char* trace_ranges = "");

  /// Ends the client and starts it again, with a new line.
  void Rebind(const Message& welcome = Welcome());
  Script& line() { return *line_; }

 private:
  Script* line_ = nullptr;
};

}  // namespace zr4::test
