#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "suite/guarded.h"
#include "suite/idb.h"
#include "suite/wire/message.h"

namespace standin {

class Stream;

enum SessionType { kDatabaseSession = 2, kBackupSession = 7, kRestoreSession = 8 };

/// What never changes about a session, and names it.
struct Session {
  int number;
  int type;
  std::string specification;  ///< "DB2 name"
  std::string key, guid;
};

/// The running sessions. A disk agent leaves its session after every object and comes back to it,
/// so one lasts until a line without an object ends.
class Sessions {
 public:
  explicit Sessions(Idb& idb) : idb_(idb) {}

  /// Each of these three counts a line of the session, until Leave.
  Session Start(int type, const std::string& specification, bool join);
  std::optional<Session> Reopen(const std::string& key_or_guid);
  std::optional<std::pair<Session, std::shared_ptr<Stream>>> Reconnect(int da_id);
  void Leave(const Session& session, bool for_good);

  /// The id of a backup session, which it gets when first asked.
  std::string IdOf(const Session& session);
  /// Notes the session's object, or null, and ends the one before it.
  void SetStream(const Session& session, std::shared_ptr<Stream> stream);

  /// Forgets the sessions that their disk agents have abandoned. No line may be open.
  void Clear() { state_->running.clear(); }

  /// Seven fields for each session that has a line.
  Fields Overview() const;

 private:
  struct Entry {
    Session session;
    std::string id;
    int lines = 1;
    std::shared_ptr<Stream> stream;
  };
  struct State {
    std::map<int, Entry> running;
    std::map<std::string, std::string> lastIdOf;  ///< by specification
    int lastNumber = 0;
  };

  Idb& idb_;
  Guarded<State> state_;
};

}  // namespace standin
