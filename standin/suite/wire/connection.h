#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "suite/wire/message.h"

namespace standin {

/// One end of a TCP connection that carries length-prefixed packets. Every call blocks. One thread
/// receives; any may send, drop or reset. A false or empty result means that the line is gone.
class Connection {
 public:
  /// Null when nobody listens there.
  static std::unique_ptr<Connection> Dial(const std::string& address, int port);

  /// Takes a connected socket over.
  explicit Connection(int socket);
  Connection(const Connection&) = delete;
  ~Connection();

  bool Send(const Message& message, Encoding encoding = Encoding::kUtf8);
  bool SendPacket(std::string_view payload);
  /// Bytes as they stand, without a length word.
  bool SendBytes(std::string_view bytes);

  /// Nothing also for a packet that is no message.
  std::optional<Message> Receive();
  /// The payload stays valid until the next receive.
  std::optional<std::string_view> ReceivePacket();
  /// The two halves of ReceivePacket, for a payload that has a place of its own to go to.
  std::optional<size_t> ReceiveLength();
  bool ReceiveBytes(std::span<char> bytes);

  /// True when a receive would find bytes, or the line's end, within the time (-1: no limit).
  bool Readable(int milliseconds);
  int socket() const { return socket_; }

  /// Ends the line in order, and wakes its receiver, even while a forked process holds the socket.
  void Drop();
  /// The same with a TCP reset, so that what is under way is lost.
  void Reset();

 private:
  bool Write(std::string_view first, std::string_view second);

  const int socket_;
  std::mutex sending_;
  char read_ahead_[1024];
  std::string_view unread_;
  std::string payload_;
};

/// The length word that precedes a payload of `size` bytes.
std::string PacketHeader(size_t size);

}  // namespace standin
