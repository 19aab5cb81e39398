#include "lib/zr4df/byte_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "lib/cmn/diag/report.h"

namespace zr4 {
namespace {

std::uint32_t Reversed(std::uint32_t number) { return __builtin_bswap32(number); }
std::uint16_t Reversed(std::uint16_t number) { return __builtin_bswap16(number); }

/// Swaps a run of `count` numbers of one width. Every block and record passes here, so each number
/// is swapped whole rather than byte by byte; the fields need not be aligned.
template <typename Number>
void Swap(void* start, std::size_t offset, std::size_t count) {
  if constexpr (std::endian::native == std::endian::big) return;
  std::byte* number = static_cast<std::byte*>(start) + offset;
  for (; count > 0; --count, number += sizeof(Number)) {
    Number value;
    std::memcpy(&value, number, sizeof(Number));
    value = Reversed(value);
    std::memcpy(number, &value, sizeof(Number));
  }
}
constexpr auto& SwapWords = Swap<std::uint32_t>;
constexpr auto& SwapHalves = Swap<std::uint16_t>;

using Converter = void (*)(DaRecordHeader& record);

struct KindConverters {
  DaRecordKind kind;
  Converter hostNet;
  Converter netHost;
};

/// The commonest kinds come first.
constexpr KindConverters cvtTypeTbl[] = {
    {DA_REC_OBJ_DATA, HostNetObjDataRec, NetHostObjDataRec},
    {DA_REC_OBJ_ATTR, HostNetObjAttrRec, NetHostObjAttrRec},
    {DA_REC_OBJ_NOCAT, HostNetObjAttrRec, NetHostObjAttrRec},
    {DA_REC_OBJ_NT_ATTR, HostNetObjNTAttrRec, NetHostObjNTAttrRec},
    {DA_REC_OBJ_NT_NOCAT, HostNetObjNTAttrRec, NetHostObjNTAttrRec},
    {DA_REC_OBJ_OTHER_DATA, HostNetObjDataRec, NetHostObjDataRec},
    {DA_REC_OBJ_END, HostNetObjEndRec, NetHostObjEndRec},
    {DA_REC_OBJ_SYS, HostNetObjSysRec, NetHostObjSysRec},
    {DA_REC_OBJ_ERR, HostNetObjErrRec, NetHostObjErrRec},
    {DA_REC_START, HostNetStartRec, NetHostStartRec},
    {DA_REC_END, HostNetEndRec, NetHostEndRec},
    {DA_REC_NULL, HostNetNullRec, NetHostNullRec},
    {DA_REC_OBJ_CRYPT, HostNetObjCryptRec, NetHostObjCryptRec},
};

const KindConverters& ConvertersOf(DaRecordKind kind, const char* function) {
  const auto* row = std::ranges::find(cvtTypeTbl, kind, &KindConverters::kind);
  ErhAssertM(function, row != std::end(cvtTypeTbl));
  return *row;
}

void SwapHeader(DaRecordHeader& record) { SwapWords(&record, offsetof(DaRecordHeader, magic), 6); }

}  // namespace

void HostNetBlkHeader(DaBlockHeader& header) {
  SwapWords(&header, offsetof(DaBlockHeader, magic), 11);
}

void HostNetRec(DaRecordHeader& record) {
  ConvertersOf(record.kind, "HostNetRec").hostNet(record);
  SwapHeader(record);
}

void NetHostRec(DaRecordHeader& record) {
  NetHostRecHeader(record);
  NetHostRecBody(record);
}

void NetHostRecHeader(DaRecordHeader& record) { SwapHeader(record); }

void NetHostRecBody(DaRecordHeader& record) { NetHostRecBody(record, record.kind); }

void NetHostRecBody(DaRecordHeader& record, DaRecordKind kind) {
  ConvertersOf(kind, "NetHostRec").netHost(record);
}

void HostNetStartRec(DaRecordHeader& record) {
  SwapWords(&record, offsetof(DaStartRecord, daID), 9);
  SwapHalves(&record, offsetof(DaStartRecord, objectName), 8);
}

void HostNetObjAttrRec(DaRecordHeader& record) {
  SwapWords(&record, offsetof(DaAttrRecord, itemId), 3);
  SwapHalves(&record, offsetof(DaAttrRecord, ownerLow), 3);
  SwapWords(&record, offsetof(DaAttrRecord, timeA), 6);
  SwapHalves(&record, offsetof(DaAttrRecord, name), 2);
  SwapWords(&record, offsetof(DaAttrRecord, reservedWord), 1);
  SwapHalves(&record, offsetof(DaAttrRecord, ownerHigh), 2);
  SwapWords(&record, offsetof(DaAttrRecord, sizeHigh), 2);
}

void HostNetObjNTAttrRec(DaRecordHeader& record) {
  SwapWords(&record, offsetof(DaNtAttrRecord, itemId), 16);
  SwapHalves(&record, offsetof(DaNtAttrRecord, unreadBeforeName), 6);
}

void HostNetObjDataRec(DaRecordHeader& record) {
  SwapWords(&record, offsetof(DaDataRecord, itemId), 3);
  SwapHalves(&record, offsetof(DaDataRecord, dataLengthLow), 2);
  SwapWords(&record, offsetof(DaDataRecord, compression), 2);
  SwapHalves(&record, offsetof(DaDataRecord, dataLengthHigh), 2);
}

void HostNetObjEndRec(DaRecordHeader& record) {
  SwapWords(&record, offsetof(DaItemEndRecord, itemId), 2);
}

void HostNetEndRec(DaRecordHeader& record) { SwapWords(&record, offsetof(DaEndRecord, daID), 5); }

void HostNetObjErrRec(DaRecordHeader& record) {
  SwapWords(&record, offsetof(DaItemErrorRecord, itemId), 2);
  SwapHalves(&record, offsetof(DaItemErrorRecord, name), 2);
}

void HostNetObjCryptRec(DaRecordHeader& record) {
  SwapHalves(&record, offsetof(DaCryptRecord, algorithm), 2);
  SwapWords(&record, offsetof(DaCryptRecord, placeA), 7);
}

void HostNetObjSysRec(DaRecordHeader& /*record*/) {}

void HostNetNullRec(DaRecordHeader& /*record*/) {}

}  // namespace zr4
