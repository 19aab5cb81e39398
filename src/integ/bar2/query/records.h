// What the IDB knows, as the queries hand it out. Each record owns all that it holds.
//
// A value whose meaning is the IDB's own affair is named by its place in the row.
#pragma once

#include <cstdint>

#include "integ/bar2/query/item.h"
#include "integ/barutil/xtra/query_engine.h"
#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/object_name.h"

namespace zr4 {

using SessionIdText = FixedText<16>;

struct ZR4_Object {
  int type = 0;
  LabelText description;  ///< The label of its name.
  HostName host;
  FixedText<1025> mountPoint;
};

/// One backup of an object, or a copy of one.
struct ZR4_Version {
  int id = 0;               ///< The object-version id.
  SessionIdText backupId;   ///< The session that made the backup, which its copies share.
  SessionIdText sessionId;  ///< The session that wrote this version. Only some rows have it.
  std::int32_t orderKey = 0;
  std::int32_t rank = 0;  ///< Of versions that stand for the same backup, the lowest is taken.

  Text options;  ///< As the backup gave them; the next two are read from them.
  Vector<Text> trees;
  Text externalOptions;

  std::int32_t field3 = 0, field4 = 0;
  std::int64_t fields5And6 = 0;
  std::int32_t field8 = 0, field9 = 0, field10 = 0, field11 = 0;
  std::int32_t field14 = 0, field15 = 0, field16 = 0, field19 = 0;
  FixedText<32> field22;
  std::int32_t field23 = 0, field24 = 0;
};

struct ZR4_ObjectVersion {
  ZR4_Object object;
  ZR4_Version version;
};

struct ZR4_ItemVersion {
  ZR4_Item item;
  ZR4_Version version;
};

struct ZR4_FileName {
  PathText name;
  std::int32_t field1 = 0, field2 = 0, field3 = 0;
};

struct ZR4_Medium {
  FixedText<32> id;
  FixedText<80> label;
  FixedText<116> userLabel;
  std::int32_t field18 = 0;
};

/// Each makes the record anew from a row, in which a missing field counts as empty. 0, or -1 for
/// an object name that does not read.
int ZR4_ObjectUnpack(ZR4_Object& object, QueryRow row);
int ZR4_VersionUnpack(ZR4_Version& version, QueryRow row);
int ZR4_ObjectVersionUnpack(ZR4_ObjectVersion& record, QueryRow row);
int ZR4_ItemUnpack(ZR4_Item& item, QueryRow row);
int ZR4_ItemVersionUnpack(ZR4_ItemVersion& record, QueryRow row);
int ZR4_FileNameUnpack(ZR4_FileName& file, QueryRow row);
int ZR4_MediumUnpack(ZR4_Medium& medium, QueryRow row);

/// Release now what the record would release at its end.
void ZR4_VersionFree(ZR4_Version& version);
inline void ZR4_ObjectVersionFree(ZR4_ObjectVersion& record) { ZR4_VersionFree(record.version); }
inline void ZR4_ItemVersionFree(ZR4_ItemVersion& record) { ZR4_VersionFree(record.version); }
inline void ZR4_ItemFree(ZR4_Item& /*item*/) {}

/// By the ordering key: negative when `first` sorts before `second`, 0, or positive.
int cmp_version_asc(const ZR4_Version& first, const ZR4_Version& second);
int cmp_version_desc(const ZR4_Version& first, const ZR4_Version& second);

}  // namespace zr4
