#include "lib/ipc/socket_options.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "lib/cmn/base/scoped.h"

namespace zr4 {
namespace {

void SwitchOn(int socket, int tcp_option) {
  const KeptErrno kept;
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, tcp_option, &on, sizeof on);
}

}  // namespace

void IpcSocketPrepare(int socket) {
  IpcSocketSetLinger();
  IpcSocketSetKeepAlive(socket);
  IpcSocketMaxTCPBuffers();
  // Every write is a whole packet, so there is nothing to gather; but the second of two messages
  // in a row would wait for the peer's delayed acknowledgement of the first.
  SwitchOn(socket, TCP_NODELAY);
}

void IpcSocketAcknowledge(int socket) { SwitchOn(socket, TCP_QUICKACK); }

}  // namespace zr4
