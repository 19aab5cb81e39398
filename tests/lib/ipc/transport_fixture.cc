#include "lib/ipc/transport_fixture.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include "lib/ipc/addresses.h"
#include "lib/ipc/connections.h"
#include "suite/wire/connection.h"

namespace zr4::test {
namespace {

int Queued(int socket, unsigned long queue) {
  int count = 0;
  ioctl(socket, queue, &count);
  return count;
}

}  // namespace

std::string Header(std::uint32_t length) { return standin::PacketHeader(length); }

std::string Packet(std::string_view payload) { return Header(payload.size()).append(payload); }

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = size;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
  return bytes;
}

ErrorCode TakeError() {
  const ErrorCode code = ErhErrno();
  ErhClearErrorM();
  return code;
}

TcpListener::TcpListener(const char* address, int wanted_port, int backlog)
    : socket(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in bound = IpcSocketAddress(inet_addr(address), wanted_port);
  socklen_t length = sizeof bound;
  EXPECT_EQ(bind(socket.get(), AsSockaddr(bound), length), 0);
  EXPECT_EQ(listen(socket.get(), backlog), 0);
  getsockname(socket.get(), AsSockaddr(bound), &length);
  port = ntohs(bound.sin_port);
}

Descriptor Dial(int port) {
  Descriptor caller(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address = IpcSocketAddress(htonl(INADDR_LOOPBACK), port);
  EXPECT_EQ(connect(caller.get(), AsSockaddr(address), sizeof address), 0);
  return caller;
}

Line::Line(const char* address) {
  const TcpListener listener(address);
  handle = IpcConnectToProcess(address, listener.port);
  if (handle < 0) throw std::runtime_error(ErhErrnoToText());
  near = IpcGetReadSocket(handle);
  far = Descriptor(accept(listener.socket.get(), nullptr, nullptr));
}

void Line::Write(std::string_view bytes) const {
  EXPECT_EQ(send(far.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes));
}

void Line::Trickle(std::string_view bytes) const {
  for (const char& byte : bytes) {
    while (Queued(far.get(), SIOCOUTQNSD) + Queued(near, SIOCINQ) > 0) std::this_thread::yield();
    Write({&byte, 1});
  }
}

std::string Line::Read(std::size_t count) const {
  std::string bytes(count, '\0');
  bytes.resize(std::max<ssize_t>(recv(far.get(), bytes.data(), count, MSG_WAITALL), 0));
  return bytes;
}

void Line::Reset() {
  const linger abrupt = {1, 0};
  setsockopt(far.get(), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
  far.Close();
  pollfd broken = {near, 0, 0};
  poll(&broken, 1, -1);
}

Interruptions::Interruptions(std::function<void()> then)
    : handler_(SIGUSR1, [](int) {}),
      sender_([target = pthread_self(), then = std::move(then)](const std::stop_token& stop) {
        for (int sent = 0; !stop.stop_requested(); ++sent) {
          pthread_kill(target, SIGUSR1);
          std::this_thread::sleep_for(1ms);
          if (sent == 20) then();
        }
      }) {}

Transport::Transport(const char* trace_ranges) : runtime_(trace_ranges) {
  // Whatever this machine's name service says, its own name is 127.0.0.1.
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  hosts_.Set((name + ":127.0.0.1"s).c_str());
  IpcInit();
}

Transport::~Transport() { IpcExit(); }

}  // namespace zr4::test
