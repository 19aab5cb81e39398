// The suite's DB2 agent, as far as the library meets it: the options block and the semaphores.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace standin::db2 {

struct Options {
  std::vector<std::string> variables;  ///< "NAME=value"
  std::string specification = "nightly";
  std::string restoreHost;
  std::string restoreInstance;
  std::string tree = "/db2/SAMPLE";
};

/// The block that DB2 passes on. A text that fills its field is left without a NUL.
std::string OptionsBlock(const Options& options);

/// Where in a backup the library waits for the agent.
enum class Gate { kObjectStart, kObjectEnd };

/// The semaphores of one DB2 node, removed with the object.
class Agent {
 public:
  /// `root` is the prefix of the library's installation; the paths that name the semaphores are
  /// made there if need be. Throws std::system_error when the node has an agent already.
  Agent(const std::filesystem::path& root, int node);
  Agent(const Agent&) = delete;
  ~Agent();

  // A gate's three steps. The waits give false when the library has not come within the limit.
  bool AwaitReady(std::chrono::milliseconds limit = kPatience);
  void Admit(Gate gate);
  bool AwaitFinished(Gate gate, std::chrono::milliseconds limit = kPatience);

 private:
  static constexpr std::chrono::seconds kPatience{30};

  void RemoveSemaphores();

  std::map<std::string, int> semaphores_;  ///< by path
};

}  // namespace standin::db2
