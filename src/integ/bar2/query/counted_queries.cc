/*
 * Wraps each listing that fills a vector so that it also gives the number of records. Each
 * function runs its twin as the first argument of Counted, which then reads the size of the same
 * vector and passes the outcome through unchanged.
 */
#include "integ/bar2/query/counted_queries.h"

namespace zr4 {
namespace {

/// Passes on the outcome of the listing that has just filled the records.
template <typename Record>
int Counted(int outcome, const Vector<Record>& records, int& count) {
  // The size is read here and not handed in as an argument: the order in which arguments are
  // evaluated is not fixed, but this body runs after the listing is done. A failed listing empties
  // its vector, so the count is then 0.
  count = static_cast<int>(records.size());
  return outcome;
}

}  // namespace

// The twin is given the address of a reference, which is not null. Its other mode, which leaves
// the query open for the caller to fetch rows, therefore cannot occur through these forms.
int ZR4_QueryObjects(BarContext* context, int type, const char* filter, int& count,
                     Vector<ZR4_Object>& objects) {
  return Counted(ZR4_QueryObjects2(context, type, filter, &objects), objects, count);
}

int ZR4_QueryObjectsPartName(BarContext* context, int type, const char* filter,
                             const char* part_name, int& count, Vector<ZR4_Object>& objects) {
  return Counted(ZR4_QueryObjectsPartName2(context, type, filter, part_name, &objects), objects,
                 count);
}

int ZR4_QueryObjectsOfSessionEx(BarContext* context, const char* session_id, const char* host,
                                const char* app_type, bool one_per_mount_point, int& count,
                                Vector<ZR4_ObjectVersion>& versions) {
  // Counts what is left after the reduction: five rows on two mount points give 2 if
  // `one_per_mount_point` is set.
  return Counted(ZR4_QueryObjectsOfSessionEx2(context, session_id, host, app_type,
                                              one_per_mount_point, &versions),
                 versions, count);
}

int ZR4_QueryObjectVersionsEx(BarContext* context, const char* object_name, bool one_per_backup_id,
                              int& count, Vector<ZR4_Version>& versions) {
  return Counted(ZR4_QueryObjectVersionsEx2(context, object_name, one_per_backup_id, &versions),
                 versions, count);
}

int ZR4_QueryObjectVersionsFast(BarContext* context, const char* object_name, int value, int& count,
                                Vector<ZR4_Version>& versions) {
  return Counted(ZR4_QueryObjectVersionsFast2(context, object_name, value, &versions), versions,
                 count);
}

int ZR4_QueryCatalog(BarContext* context, int number, int& count, Vector<ZR4_Item>& items) {
  return Counted(ZR4_QueryCatalog2(context, number, &items), items, count);
}

int ZR4_QueryPatternSearch(BarContext* context, const char* name, const char* host,
                           const char* directory, int first, int second, int third, int& count,
                           Vector<ZR4_Item>& items) {
  return Counted(
      ZR4_QueryPatternSearch2(context, name, host, directory, first, second, third, &items), items,
      count);
}

int ZR4_QueryFileVersions(BarContext* context, const char* text, int& count,
                          Vector<ZR4_ItemVersion>& versions) {
  return Counted(ZR4_QueryFileVersions2(context, text, &versions), versions, count);
}

int ZR4_QueryMedia(BarContext* context, int first, int& count, Vector<ZR4_Medium>& media) {
  return Counted(ZR4_QueryMedia2(context, first, 0, &media), media, count);
}

}  // namespace zr4
