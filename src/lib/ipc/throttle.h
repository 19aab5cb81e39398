// Keeps socket writes to a fraction of the network's bandwidth.
#pragma once

#include <chrono>
#include <cstddef>

namespace zr4 {

inline constexpr int kIpcDefaultBandwidth = 100;
/// The bandwidth in tenths of a mebibyte per second. IpcInit reads ZR4IPCNETBANDW into it.
extern int IpcNetBandw;

/// Sets the fraction, above 0 and at most 1; any other gives -1 without a mark. A percentage in
/// ZR4IPCNETLOAD overrides the argument; for an argument of 0, one in ZR4IPCNETLOADMAX does.
int IpcSetMaxNetLoad(double load);

/// Pauses for as long as the bytes just written on the handle call for.
void IpcDecreaseLoad(int handle, std::size_t bytes);

int IpcSleep(std::chrono::seconds seconds, std::chrono::microseconds microseconds);

}  // namespace zr4
