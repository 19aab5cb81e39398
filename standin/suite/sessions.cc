/*
 * Keeps the table of running sessions, numbered upwards, under one lock. An entry can stay without
 * any line, so that a disk agent may return to it by key or guid through Reopen, or by its
 * object's daId through Reconnect. Reopen, Leave and SetStream close a stream as they take it out
 * of its entry.
 */
#include "suite/sessions.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "suite/stream.h"

namespace standin {
namespace {

/// Beyond this many, the oldest session that its disk agent never came back to is forgotten.
constexpr size_t kSessionsKept = 100;

std::string Guid(int number) {
  char guid[40];
  // Number 18 gives "00000012-0000-4000-8000-000000000000", whose 36 characters and terminator fit
  // the buffer.
  std::snprintf(guid, sizeof guid, "%08x-0000-4000-8000-000000000000", number);
  return guid;
}

/// "2025/03/04 0012" as "2025/03/04-12".
std::string UserForm(const std::string& id) {
  const size_t blank = id.find(' ');
  // stoi skips the blank and the leading zeros, so " 0012" becomes 12. An id that is not empty
  // must have a blank and a number after it, or this throws.
  return id.empty() ? id : id.substr(0, blank) + '-' + std::to_string(std::stoi(id.substr(blank)));
}

}  // namespace

Session Sessions::Start(int type, const std::string& specification, bool join) {
  const auto state = state_.Lock();
  if (state->running.size() >= kSessionsKept) {
    // The map is ordered by number, so the first match is the oldest. Sessions with a line or an
    // object are passed over, and if all have one, the table grows beyond the limit.
    const auto abandoned = std::ranges::find_if(state->running, [](const auto& numbered) {
      return numbered.second.lines == 0 && !numbered.second.stream;
    });
    if (abandoned != state->running.end()) state->running.erase(abandoned);
  }

  const int number = ++state->lastNumber;
  const Session session{number, type, specification, "R-" + std::to_string(number), Guid(number)};
  const bool joins = join && type == kBackupSession;
  // The id stays empty when there is nothing to join, and IdOf then makes one on demand.
  state->running[number] = {session, joins ? state->lastIdOf[specification] : ""};
  return session;
}

std::optional<Session> Sessions::Reopen(const std::string& key_or_guid) {
  const auto state = state_.Lock();
  for (auto& [number, entry] : state->running) {
    if (entry.session.key != key_or_guid && entry.session.guid != key_or_guid) continue;
    // Its disk agent has given up an object whose line was dropped.
    if (entry.lines++ == 0 && entry.stream) std::exchange(entry.stream, nullptr)->Close();
    return entry.session;
  }
  return std::nullopt;
}

std::optional<std::pair<Session, std::shared_ptr<Stream>>> Sessions::Reconnect(int da_id) {
  const auto state = state_.Lock();
  for (auto& [number, entry] : state->running) {
    if (!entry.stream || entry.stream->daId != da_id) continue;
    ++entry.lines;
    return std::pair(entry.session, entry.stream);
  }
  return std::nullopt;
}

void Sessions::Leave(const Session& session, bool for_good) {
  const auto state = state_.Lock();
  Entry& entry = state->running.at(session.number);
  // The decrement comes first, so the line is counted out even when the session stays.
  if (--entry.lines > 0 || !for_good) return;
  if (entry.stream) entry.stream->Close();
  state->running.erase(session.number);
}

std::string Sessions::IdOf(const Session& session) {
  const auto state = state_.Lock();
  std::string& id = state->running.at(session.number).id;
  // Also noted by specification, where a later session that joins will find it.
  if (id.empty()) id = state->lastIdOf[session.specification] = idb_.NewSessionId();
  return id;
}

void Sessions::SetStream(const Session& session, std::shared_ptr<Stream> stream) {
  // The parameter now holds the previous stream, or null, and that is the one to close.
  std::swap(state_->running.at(session.number).stream, stream);
  if (stream) stream->Close();
}

Fields Sessions::Overview() const {
  Fields rows;
  const auto state = state_.Lock();
  for (const auto& [number, entry] : state->running) {
    if (entry.lines == 0) continue;
    const Session& session = entry.session;
    const int kind = session.type == kBackupSession ? 0 : session.type;
    rows.insert(rows.end(), {std::to_string(kind), "1", "user", session.key, session.specification,
                             UserForm(entry.id), session.guid});
  }
  return rows;
}

}  // namespace standin
