// Finding an image in the IDB, over the context's query session.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/query/records.h"

namespace zr4 {

/// kAbsent is the IDB's word. After kFailed the image may well exist.
enum class Search { kFound, kAbsent, kFailed };

// A failure is traced under the name of `caller`, the DB2 call that the search serves.

/// The objects whose names begin with the prefix.
Search FindObjects(BarContext* context, const Text& prefix, Vector<ZR4_Object>& objects,
                   const char* caller);

/// The versions that a host has of an object, one for each backup, the newest first.
Search FindVersions(BarContext* context, const char* host, const ZR4_Object& object,
                    Vector<ZR4_Version>& versions, const char* caller);

}  // namespace zr4
