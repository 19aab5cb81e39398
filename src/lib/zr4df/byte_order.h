// Between the host's byte order and the medium's, in place. Nothing is checked here: bytes from a
// medium go through admission.h, which calls these.
#pragma once

#include "lib/zr4df/block.h"
#include "lib/zr4df/records.h"

namespace zr4 {

void HostNetBlkHeader(DaBlockHeader& header);
inline constexpr auto& NetHostBlkHeader = HostNetBlkHeader;

/// Header and body. A kind that has no converter is an assertion.
void HostNetRec(DaRecordHeader& record);
void NetHostRec(DaRecordHeader& record);

/// The two halves of NetHostRec, for a reader that looks at the header before it trusts the body.
void NetHostRecHeader(DaRecordHeader& record);
void NetHostRecBody(DaRecordHeader& record);
/// The body as the given kind, which the reader has taken from the header once and checked.
void NetHostRecBody(DaRecordHeader& record, DaRecordKind kind);

/// The body of each kind. A swap is its own inverse, so each pair is one function.
void HostNetStartRec(DaRecordHeader& record);
void HostNetObjAttrRec(DaRecordHeader& record);
void HostNetObjNTAttrRec(DaRecordHeader& record);
void HostNetObjDataRec(DaRecordHeader& record);
void HostNetObjEndRec(DaRecordHeader& record);
void HostNetEndRec(DaRecordHeader& record);
void HostNetObjErrRec(DaRecordHeader& record);
void HostNetObjCryptRec(DaRecordHeader& record);
void HostNetObjSysRec(DaRecordHeader& record);
void HostNetNullRec(DaRecordHeader& record);
inline constexpr auto& NetHostStartRec = HostNetStartRec;
inline constexpr auto& NetHostObjAttrRec = HostNetObjAttrRec;
inline constexpr auto& NetHostObjNTAttrRec = HostNetObjNTAttrRec;
inline constexpr auto& NetHostObjDataRec = HostNetObjDataRec;
inline constexpr auto& NetHostObjEndRec = HostNetObjEndRec;
inline constexpr auto& NetHostEndRec = HostNetEndRec;
inline constexpr auto& NetHostObjErrRec = HostNetObjErrRec;
inline constexpr auto& NetHostObjCryptRec = HostNetObjCryptRec;
inline constexpr auto& NetHostObjSysRec = HostNetObjSysRec;
inline constexpr auto& NetHostNullRec = HostNetNullRec;

}  // namespace zr4
