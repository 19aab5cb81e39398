// The older forms of the listings in queries.h. Each is its twin whose name ends in 2, and also
// gives the number of records.
#pragma once

#include "integ/bar2/query/queries.h"

namespace zr4 {

// Replaces what `objects` held. If the listing fails, `objects` is empty and `count` is 0; the
// same holds for the forms below.
int ZR4_QueryObjects(BarContext* context, int type, const char* filter, int& count,
                     Vector<ZR4_Object>& objects);
int ZR4_QueryObjectsPartName(BarContext* context, int type, const char* filter,
                             const char* part_name, int& count, Vector<ZR4_Object>& objects);
// With `one_per_mount_point`, `count` is the number of records kept, not of rows received.
int ZR4_QueryObjectsOfSessionEx(BarContext* context, const char* session_id, const char* host,
                                const char* app_type, bool one_per_mount_point, int& count,
                                Vector<ZR4_ObjectVersion>& versions);
// Gives the versions in the reverse of the order in which they arrive.
int ZR4_QueryObjectVersionsEx(BarContext* context, const char* object_name, bool one_per_backup_id,
                              int& count, Vector<ZR4_Version>& versions);
// Keeps the order of arrival and drops no duplicates, unlike the form above.
int ZR4_QueryObjectVersionsFast(BarContext* context, const char* object_name, int value, int& count,
                                Vector<ZR4_Version>& versions);
int ZR4_QueryCatalog(BarContext* context, int number, int& count, Vector<ZR4_Item>& items);
int ZR4_QueryPatternSearch(BarContext* context, const char* name, const char* host,
                           const char* directory, int first, int second, int third, int& count,
                           Vector<ZR4_Item>& items);
int ZR4_QueryFileVersions(BarContext* context, const char* text, int& count,
                          Vector<ZR4_ItemVersion>& versions);
/// The twin's second number is 0.
int ZR4_QueryMedia(BarContext* context, int first, int& count, Vector<ZR4_Medium>& media);

// Leaves the work to ZR4_QueryFree, so vectors from these forms and from their twins are released
// in the same way.
template <typename Record>
void ZR4_FreeArray(Vector<Record>& records) {
  ZR4_QueryFree(records);
}

}  // namespace zr4
