/*
 * Holds what the session manager and the media agent share about one object. The manager's verdict
 * is kept next to its current line, both under one lock, so that a line attached later still hears
 * how the object ended. Faults are taken from the cell on construction and strike once each. Fail
 * and Close record a bad end in the IDB, for backups only.
 */
#include "suite/stream.h"

#include <algorithm>

namespace standin {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
constexpr char kOtherHost[] = "127.0.0.2";
// No address of this host's name, yet a connection to it arrives at 127.0.0.1.
constexpr char kAnyAddress[] = "0.0.0.0";

bool OnOtherHost(Placement placement) {
  return placement == Placement::kRemote || placement == Placement::kRemoteAsLocal;
}

}  // namespace

// The settings must be declared before the agent, whose listening address depends on the placement
// in them.
Stream::Stream(Cell& of, int type, int version_id)
    : cell(of),
      settings(cell.settings.Copy()),
      backup(type == kBackupSession),
      versionId(version_id),
      daId(++cell.lastDaId),
      agent(OnOtherHost(settings->placement) ? kOtherHost : kLoopback) {
  *faults_.Lock() = cell.faults.TakeAll();
}

std::string Stream::AgentHost() const {
  if (OnOtherHost(settings->placement)) return kOtherHost;
  if (settings->placement == Placement::kLocalViaRelay) return kAnyAddress;
  return ThisHost().empty() ? kLoopback : ThisHost();
}

bool Stream::BlocksOnLine() const {
  return settings->placement == Placement::kRemote ||
         settings->placement == Placement::kLocalAsRemote;
}

std::optional<Fault> Stream::Strike(Mishap mishap, int64_t at) {
  const auto faults = faults_.Lock();
  const auto due = std::ranges::find_if(
      *faults, [&](const Fault& fault) { return fault.mishap == mishap && fault.at == at; });
  if (due == faults->end()) return std::nullopt;
  // Copied before the erase, which invalidates what `due` points to.
  const Fault fault = *due;
  faults->erase(due);
  cell.faults.NoteStrike();
  return fault;
}

bool Stream::StrikeManager(int64_t at) {
  const auto abort = Strike(Mishap::kManagerAborts, at);
  if (abort) Abort(abort->value);
  // Checked even after an abort: if both faults are due at this point, the abort is sent first and
  // then the line drops.
  if (!Strike(Mishap::kManagerDropsLine, at)) return abort.has_value();
  if (const auto manager = manager_.Lock(); manager->line) manager->line->Drop();
  return true;
}

void Stream::AttachManager(const std::shared_ptr<Line>& line,
                           const std::optional<Message>& greeting) {
  const auto manager = manager_.Lock();
  manager->line = line;
  // Sent under the lock, so a verdict that another thread reaches meanwhile cannot overtake the
  // greeting.
  if (greeting) line->Send(*greeting);
  if (manager->verdict) line->Send(*manager->verdict);
}

bool Stream::DetachManager(const Line& line) {
  const auto manager = manager_.Lock();
  if (manager->line.get() != &line) return false;
  manager->line = nullptr;
  return true;
}

void Stream::Confirm() {
  const auto manager = manager_.Lock();
  // An earlier abort stands, and is sent again instead of the stop.
  if (!manager->verdict) manager->verdict = Message{code::kStop};
  if (manager->line) manager->line->Send(*manager->verdict);
}

void Stream::Abort(int abort_code) {
  // The version has been marked as failed before the disk agent can hear of the abort.
  Fail(abort_code);
  const auto manager = manager_.Lock();
  manager->verdict = Message{code::kAbort, {std::to_string(abort_code)}};
  if (manager->line) manager->line->Send(*manager->verdict);
}

void Stream::Fail(std::optional<int> abort_code) {
  if (!backup) return;
  cell.idb.Edit(versionId, [&](Version& version) {
    version.status = Status::kFailed;
    // The first abort code is kept; a failure without a code leaves room for a later one.
    if (!version.abortCode) version.abortCode = abort_code;
  });
}

void Stream::Close() {
  agent.Close();
  if (!backup) return;
  cell.idb.Edit(versionId, [](Version& version) {
    // A version that has completed or failed by now keeps its status.
    if (version.status == Status::kRunning) version.status = Status::kFailed;
  });
}

}  // namespace standin
