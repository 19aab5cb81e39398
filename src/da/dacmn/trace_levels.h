/*
 * Names the trace levels of the stream, relay and record code, from 11 up to 197.
 */
#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

inline constexpr int kRelayEntry = 11;
inline constexpr int kStream = 20;
inline constexpr int kRecordTexts = 23;
inline constexpr int kRelay = 25;
inline constexpr int kReconnection = 80;
inline constexpr int kKeyRequests = 100;
inline constexpr int kEachBlock = 194;
inline constexpr int kRelayBlocks = 197;

}  // namespace zr4::dbg
