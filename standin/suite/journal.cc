/*
 * Records what the peers receive and what they object to, for later queries. The two lists have
 * separate locks and each drops its oldest entry when full, so an early message may be gone by the
 * time it is asked for. Received and Reports search a copy, which leaves the peers free to note
 * more meanwhile.
 */
#include "suite/journal.h"

#include <sstream>

namespace standin {
namespace {

constexpr size_t kEntriesKept = 500;
constexpr char kItemMark = '\x07';  // and a type byte follows

template <class Entry>
void Append(std::deque<Entry>& entries, Entry entry) {
  if (entries.size() == kEntriesKept) entries.pop_front();
  entries.push_back(std::move(entry));
}

std::string Legible(const Message& report) {
  std::string text;
  for (const std::string& field : report.fields) {
    if (!text.empty()) text += ' ';
    for (size_t at = 0; at < field.size(); ++at) {
      if (field[at] == kItemMark) {
        // Skips the type byte as well, which could itself be a printable character: the bytes a,
        // 07, 41, b come out as ab.
        ++at;
      } else if (static_cast<unsigned char>(field[at]) >= ' ') {
        text += field[at];
      }
    }
  }
  return text;
}

}  // namespace

bool IsReport(const Message& message) {
  return message.code == code::kPackedReport || message.code == code::kReport ||
         message.code == code::kConsole;
}

std::vector<Message> Journal::Received(Peer peer, int code) const {
  std::vector<Message> found;
  for (const auto& [receiver, message] : received_.Copy()) {
    if (receiver == peer && message.code == code) found.push_back(message);
  }
  return found;
}

std::vector<std::string> Journal::Reports() const {
  std::vector<std::string> reports;
  for (const auto& [receiver, message] : received_.Copy()) {
    if (receiver == Peer::kSessionManager && IsReport(message)) reports.push_back(Legible(message));
  }
  return reports;
}

std::vector<std::string> Journal::Complaints() const {
  const auto complaints = complaints_.Lock();
  return {complaints->begin(), complaints->end()};
}

void Journal::Clear() {
  received_->clear();
  complaints_->clear();
}

void Journal::Note(Peer peer, const Message& message) {
  // Notices of data come with every block and would soon push the other messages out of the list.
  if (message.code == code::kData || message.code == code::kDataNoCopy) return;
  Append(*received_.Lock(), {peer, message});
}

void Journal::Complain(const std::string& what, const Message& message) {
  std::ostringstream text;
  text << what << ": " << message;
  Append(*complaints_.Lock(), text.str());
}

}  // namespace standin
