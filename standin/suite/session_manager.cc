/*
 * Plays the session manager on one line. Run serves messages until the line ends; a request with
 * object options replaces the current object by a new Stream, tells the disk agent where to
 * connect and starts the media agent. The object ends with a stop, an abort, the next object or
 * the line itself, unless the disk agent may reconnect for it. ServeSession begins without an
 * object, ServeReconnection with the one that a dropped line left in its session.
 */
#include <ctime>

#include "suite/peers.h"

namespace standin {
namespace {

constexpr int kNoSuchVersion = 2;  // an abort code

/// One line of a backup or restore session.
class SessionManager {
 public:
  SessionManager(std::shared_ptr<Line> line, Session session, std::shared_ptr<Stream> stream = {})
      : line_(std::move(line)), session_(std::move(session)), stream_(std::move(stream)) {}

  void Run() {
    while (const Message* message = line_->NextToServe()) Serve(*message);

    // An object kept for reconnection stays in the session's table, where Sessions::Reconnect
    // looks for it. DetachManager comes before this flag in the condition below because the line
    // must be detached in either case; it returns false when a newer line has taken over, and then
    // the object is not this line's to end.
    const bool awaits_reconnection =
        stream_ && line_->dropped() && stream_->settings->reconnectable;
    if (stream_ && stream_->DetachManager(*line_) && !awaits_reconnection) EndObject();
    // A line that has had an object leaves its session in the table, so that the disk agent can
    // come back to it.
    cell_.sessions.Leave(session_, !had_object_);
  }

 private:
  void Serve(const Message& message) {
    switch (message.code) {
      case code::kId:
      case code::kStatus:
        break;
      case code::kProtocol:
        line_->Send(ProtocolAgreed());
        break;
      case code::kObjectOptions:
        StartObject(message);
        break;
      case code::kGetKey:
      case code::kGetRandomBytes:
        line_->Send(cell_.keys.Answer(message));
        break;
      case code::kReset:
        line_->Send({code::kResume});
        break;
      case code::kAbort:
        // Must precede EndObject, which clears stream_ and would lose the abort code.
        if (stream_) stream_->Fail(message.Number(0));
        [[fallthrough]];
      case code::kStop:
        EndObject();
        break;
      default:
        if (!IsReport(message)) line_->Complain("the session manager does not serve this");
    }
  }

  void StartObject(const Message& request) {
    // Asked before anything changes: a disk agent told to wait leaves no version behind, and the
    // current object goes on.
    if (const auto wait = cell_.faults.TakeWait()) {
      line_->Send({code::kWait, {std::to_string(wait->value)}});
      return;
    }
    const bool backup = session_.type == kBackupSession;
    const std::string session_id = backup ? cell_.sessions.IdOf(session_) : request.Text(2);
    const int version_id = backup ? AddVersion(request, session_id) : request.Number(5);
    // Only a restore names an existing version, which has to belong to the session it names.
    if (!backup && !IsOfSession(version_id, session_id)) {
      line_->Complain("no such version in that session");
      line_->Send({code::kAbort, {std::to_string(kNoSuchVersion)}});
      return;
    }

    // The former object ends only once the new request has been accepted.
    EndObject();
    had_object_ = true;
    stream_ = std::make_shared<Stream>(cell_, session_.type, version_id);
    // Attached before the faults strike, since Stream::Abort sends its verdict over the attached
    // line.
    stream_->AttachManager(line_);
    cell_.sessions.SetStream(session_, stream_);
    if (stream_->StrikeManager(kAtStart) || !line_->Send(Connect(request.Text(1), session_id))) {
      return EndObject();
    }
    StartMediaAgent(stream_);
  }

  int AddVersion(const Message& request, const std::string& session_id) {
    return cell_.idb.Add({.objectName = request.Text(1),
                          .sessionId = session_id,
                          .backupType = static_cast<int>(request.Number(8)),
                          .options = request.Text(7),
                          .status = Status::kRunning});
  }

  bool IsOfSession(int version_id, const std::string& session_id) {
    // Stays false when Edit does not run the callback.
    bool same = false;
    cell_.idb.Edit(version_id, [&](Version& version) { same = version.sessionId == session_id; });
    return same;
  }

  Message Connect(const std::string& object_name, const std::string& session_id) const {
    using std::to_string;
    Fields words;
    const auto add = [&](const Fields& more) {
      words.insert(words.end(), more.begin(), more.end());
    };
    add({"-ma", stream_->AgentHost(), to_string(stream_->agent.port())});
    add({"-daid", to_string(stream_->daId), "-session", session_id, "-objname", object_name});
    add({"-start", to_string(std::time(nullptr)), "-protect", to_string(kPermanentProtection),
         "0"});
    if (stream_->settings->reconnectable) {
      add({"-lport", cell_.address(), to_string(cell_.reconnections.port())});
    }
    add(stream_->settings->sessionOptions);
    return {code::kConnect, words};
  }

  void EndObject() {
    if (!stream_) return;
    // Run may have detached the line already; a second call then changes nothing.
    stream_->DetachManager(*line_);
    stream_ = nullptr;
    // This is what closes the stream: SetStream takes the old one out of the table and calls Close
    // on it.
    cell_.sessions.SetStream(session_, nullptr);
  }

  const std::shared_ptr<Line> line_;
  Cell& cell_ = line_->cell();
  const Session session_;
  std::shared_ptr<Stream> stream_;
  // Members are initialised in the order of declaration, so this has to stay below stream_.
  bool had_object_ = stream_ != nullptr;
};

}  // namespace

void ServeSession(const std::shared_ptr<Line>& line, const Session& session) {
  SessionManager(line, session).Run();
}

void ServeReconnection(const std::shared_ptr<Line>& line) {
  const Message* hello = line->NextToServe();
  if (!hello) return;
  if (hello->code != code::kReconnect) {
    line->Complain("no request to reconnect");
    return;
  }
  // A disk agent without an object here may be waiting for an answer that was lost with its line.
  auto found = line->cell().sessions.Reconnect(hello->Number(2));
  // Reconnect counts a line only when it finds the object, so this way out needs no Leave.
  if (!found) {
    line->Send({code::kAbort, {std::to_string(kNoSuchVersion)}});
    return;
  }
  auto& [session, stream] = *found;
  // Also repeats a stop or abort that the lost line may have failed to deliver, before any new
  // message is served.
  stream->AttachManager(line, Message{code::kReconnected});
  SessionManager(line, session, std::move(stream)).Run();
}

}  // namespace standin
