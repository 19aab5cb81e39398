/*
 * Starts the suite's listeners and media agents on the cell's workers. Each listener occupies one
 * worker for as long as it accepts, and each caller gets another, which owns the line while
 * serving it.
 */
#include "suite/suite.h"

#include "suite/peers.h"

namespace standin {
namespace {

// Must equal the number of Listen calls in Suite's constructor: AwaitIdle allows for that many
// workers that do not finish.
constexpr size_t kStandingListeners = 3;

void Listen(Cell& cell, Listener& listener, Peer peer, void serve(const std::shared_ptr<Line>&)) {
  // The cell and the listener are held by reference and must outlive this worker.
  cell.workers.Run([&cell, &listener, peer, serve] {
    const Workers::Interruptible interruptible(cell.workers, listener.socket());
    while (auto caller = listener.Accept()) {
      cell.workers.Run(
          [serve, line = std::make_shared<Line>(cell, peer, std::move(caller))] { serve(line); });
    }
  });
}

}  // namespace

Suite::Suite(Settings settings) {
  *cell_.settings.Lock() = std::make_shared<Settings>(std::move(settings));
  Listen(cell_, *cell_.inet, Peer::kInet, ServeInet);
  Listen(cell_, cell_.cellServer, Peer::kCellServer, ServeCell);
  Listen(cell_, cell_.reconnections, Peer::kSessionManager, ServeReconnection);
}

void Suite::Change(const std::function<void(Settings&)>& change) {
  // The change is made to a copy, which then replaces the shared pointer, so connections and
  // streams that hold the old settings keep them unaltered.
  auto changed = std::make_shared<Settings>(*cell_.settings.Copy());
  change(*changed);
  *cell_.settings.Lock() = changed;
}

AgentAddress Suite::StartBackup(const std::string& object_name) {
  return StartAgent(kBackupSession,
                    cell_.idb.Add({.objectName = object_name, .status = Status::kRunning}));
}

AgentAddress Suite::StartRestore(int version_id) { return StartAgent(kRestoreSession, version_id); }

AgentAddress Suite::StartAgent(int type, int version_id) {
  const auto stream = std::make_shared<Stream>(cell_, type, version_id);
  StartMediaAgent(stream);
  return {stream->AgentHost(), stream->agent.address(), stream->agent.port(), stream->daId,
          version_id};
}

bool Suite::AwaitIdle(std::chrono::milliseconds limit) {
  return cell_.workers.AwaitAtMost(kStandingListeners, limit);
}

void Suite::Forget() {
  cell_.idb.Clear();
  cell_.journal.Clear();
  cell_.sessions.Clear();
}

}  // namespace standin
