/*
 * Answers clients on two kinds of line: one that merely tells them the cell server's port, and the
 * cell server's own. On the latter, ServeCell reads a request together with its upload, offers it
 * to Intercept, and otherwise passes it to Serve. Files and simple queries are answered on the
 * spot. A request for a session ends in HandOver, which opens a listener for that session alone,
 * names its port in the reply and gives the caller to a worker, so that this line can go on with
 * further requests.
 */
#include <poll.h>

#include "suite/peers.h"
#include "suite/wire/fork_gate.h"

namespace standin {
namespace {

constexpr size_t kChunkSize = 81920;

// The requests whose chunks follow on the line. One missing here would leave its chunks to be read
// as requests of their own.
bool BringsUpload(int request) {
  return request == code::kStartSession || request == code::kPutSingleFile ||
         request == code::kPutItem || request == code::kPutCustomFile;
}

// Each notice holds a last flag and a size, and a packet follows it unless the size is 0. So the
// notice 0, 5, a packet of 5 bytes and the notice 1, 0 make an upload of 5 bytes. False means that
// the line is of no more use, and ServeCell ends.
bool ReceiveUpload(Line& line, std::string& bytes) {
  for (bool last = false; !last;) {
    const Message* notice = line.Next();
    if (!notice) return false;
    if (notice->code != code::kData) return line.Complain("no chunk of an upload");
    last = notice->Number(0) != 0;
    const size_t size = notice->Number(1);
    if (size == 0) continue;
    const auto chunk = line.connection().ReceivePacket();
    if (!chunk) return false;
    if (chunk->size() != size) return line.Complain("a chunk of another size than announced");
    bytes += *chunk;
  }
  return true;
}

void SendFile(Line& line, const FileId& file) {
  const std::optional<std::string> text = line.cell().files.Get(file);
  // A text of 100000 bytes goes out as chunks of 81920 and 18080. An empty file sends no chunk but
  // still succeeds, while a missing one gets just the failure.
  for (size_t at = 0; text && at < text->size(); at += kChunkSize) {
    const std::string_view chunk = std::string_view(*text).substr(at, kChunkSize);
    line.Send({code::kData, {std::to_string(chunk.size())}});
    line.SendPacket(chunk);
  }
  line.Send(text ? Success() : Failure(Error::kNoFile, "no such file " + file.name));
}

FileId FileOf(const Message& request) {
  const int number = request.Number(0);
  switch (request.code) {
    case code::kGetSingleFile:
    case code::kPutSingleFile:
      return {FileId::kSingle, number};
    case code::kGetItem:
    case code::kPutItem:
      return {FileId::kGroupItem, number, request.Text(1)};
    default:
      return {FileId::kCustom, number, request.Text(1)};
  }
}

/// A client calls its session manager before it does anything more on the cell server's line.
bool CallerComes(const Listener& manager, Line& line) {
  const Asleep asleep;
  pollfd watched[] = {{manager.socket(), POLLIN}, {line.connection().socket(), POLLIN}};
  poll(watched, std::size(watched), -1);
  // The first poll waits without limit for either side. This one asks about the manager alone, so
  // a caller wins even when the line stirs at the same moment.
  return poll(watched, 1, 0) > 0;
}

/// Answers a start, connect or reconnect. The port is all that tells a manager its session.
void HandOver(Line& line, int request, const Session& session) {
  Cell& cell = line.cell();
  // Has to listen before the reply goes out, since the client may call the port as soon as it
  // reads it.
  Listener manager(cell.address());
  const std::string port = std::to_string(manager.port());
  Fields reply{std::to_string(session.type), port};
  if (request == code::kReconnectSession) reply.push_back(session.key);
  if (request == code::kStartSession) reply = {session.key, port, session.guid};

  auto caller =
      line.Send(Success(reply)) && CallerComes(manager, line) ? manager.Accept() : nullptr;
  // Nobody came, so no worker will ever leave the session, and it has to be left here.
  if (!caller) return cell.sessions.Leave(session, request == code::kStartSession);

  const Peer peer = session.type == kDatabaseSession ? Peer::kDatabase : Peer::kSessionManager;
  // The session is captured by value, because the job may outlive the reference. The listener ends
  // with this function; the accepted connection lives on in the job's line.
  cell.workers.Run([peer, session, own = std::make_shared<Line>(cell, peer, std::move(caller))] {
    if (peer == Peer::kSessionManager) return ServeSession(own, session);
    ServeQueries(*own);
    own->cell().sessions.Leave(session, true);
  });
}

void StartSession(Line& line, const Message& request, const std::string& upload) {
  const int type = request.Number(0);
  const std::string& specification = request.Text(1);
  const Message options = Decode(upload).value_or(Message{code::kUnreadable});
  line.cell().journal.Note(Peer::kCellServer, options);

  const bool moves_data = type == kBackupSession || type == kRestoreSession;
  const bool names_it = options.Text(0) == "-bar" && options.Text(1) == specification;
  // An upload that cannot be decoded has become kUnreadable and fails the first test. A backup or
  // restore must then name the request's specification right after -bar; of the other types, just
  // a database session is let through.
  if (options.code != code::kOptions || (moves_data ? !names_it : type != kDatabaseSession)) {
    line.cell().journal.Complain("no session starts with these options", options);
    line.Send(Failure(Error::kRefused, "no such kind of session"));
    return;
  }
  HandOver(line, request.code,
           line.cell().sessions.Start(type, specification, line.settings().joinSessions));
}

void ReopenSession(Line& line, const Message& request) {
  if (const auto session = line.cell().sessions.Reopen(request.Text(0))) {
    HandOver(line, request.code, *session);
  } else {
    line.Send(Failure(Error::kUnknown, "no such session"));
  }
}

Answer AnswerTo(Line& line, const Message& request, const std::string& upload) {
  switch (request.code) {
    case code::kProtocol:
      return {ProtocolAgreed()};
    case code::kId:
      return {
          Success({std::to_string(line.settings().rights), "1", "cell server 1.0", "", "0", ""})};
    case code::kGlobalOptions:
      return {{code::kGlobalOptionRows}, Success()};
    case code::kSessionOverview:
      return {{code::kSessionRows, line.cell().sessions.Overview()}, Success()};
    case code::kPutSingleFile:
    case code::kPutItem:
    case code::kPutCustomFile:
      line.cell().files.Put(FileOf(request), upload);
      return {Success()};
    default:
      line.Complain("the cell server does not serve this");
      return {Failure(Error::kRefused, "no such request")};
  }
}

void Serve(Line& line, const Message& request, const std::string& upload) {
  switch (request.code) {
    case code::kStartSession:
      return StartSession(line, request, upload);
    case code::kConnectSession:
    case code::kReconnectSession:
      return ReopenSession(line, request);
    case code::kGetSingleFile:
    case code::kGetItem:
    case code::kGetCustomFile:
      return SendFile(line, FileOf(request));
    default:
      for (const Message& message : AnswerTo(line, request, upload)) line.Send(message);
  }
}

}  // namespace

void ServeInet(const std::shared_ptr<Line>& line) {
  while (const Message* query = line->NextToServe()) {
    if (query->code != code::kPortQuery) {
      line->Complain("no port query");
      return;
    }
    line->Send({code::kPortReply, {std::to_string(line->cell().cellServer.port()), "0"}});
  }
}

void ServeCell(const std::shared_ptr<Line>& line) {
  while (const Message* next = line->Next()) {
    // A copy, since ReceiveUpload calls Next again while the request is still needed.
    const Message request = *next;
    std::string upload;
    // The upload is read even for a request that Intercept then takes over, so that its chunks do
    // not stay on the line.
    if (BringsUpload(request.code) && !ReceiveUpload(*line, upload)) return;
    if (!line->Intercept(request)) Serve(*line, request, upload);
  }
}

}  // namespace standin
