/*
 * Decides when an injected fault strikes and spoils the payloads that it hits. Faults on objects
 * wait in a locked list until a peer takes them, whereas damage to a packet hangs on an atomic
 * countdown. Both add to the count that Disarm returns and resets.
 */
#include "suite/faults.h"

#include <algorithm>
#include <utility>

#include "suite/wire/message.h"

namespace standin {
namespace {

constexpr int kUnknownCode = 9999;

Message Damaged(Message message, Damage damage) {
  if (damage == Damage::kWrongCode) message.code = kUnknownCode;
  if (damage == Damage::kCutShort) message.fields.resize(message.fields.size() / 2);
  if (damage == Damage::kAbsurdFields) std::ranges::fill(message.fields, std::to_string(INT32_MAX));
  return message;
}

}  // namespace

std::string Damaged(std::string_view payload, Damage damage) {
  if (damage == Damage::kGarbage) return "\xDE\xAD%s%n no message, and no end to it \xBE\xEF";
  // Fields are damaged in a decoded message, which is then encoded again; what does not decode,
  // such as file contents, is damaged as bytes below.
  if (const auto message = Decode(payload)) return Encode(Damaged(*message, damage));

  std::string bytes(payload);
  if (damage == Damage::kWrongCode) std::fill_n(bytes.begin(), std::min(bytes.size(), 4UL), '?');
  if (damage == Damage::kCutShort) bytes.resize(bytes.size() / 2);
  if (damage == Damage::kAbsurdFields) std::ranges::fill(bytes, '\xFF');
  return bytes;
}

void Faults::DamageMessage(int64_t nth, Damage damage) {
  // Set before the countdown is armed, so that the packet that strikes finds the new damage.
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
  // With 3 to go, two packets pass and the third strikes. The atomic decrement lets just one
  // thread see the 0.
  if (messages_to_go_ <= 0 || --messages_to_go_ != 0) return std::nullopt;
  NoteStrike();
  return damage_;
}

}  // namespace standin
