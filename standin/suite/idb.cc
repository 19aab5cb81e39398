/*
 * Keeps the backup versions in a map by id, with the counters for ids and sessions behind the same
 * lock. Ids only grow, so the map's order is the order of adding, which Versions and Latest rely
 * on. The lock is not recursive: a function that holds it must not call another that takes it. The
 * host's name, which goes into object names, is resolved here too.
 */
#include "suite/idb.h"

#include <netdb.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace standin {
namespace {

constexpr size_t kSeededBlockSize = 64 << 10;
constexpr int kSessionsPerDay = 9999;

std::string ResolveThisHost() {
  char name[HOST_NAME_MAX + 1] = "";
  gethostname(name, sizeof name);
  const addrinfo wanted{.ai_flags = AI_CANONNAME, .ai_family = AF_INET};
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &wanted, &found) != 0) return "";
  std::string host = found->ai_canonname;
  freeaddrinfo(found);
  for (char& letter : host) letter = static_cast<char>(std::tolower(letter));
  return host;
}

// From "05 node1:/db // DB2", the marks " " and ":" give node1, and ":" and " // " give /db. The
// first mark must occur in the text, as npos would otherwise enter the sum.
std::string Between(const std::string& text, std::string_view before, std::string_view after) {
  const size_t start = text.find(before) + before.size();
  return text.substr(start, text.find(after, start) - start);
}

}  // namespace

const std::string& ThisHost() {
  // Resolved once, so a failed lookup also stays empty for the life of the process.
  static const std::string host = ResolveThisHost();
  return host;
}

std::string ObjectName(const std::string& mount_point, const std::string& host) {
  return "05 " + host + ':' + mount_point + " // DB2";
}

std::string Version::host() const { return Between(objectName, " ", ":"); }
std::string Version::mountPoint() const { return Between(objectName, ":", " // "); }

int Idb::Add(Version version) {
  // Comes before the lock, because NewSessionId takes the same one and would block for ever.
  if (version.sessionId.empty()) version.sessionId = NewSessionId();
  const auto state = state_.Lock();
  const int id = version.id = ++state->lastId;
  state->versions.emplace(id, std::move(version));
  return id;
}

int Idb::Seed(const std::string& object_name, std::string_view bytes, const Item& item) {
  Version version{object_name, MakeMedium(item, bytes, kSeededBlockSize), kSeededBlockSize, {item}};
  version.items.front().size = bytes.size();
  version.completionCode = 0;
  return Add(std::move(version));
}

std::vector<Version> Idb::Versions() const {
  std::vector<Version> versions;
  ForEach([&](const Version& version) { versions.push_back(version); });
  return versions;
}

Version Idb::Latest() const {
  const auto state = state_.Lock();
  if (state->versions.empty()) throw std::out_of_range("the IDB is empty");
  return state->versions.rbegin()->second;
}

bool Idb::Edit(int id, const std::function<void(Version&)>& edit) {
  const auto state = state_.Lock();
  const auto found = state->versions.find(id);
  if (found == state->versions.end()) return false;
  edit(found->second);
  return true;
}

void Idb::ForEach(const std::function<void(const Version&)>& visit) const {
  const auto state = state_.Lock();
  for (const auto& [id, version] : state->versions) visit(version);
}

void Idb::Expire() {
  // The temporary that holds the lock lives to the end of the statement, and so through the whole
  // removal.
  std::erase_if(state_.Lock()->versions,
                [](const auto& entry) { return entry.second.protectionType == kNoProtection; });
}

std::string Idb::NewSessionId() {
  using namespace std::chrono;
  const int count = state_->sessions++;
  // A day has room for 9999 numbers, and the next one moves the date on. Count 9998 gives today
  // with 9999, count 9999 gives tomorrow with 0001, so the ids still sort in order.
  const year_month_day date = floor<days>(system_clock::now()) + days(count / kSessionsPerDay);
  char id[40];
  std::snprintf(id, sizeof id, "%4d/%02u/%02u %04d", int{date.year()}, unsigned{date.month()},
                unsigned{date.day()}, count % kSessionsPerDay + 1);
  return id;
}

}  // namespace standin
