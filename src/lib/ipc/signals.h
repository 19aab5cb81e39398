// What the transport does about signals: interrupted calls, SIGPIPE and SIGINT.
#pragma once

#include <csignal>

namespace zr4 {

/// Whether the call that has just failed met a signal, in a process that wants such calls repeated.
bool IpcShouldRestart();

/// Ignores SIGPIPE, and gives back the disposition that was found then.
void IpcIgnoreSigPipe();
void IpcEnableSigPipe();

/// Ignores SIGPIPE for the length of a write to a pipe, in case the host has taken the signal back.
class IpcSigPipeShield {
 public:
  IpcSigPipeShield();
  IpcSigPipeShield(const IpcSigPipeShield&) = delete;
  ~IpcSigPipeShield();

 private:
  struct sigaction found_ = {};
};

/// Runs in the SIGINT handler once the transport has ended. 0 lets the process live on.
using IpcIntrCallBack = int (*)();

/// Makes SIGINT end the transport and then the process, with status 1. The callback may be null.
void IpcInstallSigIntr(IpcIntrCallBack callback);
void IpcRestoreSigIntr();
void IpcIntrCleanup(int signal_number);

}  // namespace zr4
