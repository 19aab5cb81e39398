#pragma once

namespace zr4 {

/// The first field of a string message. Cell-server requests and database queries have further
/// codes of their own, so a received code is a plain int.
enum MessageCode : int {
  MSG_ID = 0,
  MSG_ABORT = 1,
  MSG_OPTIONS = 2,
  MSG_MSG = 4,
  MSG_RESULT = 5,
  MSG_STOP = 6,
  MSG_CON = 9,
  MSG_LISTEN = 10,
  MSG_MSGFMT = 15,
  MSG_DATA = 24,
  MSG_OPEN = 27,
  MSG_CLOSE = 28,
  MSG_BDASTATUS = 33,
  MSG_RESET = 41,
  MSG_RESUME = 44,
  MSG_CONNECT = 45,
  MSG_BAROPT = 51,
  MSG_WAIT = 64,
  MSG_RECONNECT = 66,
  MSG_RECONNECTED = 67,
  MSG_GLOBAL_OPTIONS = 120,
  MSG_PROTOCOL = 267,
  MSG_DATA_NOMEMCPY = 600,
  MSG_OPEN_NOMEMCPY = 601,
  MSG_PROBE = 1050,
  MSG_DAMA_RECONNECT = 1051,
  MSG_MA_BUFFER_STATE = 1052,
  MSG_KEYGET = 1116,
  MSG_KEYGET_REPLY = 1117,
  MSG_KEYRANDBYTES = 1123,
  MSG_KEYRANDBYTES_REPLY = 1124,
};

}  // namespace zr4
