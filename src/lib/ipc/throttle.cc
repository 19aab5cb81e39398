#include "lib/ipc/throttle.h"

#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/ipc/instance.h"

namespace zr4 {
namespace {

constexpr int kFullLoadPercent = 100;
constexpr double kBandwidthUnit = 104857.6;  // bytes per second

}  // namespace

int IpcNetBandw = kIpcDefaultBandwidth;

int IpcSetMaxNetLoad(double load) {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;

  int percent = 0;
  EnvReadInt(load == 0.0 ? "ZR4IPCNETLOADMAX" : "ZR4IPCNETLOAD", percent);
  if (percent > 0 && percent <= kFullLoadPercent) load = percent / double{kFullLoadPercent};

  const bool valid = load > 0.0 && load <= 1.0;
  if (!valid) return -1;
  instance->maxNetLoad = load;
  return 0;
}

void IpcDecreaseLoad(int handle, std::size_t bytes) {
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr || entry->type != IPC_SOCKET) return;
  const double load = IpcMyInstance()->maxNetLoad;
  if (load >= 1.0) return;

  const int bandwidth = IpcNetBandw > 0 ? IpcNetBandw : kIpcDefaultBandwidth;
  const std::chrono::duration<double> pause((1 / load - 1) * static_cast<double>(bytes) /
                                            (bandwidth * kBandwidthUnit));
  const auto whole = duration_cast<std::chrono::seconds>(pause);
  IpcSleep(whole, duration_cast<std::chrono::microseconds>(pause - whole));
}

int IpcSleep(std::chrono::seconds seconds, std::chrono::microseconds microseconds) {
  return ClockPause(seconds + microseconds);
}

}  // namespace zr4
