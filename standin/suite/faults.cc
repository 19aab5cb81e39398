#include "suite/faults.h"

#include <algorithm>
#include <utility>

namespace standin {

void Faults::DamageMessage(int64_t nth, Damage damage) {
  damage_ = damage;
  messages_to_go_ = nth;
}

int Faults::Disarm() {
  waiting_->clear();
  messages_to_go_ = 0;
  return struck_.exchange(0);
}

std::optional<Fault> Faults::TakeWait() {
  const auto waiting = waiting_.Lock();
  const auto found = std::ranges::find(*waiting, Mishap::kManagerAsksToWait, &Fault::mishap);
  if (found == waiting->end()) return std::nullopt;
  const Fault wait = *found;
  waiting->erase(found);
  NoteStrike();
  return wait;
}

std::vector<Fault> Faults::TakeAll() { return std::exchange(*waiting_.Lock(), {}); }

std::optional<Damage> Faults::CountMessage() {
  if (messages_to_go_ <= 0 || --messages_to_go_ != 0) return std::nullopt;
  NoteStrike();
  return damage_;
}

}  // namespace standin
