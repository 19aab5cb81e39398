#include "da/dacmn/relay/relay_loop.h"

#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/relay/relay_exit.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/async_io.h"

namespace zr4 {

void RelayLoop::Run(std::chrono::seconds patience) {
  for (;;) {
    library_.Listen();
    // What came in together is handled first, and so goes on together.
    int handle = IpcTakeAsyncIpcEvent();
    if (handle == kIpcTransferGoesOn) {
      SendWhatIsDue();
      handle = IpcWaitForAsyncIpcEvent(patience);
    }

    const IpcEvent event = IpcGetLastIpcEvent();
    if (handle == library_.handle()) {
      OnLibraryEvent(event);
    } else if (handle >= 0) {
      if (!OnConnectionEvent(handle, event)) return;
    } else if (event == IPC_TIMEOUT_EVENT) {
      OnSilence();
    } else {
      RelayFail(RelayStatus::kFailed, msg::kWaitFailed, ErhErrnoToText());
    }
  }
}

void RelayLoop::OnLibraryEvent(IpcEvent event) {
  if (event == IPC_ERROR_EVENT) return OnLibraryError();
  // When only a send has found the pipe closed, the library's MSG_STOP may yet be waiting in it.
  if (IpcCanReceiveAsync(library_.handle()) != 1) return;
  if (event == IPC_CLOSE_EVENT) return OnLibraryClosed();

  library_.GiveUpKey();  // The library may have attached later than Announce would wait.
  StrMsg& message = *IpcGetReceiveStrMsg(library_.handle());
  const int code = StrParseStartL(message);
  if (code == -1) return ErhToConsole("NET MSG format error\n");
  if (code == MSG_ABORT) BdaNetExit(RelayStatus::kAborted);
  OnLibraryMessage(code, message);
}

void RelayLoop::OnLibraryClosed() {
  ErhToConsole("NET close\n");
  BdaNetExit(RelayStatus::kFailed);
}

void RelayLoop::OnLibraryError() {
  ErhToConsole("NET read error\n");
  BdaNetExit(RelayStatus::kFailed);
}

int RelayLoop::NextBufferId(StrMsg& message) const {
  int id = kNoBufferId;
  if (StrParseNNextL(message, id) < 0 || id < 0 || id >= layout_.bufNum) RelayFailOnMessage();
  return id;
}

}  // namespace zr4
