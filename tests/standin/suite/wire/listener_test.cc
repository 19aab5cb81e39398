// A listener's port is its own until it is gone, so that a caller who comes back to it never
// reaches another listener.
#include "suite/wire/listener.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>

#include "suite/wire/socket_address.h"

namespace standin {
namespace {

/// errno of a bind or connect of a new socket to the port, or 0 when it works.
int ErrorOf(int call(int, const sockaddr*, socklen_t), const std::string& address, int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  SocketAddress to(address, port);
  const int error = call(socket, to.get(), to.size) == 0 ? 0 : errno;
  close(socket);
  return error;
}

TEST(Listener, HoldsItsPortOnceClosed) {
  Listener listener("127.0.0.2");
  const int port = listener.port();
  ASSERT_NE(port, 0);
  EXPECT_EQ(ErrorOf(connect, "127.0.0.2", port), 0);

  listener.Close();
  EXPECT_EQ(ErrorOf(connect, "127.0.0.2", port), ECONNREFUSED);
  // As another test's media agent, or a listener on every address, would try.
  for (const char* address : {"127.0.0.2", "0.0.0.0"}) {
    EXPECT_EQ(ErrorOf(bind, address, port), EADDRINUSE) << address;
  }
}

}  // namespace
}  // namespace standin
