#pragma once

#include "lib/cmn/base/where.h"

namespace zr4 {

/// The turn that the suite's DB2 agent gives a node to start or to end its backup object. The
/// constructor says that we are ready and waits, without limit, to be let in; the destructor says
/// that we have finished. Without the agent's semaphores there is no wait.
class AgentTurn {
 public:
  enum Purpose { kStartObject, kEndObject };

  AgentTurn(Purpose purpose, int node, Where where = {});
  AgentTurn(const AgentTurn&) = delete;
  ~AgentTurn();

 private:
  Purpose purpose_;
  const char* caller_;
  int finished_;
};

}  // namespace zr4
