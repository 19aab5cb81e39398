#pragma once

#include <deque>
#include <string>
#include <vector>

#include "suite/guarded.h"
#include "suite/settings.h"

namespace standin {

/// The latest messages that the suite has received, less the notices of blocks.
class Journal {
 public:
  std::vector<Message> Received(Peer peer, int code) const;

  /// The reports and console texts that the session managers got, one line each: catalogue
  /// references as "[80:1026]", and their arguments.
  std::vector<std::string> Reports() const;

  /// What a client did against the protocol. A sound run leaves none.
  std::vector<std::string> Complaints() const;

  void Clear();

  // For the suite's peers
  void Note(Peer peer, const Message& message);
  void Complain(const std::string& what, const Message& message);

 private:
  Guarded<std::deque<std::pair<Peer, Message>>> received_;
  Guarded<std::deque<std::string>> complaints_;
};

/// True for a report or a console text, packed or not.
bool IsReport(const Message& message);

}  // namespace standin
