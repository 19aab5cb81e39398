// Resources: named semaphores that the cell server keeps for the whole cell. Every call gives the
// cell server's number, or -1. A refusal is marked, but may bring a number all the same.
#pragma once

#include "lib/cmn/text/str_msg_build.h"

namespace zr4 {

enum class ResourceOperation {
  kCreate = 1,          ///< name, two numbers
  kClose = 2,           ///< resource
  kAdjust = 3,          ///< three numbers
  kAcquire = 4,         ///< resource, number
  kRelease = 5,         ///< resource, 1
  kAcquireFlagged = 6,  ///< resource, -1
  kCleanup = 7,
};

/// Sends as many of the fields as the operation takes.
int MCsaSemaphoreControl(int server, ResourceOperation operation, MsgFields fields = {});

int MCsaResourceCreate(int server, const char* name, int first, int second);
int MCsaResourceClose(int server, int resource);
/// With `flag`, `number` is not sent.
int MCsaResourceAcquire(int server, int resource, bool flag, int number);
int MCsaResourceRelease(int server, int resource);
int MCsaResourceCleanup(int server);

}  // namespace zr4
