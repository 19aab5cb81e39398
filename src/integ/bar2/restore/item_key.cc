/*
 * Makes the key for an item's encrypted data ready. The record's algorithm and three blocks go to
 * the encryption library, which refreshes its context from them; the CRC of the key check that it
 * then returns must equal the record's. Only then is keyReady set.
 */
#include "integ/bar2/restore/item_key.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "lib/cmn/diag/report.h"
#include "lib/xtra/encoding/crc.h"
#include "lib/zr4df/admission.h"
#include "platform/codecs.h"

namespace zr4 {
namespace {

/// Nothing for a record that does not hold its blocks, which admission lets no record be.
std::optional<DaeMetaData> MetaDataOf(const DaCryptRecord& record) {
  const auto a = BlockOf(record, record.placeA);
  const auto b = BlockOf(record, record.placeB);
  const auto c = BlockOf(record, record.placeC);
  if (!a || !b || !c) return std::nullopt;

  DaeMetaData metadata{.algorithm = static_cast<std::uint8_t>(record.algorithm)};
  std::ranges::copy(*a, metadata.blockA.begin());
  std::ranges::copy(*b, metadata.blockB.begin());
  std::ranges::copy(*c, metadata.blockC.begin());
  return metadata;
}

bool HoldsKey(void* dae_context, std::uint32_t key_crc) {
  DaeMetaData metadata;
  const bool same = DaeRecvEncryptMetaData(dae_context, &metadata) != 0 &&
                    CmnGenerateCRC(metadata.keyCheck) == key_crc;
  // Runs whether or not the key matched, which is why the result is stored first. Unlike memset,
  // explicit_bzero is not optimised away for a buffer that is about to vanish.
  explicit_bzero(metadata.keyCheck.data(), metadata.keyCheck.size());
  return same;
}

}  // namespace

int ZR4_ProcessEncryptMetaData(BarContext* context, const DaCryptRecord& record) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  BarCodecs& codecs = call->sessionOpts.codecs;
  // Cleared before the first check, so that each failure below leaves it false and an earlier
  // item's key is not taken for this one's.
  codecs.keyReady = false;
  if (codecs.daeCtx == nullptr) return call.Finish(bar::kFailed);

  const std::optional<DaeMetaData> metadata = MetaDataOf(record);
  if (!metadata) return call.Finish(bar::kFailed);
  DaeSendEncryptMetaData(codecs.daeCtx, &*metadata);
  const std::span<char> room = SessionBuffer(*call);
  if (room.empty() ||
      DaeRefreshEncryptCtx(codecs.daeCtx, call->smHandle, room.data(), nullptr) == 0) {
    ErhTell(ErhLevel::kCritical, msg::kCannotGetKey);
    return call.Finish(bar::kFailed);
  }
  if (!HoldsKey(codecs.daeCtx, record.keyCrc)) {
    ErhTell(ErhLevel::kCritical, msg::kWrongKey);
    return call.Finish(bar::kFailed);
  }
  codecs.keyReady = true;
  return bar::kOk;
}

}  // namespace zr4
