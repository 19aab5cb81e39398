#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "suite/line.h"
#include "suite/segment.h"

namespace standin {

/// One object on its way to or from a medium: what its session manager and media agent share.
class Stream {
 public:
  /// Takes the faults that lie in wait. `type` is that of the session.
  Stream(Cell& of, int type, int version_id);

  /// The name under which the disk agent is to look for the media agent.
  std::string AgentHost() const;
  bool BlocksOnLine() const;

  /// The fault of that kind, if one is due at this point.
  std::optional<Fault> Strike(Mishap mishap, int64_t at);
  /// Lets the session manager's faults strike; true when one did.
  bool StrikeManager(int64_t at);

  /// From now on the session manager speaks on this line. It sends `greeting`, and again whatever
  /// it had to say about the object's end.
  void AttachManager(const std::shared_ptr<Line>& line,
                     const std::optional<Message>& greeting = {});
  /// False when the manager has moved on to another line already.
  bool DetachManager(const Line& line);

  /// The session manager tells the disk agent that the object is stored, unless it has aborted.
  void Confirm();
  /// The session manager aborts the object.
  void Abort(int abort_code);
  /// Fails a backup, whatever its end record says.
  void Fail(std::optional<int> abort_code = {});
  /// No further line reaches the media agent; a backup without an end record has failed.
  void Close();

  Cell& cell;
  const std::shared_ptr<const Settings> settings;
  const bool backup;
  const int versionId;
  const int daId;
  Listener agent;
  /// The media agent's. It lives as long as either peer has the object, since a disk agent looks
  /// for a segment that has gone for minutes.
  std::optional<Segment> segment;

 private:
  struct Manager {
    std::shared_ptr<Line> line;
    std::optional<Message> verdict;
  };

  Guarded<std::vector<Fault>> faults_;
  Guarded<Manager> manager_;
};

}  // namespace standin
