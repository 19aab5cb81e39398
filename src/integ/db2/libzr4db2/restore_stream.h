// A stream from the suite to DB2.
#pragma once

#include "integ/db2/libzr4db2/vendor_options.h"
#include "integ/db2/libzr4db2/vendor_session.h"

namespace zr4 {

/// Opens the session and finds the image's objects, in the order of DB2's object numbers.
/// SQLUV_OK, SQLUV_OBJ_NOT_FOUND, or SQLUV_INIT_FAILED, which a search that fails gives too.
int OpenRestore(VendorSession& session, const DB2_info& db2, const VendorOpts& options);

/// Fills the buffer from the object that the stream's first read has named. SQLUV_MORE_DATA, one of
/// the two ends of media, SQLUV_IO_ERROR, or kUnnamedFailure when the object has no version.
int ReadBuffer(VendorSession& session, Data& data);

/// Opens the newest of the session's versions of that object, and its item. 0, or -1 with
/// SQLUV_INIT_FAILED in `result`.
int DB2StartObjRestore(Return_code* result, VendorSession& session, int index);

void CloseRestore(VendorSession& session);

/// The order of an image's objects: negative, 0 or positive.
int compare(const ZR4_Object& first, const ZR4_Object& second);

}  // namespace zr4
