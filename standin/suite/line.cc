/*
 * Carries one peer's messages in both directions: decodes and journals what arrives, lets the
 * settings answer it, and puts outgoing messages through the send hook and the fault count. Next
 * leaves the message in received_, which Complain then cites. Once dropped_ is set, Next returns
 * null and SendPacket sends nothing more.
 */
#include "suite/line.h"

#include <sys/socket.h>

namespace standin {

Line::Line(Cell& cell, Peer peer, std::unique_ptr<Connection> connection)
    : cell_(cell),
      peer_(peer),
      settings_(cell.settings.Copy()),
      connection_(std::move(connection)),
      interruptible_(cell.workers, connection_->socket()) {}

const Message* Line::Next() {
  const auto payload = connection_->ReceivePacket();
  if (!payload || dropped_) return nullptr;
  if (!Decode(*payload, received_)) received_ = {code::kUnreadable, {std::string(*payload)}};
  cell_.journal.Note(peer_, received_);
  return &received_;
}

// The hook has precedence over the refusals, and an answer with no parts still counts, so that it
// swallows the message.
bool Line::Intercept(const Message& message) {
  std::optional<Answer> answer;
  if (settings_->onReceive) answer = settings_->onReceive(peer_, message);
  if (!answer && settings_->refused.contains(message.code)) {
    answer = Answer{Failure(Error::kRefused, "the request is refused")};
  }
  if (!answer) return false;
  for (const Message& part : *answer) Send(part);
  return true;
}

const Message* Line::NextToServe() {
  const Message* message = Next();
  while (message && Intercept(*message)) message = Next();
  return message;
}

bool Line::Complain(const std::string& what) {
  cell_.journal.Complain(what, received_);
  return false;
}

bool Line::Send(const Message& message) {
  std::optional<Message> changed;
  if (settings_->onSend) settings_->onSend(peer_, changed.emplace(message));
  const Message& outgoing = changed ? *changed : message;
  if (outgoing.code != code::kDropLine) return SendPacket(Encode(outgoing));
  Drop();
  return false;
}

bool Line::SendPacket(std::string_view payload) {
  if (dropped_) return false;
  // Of the damages, kDrop sends nothing and kGarbage sends the damaged payload, and both then end
  // the line; after the others it stays open.
  const std::optional<Damage> damage = cell_.faults.CountMessage();
  if (!damage) return connection_->SendPacket(payload);
  if (damage == Damage::kAbsurdLength) {
    return connection_->SendBytes(PacketHeader(INT32_MAX).append(payload));
  }
  const bool sent = damage != Damage::kDrop && connection_->SendPacket(Damaged(payload, *damage));
  if (damage != Damage::kDrop && damage != Damage::kGarbage) return sent;
  Drop();
  return false;
}

void Line::Drop() {
  // Set before the connection goes, so that a thread woken in ReceivePacket already finds
  // dropped() true.
  dropped_ = true;
  connection_->Drop();
}

void Line::Reset() {
  dropped_ = true;
  connection_->Reset();
}

void Line::HangUp() {
  dropped_ = true;
  shutdown(connection_->socket(), SHUT_WR);
  while (connection_->ReceivePacket()) continue;
}

}  // namespace standin
