#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/guarded.h"

namespace standin {

enum class Mishap {
  kManagerAsksToWait,  ///< MSG_WAIT for `value` seconds; at the start only
  kManagerAborts,      ///< MSG_ABORT with the code `value`
  kManagerDropsLine,
  kAgentAborts,   ///< MSG_ABORT, and the line is closed
  kAgentHangsUp,  ///< the line is closed in order
  kAgentResets,   ///< a TCP reset; in a backup, between the block's notice and its contents
  kAgentResetsInContents,  ///< a TCP reset half-way through the contents of a block on the line
  kAgentLosesAcks,  ///< `value` blocks are stored, their acknowledgements lost, and the line reset
};

/// In place of the peer's first message about the object.
inline constexpr int64_t kAtStart = -1;
/// In answer to the disk agent's end of the data.
inline constexpr int64_t kAtEnd = INT64_MAX;

struct Fault {
  Mishap mishap;
  int64_t at = kAtStart;  ///< or a block's number, from 0: before it is stored, or sent
  int value = 1;
};

/// What becomes of a message in a sweep.
enum class Damage {
  kDrop,     ///< the line is dropped instead
  kGarbage,  ///< a packet that is no message goes instead. The line ends after it, since a peer
             ///< that skips it would wait for the real one without limit

  // After these the suite goes on as if it had sent the real thing.
  kWrongCode,     ///< a code that nobody knows; in a block or a file, the first bytes are wrong
  kCutShort,      ///< only the first half of the fields, or of the bytes
  kAbsurdFields,  ///< every field is the largest int; in a block or a file, every bit is set
  kAbsurdLength,  ///< the packet claims two gigabytes
};

/// The payload that goes out for one that meets a damage to its contents.
std::string Damaged(std::string_view payload, Damage damage);

/// The faults that lie in wait. Each strikes once.
class Faults {
 public:
  /// Adds a fault to the next object that is backed up or restored.
  void Inject(const Fault& fault) { waiting_->push_back(fault); }
  /// Damages the `nth` packet from now, from 1, that leaves on any connection.
  void DamageMessage(int64_t nth, Damage damage);
  /// Calls off what still waits, and says how many faults have struck since the last call.
  int Disarm();

  // For the suite's peers
  std::optional<Fault> TakeWait();
  std::vector<Fault> TakeAll();
  std::optional<Damage> CountMessage();
  void NoteStrike() { ++struck_; }

 private:
  Guarded<std::vector<Fault>> waiting_;
  std::atomic<int64_t> messages_to_go_ = 0;
  std::atomic<Damage> damage_ = Damage::kDrop;
  std::atomic<int> struck_ = 0;
};

}  // namespace standin
