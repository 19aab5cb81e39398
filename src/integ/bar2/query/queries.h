// One function for each kind of query, between ZR4_StartQueries and ZR4_EndQueries:
//
//   Vector<ZR4_Version> versions;
//   if (ZR4_QueryObjectVersionsEx2(context, name, true, &versions) < 0) ...
//
// Each gives 0, also when it finds nothing, or a negative code after a report. A listing replaces
// what the array held, and leaves it empty after a failure. Given no array it leaves the query
// open, for the caller to read with ZR4_QueryFetch and to close.
#pragma once

#include "integ/bar2/query/query_session.h"
#include "integ/bar2/query/records.h"

namespace zr4 {

/// The objects of a type whose description is `filter`; all of them for an empty one.
int ZR4_QueryObjects2(BarContext* context, int type, const char* filter,
                      Vector<ZR4_Object>* objects);
/// The same among those whose name holds the part.
int ZR4_QueryObjectsPartName2(BarContext* context, int type, const char* filter,
                              const char* part_name, Vector<ZR4_Object>* objects);
bool ZR4_QueryObjectsFilter(QueryRecord object, const QueryInfo& info);

/// What a session, given by its id in the stored form, has written for a host.
int ZR4_QueryObjectsOfSessionEx2(BarContext* context, const char* session_id, const char* host,
                                 const char* app_type, bool one_per_mount_point,
                                 Vector<ZR4_ObjectVersion>* versions);

/// In the reverse of the IDB's order, which puts the newest first.
int ZR4_QueryObjectVersionsEx2(BarContext* context, const char* object_name, bool one_per_backup_id,
                               Vector<ZR4_Version>* versions);
/// In the IDB's order.
int ZR4_QueryObjectVersionsFast2(BarContext* context, const char* object_name, int value,
                                 Vector<ZR4_Version>* versions);
int ZR4_QueryFbVersions(BarContext* context, const char* text, int first, int second,
                        Vector<ZR4_ObjectVersion>* versions);

/// The version comes with its backup id but no session id. An unknown id is a failure.
int ZR4_QueryGetObjectVersion(BarContext* context, int version_id, ZR4_ObjectVersion& record);

int ZR4_QueryCatalog2(BarContext* context, int number, Vector<ZR4_Item>* items);
int ZR4_QueryFbDir(BarContext* context, const char* text, int number, Vector<ZR4_Item>* items);
/// The items of a name in a directory of a host, each with the id of its version.
int ZR4_QueryPatternSearch2(BarContext* context, const char* name, const char* host,
                            const char* directory, int first, int second, int third,
                            Vector<ZR4_Item>* items);
int ZR4_QueryFileVersions2(BarContext* context, const char* text,
                           Vector<ZR4_ItemVersion>* versions);
int ZR4_QueryFileNames(BarContext* context, const char* first, const char* second, int number,
                       Vector<ZR4_FileName>* names);

int ZR4_QueryMedia2(BarContext* context, int first, int second, Vector<ZR4_Medium>* media);

/// With this type and the value 0, the suite may expire the version.
inline constexpr int kProtectionNone = 0;
int ZR4_ChangeOVProtection(BarContext* context, int version_id, int type, int value);

/// Releases now what the array would release at its end.
template <typename Record>
void ZR4_QueryFree(Vector<Record>& records) {
  records = Vector<Record>();
}

}  // namespace zr4
