// The client of the cell server: its start and its end.
//
// A bound cell server is named by a server handle. Throughout this folder, a call that takes one
// fails with err::kClientNotRunning or err::kUnknownHandle when it names none; a result is 0 or -1
// unless more is said, and the reason for a failure is in the error record.
#pragma once

namespace zr4 {

/// The server handle of the cell's own cell server.
inline constexpr int kOwnCellServer = 0;

/// Starts the client, and the transport if need be, and binds `host` as kOwnCellServer.
/// A start that fails leaves the client ended.
int MCsaInit(const char* host);

/// When the end of the client is also the end of the transport.
enum class CsaEndTransport { kUnlessEmbedded = 0, kIfStartedHere = 1 };

/// Ends the client, if it runs. Session connections stay open for as long as the transport does.
void CsaExitEx(CsaEndTransport end_transport);
void CsaExit();

/// Never creates the client's state.
bool CsaIsInitialized();
/// Whether the client runs and its line to the server is open. Never creates the client's state.
bool CsaIsConnected(int server);

/// An embedded client leaves the transport and the global options to the program around it, and
/// keeps its connections out of that program's event wait. The setting outlives CsaExit.
void CsaSetEmbedded(bool embedded);
bool* CsaEmbedded();

/// Composes the client's id message anew, under this name.
int MCsaSetProgname(const char* name);

}  // namespace zr4
