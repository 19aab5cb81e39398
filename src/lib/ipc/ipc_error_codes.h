/*
 * Numbers the failures of the transport. The code that meets a failure passes one of these to
 * ErhFail or ErhPromoteErrorM, often with the errno value behind it, and then returns -1 or null.
 * The numbers have gaps, so don't take them for indexes.
 */
#pragma once

#include "lib/cmn/diag/error_codes.h"

namespace zr4::err {

inline constexpr ErrorCode kIpcBadHandle = 3001;
inline constexpr ErrorCode kIpcTableFull = 3002;
inline constexpr ErrorCode kIpcNotStarted = 3004;
// Stands for both wrong states: a second listen while a socket is open, and a cancel while there
// is none.
inline constexpr ErrorCode kIpcListenState = 3006;
inline constexpr ErrorCode kIpcSocket = 3007;
inline constexpr ErrorCode kIpcBind = 3008;
inline constexpr ErrorCode kIpcSocketName = 3009;
inline constexpr ErrorCode kIpcListen = 3010;
inline constexpr ErrorCode kIpcUnknownHost = 3011;
inline constexpr ErrorCode kIpcConnect = 3012;
inline constexpr ErrorCode kIpcShutdown = 3013;
inline constexpr ErrorCode kIpcClose = 3014;
inline constexpr ErrorCode kIpcWait = 3015;
inline constexpr ErrorCode kIpcAccept = 3016;
inline constexpr ErrorCode kIpcRead = 3017;   ///< With ETIMEDOUT when the time-out ran out.
inline constexpr ErrorCode kIpcWrite = 3018;  ///< Likewise.
inline constexpr ErrorCode kIpcPeerGone = 3019;
inline constexpr ErrorCode kIpcShmemCreate = 3021;
inline constexpr ErrorCode kIpcShmemAttach = 3022;
inline constexpr ErrorCode kIpcShmemRemove = 3023;
inline constexpr ErrorCode kIpcNoShmem = 3024;
inline constexpr ErrorCode kIpcFirstPipe = 3025;
inline constexpr ErrorCode kIpcSecondPipe = 3026;
inline constexpr ErrorCode kIpcNotPipes = 3027;
inline constexpr ErrorCode kIpcReceiveState = 3028;
inline constexpr ErrorCode kIpcSendState = 3029;
// The length announced in a packet's header has no room in the buffer or message that is to
// receive it.
inline constexpr ErrorCode kIpcPacketSize = 3030;
inline constexpr ErrorCode kIpcReceivePending = 3031;
inline constexpr ErrorCode kIpcSendPending = 3032;
inline constexpr ErrorCode kIpcNotOpen = 3033;
inline constexpr ErrorCode kIpcNotSocket = 3034;
inline constexpr ErrorCode kIpcSocketOption = 3035;
inline constexpr ErrorCode kIpcUnexpected = 3036;
inline constexpr ErrorCode kIpcInterrupted = 3037;
// Every port tried in a range was in use. Other bind failures give kIpcBind.
inline constexpr ErrorCode kIpcPortsTaken = 3038;

}  // namespace zr4::err
