// What the integration API tells the user. "error" is the text of the marked error.
#pragma once

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

inline constexpr int kIntegrationSet = 131;

namespace msg {

// Start-up and rights.
inline constexpr MessageId kUserUnknownToCell{kIntegrationSet, 51};  ///< user, group, host
inline constexpr MessageId kNoRightToBackUp{kIntegrationSet, 52};    ///< user, group, host
inline constexpr MessageId kNoRightToRestore{kIntegrationSet, 53};   ///< user, group, host
inline constexpr MessageId kCannotReachCell{kIntegrationSet, 54};    ///< error
inline constexpr MessageId kCannotLearnRights{kIntegrationSet, 55};  ///< error
inline constexpr MessageId kNoCellServerNamed{kIntegrationSet, 56};

// The session manager.
inline constexpr MessageId kCannotOpenSession{kIntegrationSet, 12};  ///< error
inline constexpr MessageId kCannotReadManager{kIntegrationSet, 14};  ///< error
inline constexpr MessageId kManagerClosed{kIntegrationSet, 15};
inline constexpr MessageId kManagerGarbled{kIntegrationSet, 16};
inline constexpr MessageId kCannotSendToManager{kIntegrationSet, 23};    ///< error
inline constexpr MessageId kAbortedByManager{kIntegrationSet, 27};       ///< reason
inline constexpr MessageId kUnexpectedFromManager{kIntegrationSet, 28};  ///< message code
inline constexpr MessageId kAbortingSession{kIntegrationSet, 33};        ///< abort code
inline constexpr MessageId kIncompleteOption{81, 1};                     ///< option

// Objects and items.
inline constexpr MessageId kObjectBackupStarted{kIntegrationSet, 11};   ///< object
inline constexpr MessageId kObjectBackupEnded{kIntegrationSet, 19};     ///< object
inline constexpr MessageId kItemNameTooLong{kIntegrationSet, 20};       ///< the end of the name
inline constexpr MessageId kObjectRestoreStarted{kIntegrationSet, 21};  ///< object
inline constexpr MessageId kObjectRestoreEnded{kIntegrationSet, 29};    ///< object
inline constexpr MessageId kNoCopyWriteFailed{kIntegrationSet, 100};
/// hours, minutes, seconds, MB/s as a packed float
inline constexpr MessageId kBackupProfile{81, 104};
inline constexpr MessageId kRestoreProfile{84, 137};  ///< the same

// Encryption.
inline constexpr MessageId kEncrypting{kIntegrationSet, 221};             ///< algorithm
inline constexpr MessageId kDecrypting{kIntegrationSet, 222};             ///< algorithm
inline constexpr MessageId kCannotStartEncryption{kIntegrationSet, 225};  ///< error
inline constexpr MessageId kCannotWriteEncryptionRecord{kIntegrationSet, 226};
inline constexpr MessageId kCannotGetKey{kIntegrationSet, 227};
inline constexpr MessageId kWrongKey{kIntegrationSet, 228};
inline constexpr MessageId kEncryptionNotOffered{kIntegrationSet, 229};

// Queries.
inline constexpr MessageId kCannotOpenQuerySession{kIntegrationSet, 2};  ///< error
inline constexpr MessageId kCannotSendQuery{kIntegrationSet, 3};         ///< error
inline constexpr MessageId kCannotReadQueryReply{kIntegrationSet, 4};    ///< error
inline constexpr MessageId kQueryReplyGarbled{kIntegrationSet, 5};       ///< error
inline constexpr MessageId kQueryRefused{kIntegrationSet, 6};            ///< error
inline constexpr MessageId kUnexpectedQueryReply{kIntegrationSet, 7};    ///< message code

// Scripts.
inline constexpr MessageId kPreExecStarted{kIntegrationSet, 101};   ///< path
inline constexpr MessageId kPostExecStarted{kIntegrationSet, 102};  ///< path
inline constexpr MessageId kScriptSucceeded{kIntegrationSet, 103};
inline constexpr MessageId kScriptBrokeOff{kIntegrationSet, 104};  ///< return value
inline constexpr MessageId kScriptTimedOut{kIntegrationSet, 105};
inline constexpr MessageId kScriptNotNamed{kIntegrationSet, 106};
inline constexpr MessageId kScriptFailed{kIntegrationSet, 107};  ///< return value

}  // namespace msg
}  // namespace zr4
