/*
 * Turns one request of the encryption library into a string message, sends it over the given
 * handle and decodes the reply into the caller's record. Request and reply use the same lent
 * buffer one after the other, so the request must be sent before the reply is received. The action
 * picks both the message to send and the one reply code that is accepted for it. Binary values
 * travel as hex text, two digits to a byte.
 */
#include "da/dacmn/key_requests.h"

#include <cstring>

#include "da/dacmn/lent_buffer.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

constexpr const char* kTraceName = "DaeGetKeyInfo";

using HexBlock = FixedText<2 * sizeof(DaeBlock)>;

HexBlock ToHex(const DaeBlock& block) {
  HexBlock text;
  StrBytesToHex(block, text.buffer());
  return text;
}

// The action also tells what the untyped record is: DaeRandomBytes for kDaeRandomBytes, DaeKeyInfo
// for the two key lookups. The key pointer made up front is used only in the key cases.
bool MakeRequest(StrMsg& request, std::span<char> buffer, const void* record, int action) {
  const auto* key = static_cast<const DaeKeyInfo*>(record);
  switch (action) {
    case kDaeKeyByEntity:
      DbgTrace(dbg::kKeyRequests, " \t The msg is MSG_KEYGET (By ENTITY) \n");
      return StrMsgMakeL(
                 request, buffer, MSG_KEYGET, 0, action, kDaeAes256,
                 std::string_view(key->entityName, strnlen(key->entityName, kDaeEntityNameSize)),
                 "", "") == 0;
    case kDaeKeyById:
      DbgTrace(dbg::kKeyRequests, " \t The msg is MSG_KEYGET (By KEYID) \n");
      return StrMsgMakeL(request, buffer, MSG_KEYGET, 0, action, kDaeAes256, "", ToHex(key->keyId),
                         ToHex(key->storeId)) == 0;
    case kDaeRandomBytes:
      DbgTrace(dbg::kKeyRequests, " \t The msg is  MSG_KEYRANDBYTES\n");
      return StrMsgMakeL(request, buffer, MSG_KEYRANDBYTES, 0,
                         static_cast<const DaeRandomBytes*>(record)->count) == 0;
    default:
      DbgTrace(dbg::kUnexpected, "[%s] Got invalid action from DA/BAR agent", kTraceName);
      return false;
  }
}

bool Decode(const char* field, std::span<std::byte> target, const char* what) {
  std::size_t count = 0;
  // The length must match exactly: a target of 4 bytes takes 8 digits, and 6 or 10 are refused
  // before anything is decoded. A shorter text would otherwise leave old bytes at the end of the
  // target.
  if (View(field).size() == 2 * target.size() && StrHexToBytes(field, target, count) == 0) {
    return true;
  }
  DbgTrace(dbg::kUnexpected, "[%s] Got incorrect response from KMS while fetching %s", kTraceName,
           what);
  return false;
}

bool DecodeIfPresent(const char* field, std::span<std::byte> target, const char* what) {
  return field == nullptr || Decode(field, target, what);
}

// Each call of StrParseNextL moves on by one field, so the reads must keep this order: key id,
// store id, type, flag, key. An absent field leaves the record's value as it was. After a failure
// the record may hold the fields read so far.
bool ReadKey(StrMsg& answer, DaeKeyInfo& info) {
  if (!DecodeIfPresent(StrParseNextL(answer), info.keyId, "keyId") ||
      !DecodeIfPresent(StrParseNextL(answer), info.storeId, "storeId")) {
    return false;
  }
  info.keyType = NumberOr(StrParseNextL(answer), info.keyType);
  DbgTrace(dbg::kDetail, " keyType = %d", info.keyType);
  info.keyFlag = NumberOr(StrParseNextL(answer), info.keyFlag);
  DbgTrace(dbg::kDetail, " keyFlag = %d", info.keyFlag);
  DbgPlain(dbg::kDetail, "  getKeydataorRanddata->getKeyInfo.keyFlag = %d", info.keyFlag);
  return DecodeIfPresent(StrParseNextL(answer), info.key, "key data");
}

bool ReadAnswer(StrMsg& answer, int code, void* record, int action) {
  DbgTrace(dbg::kDetail, "[%s] got msg no. %d", kTraceName, code);
  const bool random = action == kDaeRandomBytes;
  if (code == MSG_KEYGET_REPLY && !random) {
    return ReadKey(answer, *static_cast<DaeKeyInfo*>(record));
  }
  // Unlike the fields of a key, the random bytes are not optional, hence Decode and not
  // DecodeIfPresent.
  if (code == MSG_KEYRANDBYTES_REPLY && random) {
    return Decode(StrParseNextL(answer), static_cast<DaeRandomBytes*>(record)->bytes, "rand data");
  }
  const bool crossed = code == MSG_KEYGET_REPLY || code == MSG_KEYRANDBYTES_REPLY;
  DbgTrace(dbg::kUnexpected, "[%s] Got %s response from KMS (through session manager)", kTraceName,
           crossed ? "incorrect" : "invalid");
  return false;
}

/// The buffer lives on, and is inherited by relays. An answer in UTF-16 has a converted copy.
void Wipe(std::span<char> buffer, const StrMsg& answer) {
  explicit_bzero(buffer.data(), buffer.size());
  // When the message owns a separate receive buffer, wiping the lent one would leave the key
  // readable in the copy.
  if (answer.Has(StrMsg::kOwnsReceiveBuffer)) {
    explicit_bzero(const_cast<char*>(answer.receiveBuffer), answer.receiveSize);
  }
}

}  // namespace

int DaeGetKeyInfo(int handle, char* buffer, void* record, int action) {
  const TracedCall traced;
  const std::span room(buffer, kDaeMessageBufferSize);
  StrMsg request;
  if (!MakeRequest(request, room, record, action)) return -1;
  if (IpcSendStrMsgL(handle, request) < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] IpcSendData failed, err=%d", __func__, ErhErrno());
    return -1;
  }

  StrMsg answer;
  // Declared after the answer, so it runs before the answer is destroyed and can still reach a
  // converted copy. It covers each return below.
  const Deferred wipe([&] { Wipe(room, answer); });
  const int length = IpcReceiveData(handle, room);
  if (length <= 0) {
    DbgTrace(dbg::kUnexpected, "[%s] Got invalid IPC input, IpcReceiveData() returned %d", __func__,
             length);
    return -1;
  }
  // The length is known to be positive here; a negative one would become huge as a size. If the
  // bytes leave no room for the closing zeros, the code is -1, which ReadAnswer rejects without
  // touching the record.
  const int code = ParseInLentBuffer(answer, room, length);
  return ReadAnswer(answer, code, record, action) ? code : -1;
}

void DaeFillZeroed(DaeInitParams& block, const DaeInitParams& fields) {
  // The fields are then set one by one, since assigning the whole struct could overwrite the
  // zeroed padding. The two arguments must be different objects, or this would erase the values
  // before they are copied.
  std::memset(static_cast<void*>(&block), 0, sizeof block);
  block.algorithm = fields.algorithm;
  block.mode = fields.mode;
  block.direction = fields.direction;
  block.localVector = fields.localVector;
  block.kmsHandle = fields.kmsHandle;
  block.kmsBuffer = fields.kmsBuffer;
  block.reserved = fields.reserved;
  block.getKeyInfo = fields.getKeyInfo;
  block.trace = fields.trace;
}

}  // namespace zr4
