// The four forms in which the cell server answers, and the steps under them. Each works on the
// client's one message and takes the server handle on trust; requests.h is the way in.
//
//   answer    request ->  <- MSG_RESULT
//   query     request ->  <- rows, MSG_RESULT
//   download  request ->  <- (MSG_DATA size, packet)*, MSG_RESULT
//   upload    request, (MSG_DATA last size, packet)+ ->  <- MSG_RESULT
//
// A MSG_RESULT begins with the error header, and a refusal may come in place of rows or chunks.
// An exchange that breaks off halfway, or a reply in another form than the one expected, closes
// the connection: further requests fail with err::kCommunication until the server is bound again.
#pragma once

#include <span>

#include "cs/csa/request_codes.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/diag/error_codes.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// The message that holds the request, and then its reply. Only while the client runs.
StrMsg& CsaMessage();
/// The reply's next field, or null. Valid until the next request.
const char* CsaNextField();

/// These fail with err::kCommunication, also when the peer has closed the connection, and at once
/// when the server's line has been hung up.
int SendMsg(int server);
int ReceiveMsg(int server);
int SendData(int server, std::span<const char> bytes);
/// A packet that does not fill `bytes` exactly is a broken reply.
int ReceiveData(int server, std::span<char> bytes, Where form = {});
/// Sends the message and receives the reply in its place, on any connection. Marks in the name of
/// the caller's step.
int CsaExchange(int connection, Where step = {});

/// Receives a MSG_RESULT, of which the error header is the next to read. Any other reply fails
/// with nothing recorded, and hangs up.
int ReceiveResult(int server);

/// After 0 the result's own fields are the next to read.
int SarAnswer(int server);

/// `rows` receives the list's message, in UTF-8.
int SarQuery(int server, OwnedText& rows, CsaList list);

/// A text arrives in UTF-8 with a NUL behind it, and leaves without its byte-order mark.
enum class CsaTransfer { kText = 0, kBinary = 1 };

/// The number of bytes, a text's NUL included, or -1. An empty download is 0 and an empty text.
int SarReceivebuf(int server, OwnedText& content, CsaTransfer mode);
int SarSendbuf(int server, std::span<const char> content, CsaTransfer mode);

/// Records and reports that a reply broke its form, and gives -1.
int CsaBrokenReply(Where form = {});

}  // namespace zr4
