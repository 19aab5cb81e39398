#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "suite/cell.h"

namespace standin {

/// Where a disk agent that has no session manager finds its media agent.
struct AgentAddress {
  std::string host;     ///< as the session options would name it
  std::string address;  ///< dotted, for Connection::Dial
  int port;
  int daId;
  int versionId;
};

/// A whole backup suite on threads of this process: inet service, cell server, session managers,
/// IDB, key server and media agents. A client, here or in a child, needs only its address.
///
///     standin::Suite suite({.placement = Placement::kRemote, .blockSize = 4096});
///     setenv("ZR4_CELL_SERVER_HOSTNAME", suite.address().c_str(), 1);
///
/// What a backup left (idb.h, medium.h, journal.h):
///
///     const Version version = suite.idb().Latest();  // .status, .protectionType, .medium, ...
///     EXPECT_EQ(DataOf(version.medium), image);
///     EXPECT_THAT(suite.journal().Reports(), Contains(HasSubstr("[131:11]")));
///     EXPECT_THAT(suite.journal().Complaints(), IsEmpty());
///
/// What a restore or db2relay is to find (idb.h, cell_files.h):
///
///     const int id = suite.idb().Seed(ObjectName("inst:SAMPLE:20250304120000:0:1"), image);
///     suite.idb().Edit(id, [](Version& v) { PutNumber(v.medium[1], kBytesUsedAt, 1 << 30); });
///     suite.files().Put(Db2Config("inst"), "USEREXIT_BARLISTS={SAMPLE='logs';};");
///
/// What is to go wrong (faults.h, settings.h):
///
///     suite.faults().Inject({Mishap::kManagerAborts, kAtEnd});
///     suite.faults().Inject({Mishap::kAgentLosesAcks, /*at block*/ 5, /*blocks*/ 3});
///     suite.Change([](Settings& s) { s.refused = {code::kListVersions}; });  // or s.onReceive
///
///     for (int n = 1;; ++n) {
///       suite.faults().DamageMessage(n, Damage::kDrop);
///       ...
///       if (suite.faults().Disarm() == 0) break;  // the run had fewer messages
///     }
///
/// For a benchmark, `keepMedia = false` discards a backup, and `blockSource = Generate({.size =
/// n})` restores any version as n bytes that are kept nowhere. Only the IDB grows, by a version for
/// each backup, until `idb().Clear()`.
///
/// A forked child must neither use nor destroy the suite: it leaves by `_exit` or `exec`.
class Suite {
 public:
  /// Throws std::system_error when it cannot listen.
  explicit Suite(Settings settings = {});

  /// The cell server's host: a loopback address that is this suite's alone.
  const std::string& address() const { return cell_.address(); }

  /// Changes the settings of the connections and objects that begin from now on.
  void Change(const std::function<void(Settings&)>& change);

  Idb& idb() { return cell_.idb; }
  CellFiles& files() { return cell_.files; }
  KeyServer& keys() { return cell_.keys; }
  Faults& faults() { return cell_.faults; }
  Journal& journal() { return cell_.journal; }

  /// Starts a media agent outside any session, for a bare data path.
  AgentAddress StartBackup(const std::string& object_name = ObjectName("bare"));
  AgentAddress StartRestore(int version_id);

  /// Waits until no connection or object is left, and with them no descriptor or segment.
  bool AwaitIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));
  /// Empties the IDB, the journal and the table of sessions of a suite that is idle.
  void Forget();

 private:
  AgentAddress StartAgent(int type, int version_id);

  Cell cell_;
};

}  // namespace standin
