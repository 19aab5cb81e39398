/*
 * Asks the IDB for objects by name prefix and for the versions of one object. Conclude reduces
 * each query's result code and count to a Search value and traces the failures. Neither function
 * starts or ends queries on the context, which is left to the caller.
 */
#include "integ/db2/libzr4db2/image_search.h"

#include "integ/bar2/context/results.h"
#include "integ/bar2/query/counted_queries.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/object_name.h"

namespace zr4 {
namespace {

// The result is judged before the count: a query that failed with a count of 0 gives kFailed, not
// kAbsent. FindImage relies on this before it tells DB2 that an image does not exist.
Search Conclude(const char* query, int result, int count, const char* caller) {
  if (result == bar::kOk) return count > 0 ? Search::kFound : Search::kAbsent;
  DbgTrace(dbg::kUnexpected, "[%s] %s failed with the result = %d", caller, query, result);
  return Search::kFailed;
}

}  // namespace

Search FindObjects(BarContext* context, const Text& prefix, Vector<ZR4_Object>& objects,
                   const char* caller) {
  int count = 0;
  const int result =
      ZR4_QueryObjectsPartName(context, OT_ZR4BAR, kDb2Integration, prefix.c_str(), count, objects);
  return Conclude("ZR4_QueryObjectsPartName", result, count, caller);
}

Search FindVersions(BarContext* context, const char* host, const ZR4_Object& object,
                    Vector<ZR4_Version>& versions, const char* caller) {
  ObjectNameText name;
  const char* mount_point = object.mountPoint.c_str();
  // No query has run yet, so a name that cannot be built says nothing about the IDB and must not
  // become kAbsent.
  if (StrToObjectName(OT_ZR4BAR, host, mount_point, kDb2Integration, name.buffer()) < 0) {
    return Search::kFailed;
  }

  int count = 0;
  const int result = ZR4_QueryObjectVersionsEx(context, name.c_str(), true, count, versions);
  const Search search = Conclude("ZR4_QueryObjectVersionsEx", result, count, caller);
  if (search == Search::kAbsent) {
    DbgTrace(dbg::kUnexpected, "[%s] No versions found for object %s", caller, name);
  }
  return search;
}

}  // namespace zr4
