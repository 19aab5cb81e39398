#include "integ/db2/libzr4db2/image_deletion.h"

#include "integ/bar2/query/queries.h"
#include "integ/bar2/trace_levels.h"
#include "integ/db2/common_nodb2/named_place.h"
#include "integ/db2/libzr4db2/image_names.h"
#include "integ/db2/libzr4db2/image_search.h"
#include "integ/db2/libzr4db2/vendor_calls.h"
#include "lib/cmn/base/scoped.h"

namespace zr4 {
namespace {

bool FindImage(BarContext* context, const DB2_info& db2, Vector<ZR4_Object>& objects) {
  for (const auto prefix_of : {OldImagePrefix, ImagePrefix}) {
    const Text prefix = prefix_of(db2.db2instance, db2);
    if (FindObjects(context, prefix, objects, vendor_call::kDelete) == Search::kFound) {
      return true;
    }
    DbgTrace(dbg::kIntegration, "[%s] No objects found for part name %s", vendor_call::kDelete,
             prefix);
  }
  return false;
}

}  // namespace

int DeleteImage(BarContext* context, const DB2_info& db2) {
  const TracedCall traced(dbg::kCalls, As(vendor_call::kDelete));
  ZR4_StartQueries(context);
  const Deferred end_queries([context] { ZR4_EndQueries(context); });

  Vector<ZR4_Object> objects;
  if (!FindImage(context, db2, objects)) return -1;

  int result = 0;
  for (const ZR4_Object& object : objects) {
    Vector<ZR4_Version> versions;
    const Search search =
        FindVersions(context, object.host.c_str(), object, versions, vendor_call::kDelete);
    if (search != Search::kFound) return -1;
    if (ZR4_ChangeOVProtection(context, versions.front().id, kProtectionNone, 0) < 0) {
      DbgTrace(dbg::kUnexpected, "[%s] %s is still protected", vendor_call::kDelete,
               object.mountPoint);
      result = -1;
    }
  }
  return result;
}

}  // namespace zr4
