#pragma once

#include <string>

#include "suite/wire/message.h"

namespace standin {

/// Message codes. A request that is answered with rows is followed here by the rows' code.
namespace code {

inline constexpr int kUnreadable = -1;  ///< stands for a packet that is no message; its one field
inline constexpr int kDropLine = -2;    ///< a hook's way to have the line dropped

inline constexpr int kId = 0;
inline constexpr int kAbort = 1;
inline constexpr int kOptions = 2;
inline constexpr int kResult = 5;
inline constexpr int kStop = 6;
inline constexpr int kData = 24;
inline constexpr int kProtocol = 267;

// Inet service and cell server
inline constexpr int kPortQuery = 2, kPortReply = 109;
inline constexpr int kGetSingleFile = 202;
inline constexpr int kPutSingleFile = 203;
inline constexpr int kStartSession = 205;
inline constexpr int kConnectSession = 207;
inline constexpr int kSessionOverview = 209, kSessionRows = 101;
inline constexpr int kGetItem = 214;
inline constexpr int kPutItem = 215;
inline constexpr int kGlobalOptions = 225, kGlobalOptionRows = 120;
inline constexpr int kGetCustomFile = 259;
inline constexpr int kPutCustomFile = 260;
inline constexpr int kReconnectSession = 283;

// Backup and restore session managers
inline constexpr int kReport = 4;
inline constexpr int kConsole = 9;
inline constexpr int kPackedReport = 15;
inline constexpr int kStatus = 33;
inline constexpr int kReset = 41;
inline constexpr int kResume = 44;
inline constexpr int kConnect = 45;
inline constexpr int kObjectOptions = 51;
inline constexpr int kWait = 64;
inline constexpr int kReconnect = 66;
inline constexpr int kReconnected = 67;
inline constexpr int kGetKey = 1116, kKey = 1117;
inline constexpr int kGetRandomBytes = 1123, kRandomBytes = 1124;

// Database session manager
inline constexpr int kGetVersion = 1001;
inline constexpr int kListObjects = 1022, kObjectRows = 1023;
inline constexpr int kListVersions = 1024, kVersionRows = 1025;
inline constexpr int kSearchFiles = 1036, kFileRows = 1037;
inline constexpr int kListObjectsByPart = 1069, kObjectByPartRows = 1070;
inline constexpr int kListSessionObjects = 1083, kSessionObjectRows = 1084;
inline constexpr int kChangeProtection = 1601;

// Media agent
inline constexpr int kListen = 10;
inline constexpr int kOpen = 27;
inline constexpr int kClose = 28;
inline constexpr int kDataNoCopy = 600;
inline constexpr int kOpenNoCopy = 601;
inline constexpr int kProbe = 1050;
inline constexpr int kAgentReconnect = 1051;
inline constexpr int kBufferState = 1052;

}  // namespace code

/// The error codes of a result.
enum class Error { kNone = 0, kRefused = 1002, kUnknown = 1005, kNoFile = 1012, kNoRows = 1245 };

/// The result that ends a request: the error header, then the request's own fields.
Message Success(const Fields& fields = {});
Message Failure(Error error, const std::string& reason);

inline constexpr int kProtocolVersion = 100;

/// What a cell server or session manager answers to a proposal of the protocol.
Message ProtocolAgreed();

}  // namespace standin
