#include "db2/agent.h"

#include <sys/sem.h>

#include <fstream>
#include <system_error>

namespace standin::db2 {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr size_t kSpecificationAt = 4096, kHostAt = 4352, kInstanceAt = 4417, kModeAt = 4500,
                 kTreeAt = 4512;

constexpr const char* kReady = "opt/vorn/bin/";
constexpr const char* kMayStart = "opt/vorn/lib/";
constexpr const char* kMayEnd = "var/opt/vorn/tmp/";
constexpr const char* kStarted = "opt/vorn/lbin/util_db2";
constexpr const char* kEnded = "opt/vorn/lbin/util_cmd";

int CreateSemaphore(const fs::path& path, int node) {
  fs::create_directories(path.parent_path());
  if (!fs::exists(path)) std::ofstream{path};
  const key_t key = ftok(path.c_str(), node + 1);
  return key == -1 ? -1 : semget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
}

bool Change(int semaphore, short units, milliseconds limit = {}) {
  sembuf change = {.sem_num = 0, .sem_op = units, .sem_flg = 0};
  const timespec time = {limit.count() / 1000, limit.count() % 1000 * 1'000'000};
  while (semtimedop(semaphore, &change, 1, &time) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::string OptionsBlock(const Options& options) {
  std::string variables;
  for (const std::string& variable : options.variables) variables += variable + '\n';

  std::string block;
  const auto fill_up_to = [&block](size_t end, const std::string& text) {
    block += text;
    block.resize(end);
  };
  fill_up_to(kSpecificationAt, variables);
  fill_up_to(kHostAt, options.specification);
  fill_up_to(kInstanceAt, options.restoreHost);
  fill_up_to(kModeAt, options.restoreInstance);
  block.resize(kTreeAt);
  return block + options.tree + '\0';
}

Agent::Agent(const fs::path& root, int node) {
  for (const char* path : {kReady, kMayStart, kMayEnd, kStarted, kEnded}) {
    const int semaphore = CreateSemaphore(root / path, node);
    if (semaphore == -1) {
      const std::system_error failure(errno, std::generic_category(), path);
      RemoveSemaphores();
      throw failure;
    }
    semaphores_[path] = semaphore;
  }
}

Agent::~Agent() { RemoveSemaphores(); }

void Agent::RemoveSemaphores() {
  for (const auto& [path, semaphore] : semaphores_) semctl(semaphore, 0, IPC_RMID);
}

bool Agent::AwaitReady(milliseconds limit) { return Change(semaphores_.at(kReady), -1, limit); }

void Agent::Admit(Gate gate) {
  Change(semaphores_.at(gate == Gate::kObjectStart ? kMayStart : kMayEnd), +1);
}

bool Agent::AwaitFinished(Gate gate, milliseconds limit) {
  return Change(semaphores_.at(gate == Gate::kObjectStart ? kStarted : kEnded), -1, limit);
}

}  // namespace standin::db2
