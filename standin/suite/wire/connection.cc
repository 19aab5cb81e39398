/*
 * Carries packets, each a four-byte length and a payload, over a TCP socket. Reading runs ahead of
 * what was asked, so the start of the next packet may already wait in unread_, which ReceiveBytes
 * and Readable consult before the socket. The sending_ lock keeps writers apart; receiving has no
 * lock here, so one thread at a time may do it.
 */
#include "suite/wire/connection.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "suite/wire/fork_gate.h"
#include "suite/wire/socket_address.h"

namespace standin {
namespace {

constexpr size_t kLargestPacket = 256 << 20;

}  // namespace

std::string PacketHeader(size_t size) {
  // Big-endian: a size of 5 travels as the bytes 0, 0, 0, 5.
  const uint32_t word = htonl(static_cast<uint32_t>(size));
  return {reinterpret_cast<const char*>(&word), sizeof word};
}

std::unique_ptr<Connection> Connection::Dial(const std::string& address, int port) {
  auto line = std::make_unique<Connection>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  SocketAddress peer(address, port);
  // On failure the unique_ptr closes the socket. A failed socket() ends here too, as connect
  // refuses the descriptor -1.
  return connect(line->socket_, peer.get(), peer.size) == 0 ? std::move(line) : nullptr;
}

Connection::Connection(int socket) : socket_(socket) {
  const int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Connection::~Connection() {
  // Shutting down ends the connection even where a forked child still holds a copy of the
  // descriptor, which close alone would not.
  Drop();
  close(socket_);
}

bool Connection::Send(const Message& message, Encoding encoding) {
  return SendPacket(Encode(message, encoding));
}

bool Connection::SendPacket(std::string_view payload) {
  return Write(PacketHeader(payload.size()), payload);
}

bool Connection::SendBytes(std::string_view bytes) { return Write(bytes, {}); }

bool Connection::Write(std::string_view first, std::string_view second) {
  const Asleep asleep;
  // Held for the whole loop, since sendmsg may take only a part and another packet must not slip
  // in between.
  const std::lock_guard lock(sending_);
  while (!first.empty() || !second.empty()) {
    iovec pieces[] = {{const_cast<char*>(first.data()), first.size()},
                      {const_cast<char*>(second.data()), second.size()}};
    const msghdr both{.msg_iov = pieces, .msg_iovlen = std::size(pieces)};
    // MSG_NOSIGNAL turns a vanished peer into an error here instead of a SIGPIPE that could end
    // the process.
    const ssize_t sent = sendmsg(socket_, &both, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) return false;
    // With a header of 4 bytes and a payload of 10, a send of 6 uses up the header and 2 of the
    // payload, leaving 8 for the next round.
    const size_t of_first = std::min<size_t>(sent, first.size());
    first.remove_prefix(of_first);
    second.remove_prefix(sent - of_first);
  }
  return true;
}

std::optional<Message> Connection::Receive() {
  const auto payload = ReceivePacket();
  return payload ? Decode(*payload) : std::nullopt;
}

std::optional<std::string_view> Connection::ReceivePacket() {
  const auto length = ReceiveLength();
  // Checked before the resize, so a nonsensical length does not lead to a huge allocation.
  if (!length || *length > kLargestPacket) return std::nullopt;
  payload_.resize(*length);
  if (!ReceiveBytes(payload_)) return std::nullopt;
  // The view points into payload_ and holds only until the next packet is received.
  return payload_;
}

std::optional<size_t> Connection::ReceiveLength() {
  uint32_t word = 0;
  if (!ReceiveBytes({reinterpret_cast<char*>(&word), sizeof word})) return std::nullopt;
  return ntohl(word);
}

bool Connection::ReceiveBytes(std::span<char> bytes) {
  const size_t at_hand = unread_.copy(bytes.data(), bytes.size());
  unread_.remove_prefix(at_hand);
  bytes = bytes.subspan(at_hand);

  while (!bytes.empty()) {
    const Asleep asleep;
    // The caller's bytes are filled first and the surplus lands in read_ahead_: if 4 are wanted
    // and 104 arrive, 100 remain unread. Nothing is overwritten, because the loop is reached with
    // bytes still wanted only after unread_ has run dry.
    iovec pieces[] = {{bytes.data(), bytes.size()}, {read_ahead_, sizeof read_ahead_}};
    const ssize_t got = readv(socket_, pieces, std::size(pieces));
    if (got < 0 && errno == EINTR) continue;
    // Zero means that the peer has closed; a packet cut short counts as a failure.
    if (got <= 0) return false;
    const size_t wanted = std::min<size_t>(got, bytes.size());
    bytes = bytes.subspan(wanted);
    unread_ = {read_ahead_, got - wanted};
  }
  return true;
}

bool Connection::Readable(int milliseconds) {
  // poll would not report bytes that have already left the socket.
  if (!unread_.empty()) return true;
  const Asleep asleep;
  pollfd watch{socket_, POLLIN};
  while (poll(&watch, 1, milliseconds) < 0 && errno == EINTR) continue;
  // A hang-up or an error counts as readable too, and the next read then reports it.
  return watch.revents != 0;
}

// Wakes a thread blocked in a read; the descriptor stays open until the destructor.
void Connection::Drop() { shutdown(socket_, SHUT_RDWR); }

void Connection::Reset() {
  // Dissolving the association resets the line at once; a lingering close would wait for the last
  // copy of the descriptor.
  const sockaddr nowhere{AF_UNSPEC};
  connect(socket_, &nowhere, sizeof nowhere);
  Drop();
}

}  // namespace standin
