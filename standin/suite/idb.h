#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "suite/guarded.h"
#include "suite/medium.h"

namespace standin {

/// This host's official name in lower case, as a client puts it into object names and paths;
/// empty when it does not resolve.
const std::string& ThisHost();

/// The name of a DB2 object: "05 host:mount point // DB2".
std::string ObjectName(const std::string& mount_point, const std::string& host = ThisHost());

enum class Status { kCompleted, kRunning, kFailed };

inline constexpr int kNoProtection = 0, kPermanentProtection = 3;

/// One backup of one object. Only completed versions are found for a restore.
struct Version {
  std::string host() const;
  std::string mountPoint() const;

  std::string objectName;
  Medium medium;
  size_t blockSize = 0;     ///< 0: that of the settings
  std::vector<Item> items;  ///< the catalogued ones

  int id = 0;
  std::optional<int> orderKey;  ///< by which the IDB orders versions; the id when not given
  std::string sessionId;        ///< in its stored form
  int backupType = 0;
  std::string options;  ///< as the disk agent sent them

  Status status = Status::kCompleted;
  std::optional<int> completionCode;  ///< of the end record, once that is stored
  std::optional<int> abortCode;       ///< of a MSG_ABORT to or from the session manager

  int protectionType = kPermanentProtection;
  int protectionValue = 0;
  bool locked = false;  ///< a change of its protection fails
};

/// The object database, and with each version its medium.
class Idb {
 public:
  /// Gives the version an id, which it returns, and a session of its own when it names none.
  int Add(Version version);
  /// Adds a completed version that holds one item of these bytes, in blocks of 64 KiB.
  int Seed(const std::string& object_name, std::string_view bytes, const Item& item = {});

  /// Copies, media and all; the oldest first.
  std::vector<Version> Versions() const;
  /// Throws std::out_of_range when there is none.
  Version Latest() const;

  /// The function must not call the IDB. False when there is no such version.
  bool Edit(int id, const std::function<void(Version&)>& edit);
  void ForEach(const std::function<void(const Version&)>& visit) const;

  /// Removes the versions that have lost their protection.
  void Expire();
  void Clear() { state_->versions.clear(); }

  /// A session id that compares greater than all before it.
  std::string NewSessionId();

 private:
  struct State {
    std::map<int, Version> versions;
    int lastId = 0;
    int sessions = 0;
  };
  Guarded<State> state_;
};

}  // namespace standin
