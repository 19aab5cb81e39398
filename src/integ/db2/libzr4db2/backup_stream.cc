#include "integ/db2/libzr4db2/backup_stream.h"

#include "integ/bar2/backup/backup_item.h"
#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/backup/write_data.h"
#include "integ/bar2/context/naming.h"
#include "integ/db2/common_nodb2/named_place.h"
#include "integ/db2/libzr4db2/agent_handshake.h"
#include "integ/db2/libzr4db2/guest.h"
#include "integ/db2/libzr4db2/image_names.h"
#include "integ/db2/libzr4db2/vendor_calls.h"
#include "lib/cmn/os/environment.h"

namespace zr4 {
namespace {

int StartObject(VendorSession& session, const DB2_info& db2, const VendorOpts& options) {
  if (!DbgRequire(dbg::kUnexpected, db2.type != nullptr, "DB2 names the type of the image",
                  As(vendor_call::kInit))) {
    return bar::kBadArgument;
  }
  const Text name = ImageName(db2);
  const Text external = Formatted("DBtree=%s", options.dataTree);
  const BarObjectOptions object = {.external = external.c_str(),
                                   .deviceFilter = GetEnv("ZR4DEVICEFILTER")};

  const AgentTurn turn(AgentTurn::kStartObject, session.node, As(vendor_call::kInit));
  return ZR4_StartObjectBackupEx(session.context, static_cast<int>(TypeOfImage(db2)),
                                 ZR4_Objectname(name.c_str(), nullptr), {}, &object);
}

/// Hands the end call the stream's first failure as its completion code. A later call that
/// succeeds does not make the bytes that went missing come back, and the session manager must not
/// take the image for whole.
void EndWithFirstFailure(VendorSession& session, const char* name, int (*end)(BarContext*, int)) {
  const auto call = [&] { return end(session.context, session.failure); };
  session.Succeeded(name, Contained(bar::kSystemFailure, call, As(vendor_call::kCleanup)));
}

}  // namespace

int OpenBackup(VendorSession& session, const DB2_info& db2, const VendorOpts& options) {
  const int started = ZR4_StartBackup(session.context, options.barList.c_str());
  if (!session.Succeeded("ZR4_StartBackup", started)) return SQLUV_INIT_FAILED;
  session.state = StreamState::kSessionOpen;

  if (!session.Succeeded("ZR4_StartObjectBackup", StartObject(session, db2, options))) {
    return SQLUV_INIT_FAILED;
  }
  session.state = StreamState::kObjectOpen;

  ZR4_Item item = {.name = kImageItemName};
  if (!session.Succeeded("ZR4_StartItemBackup", ZR4_StartItemBackup(session.context, &item))) {
    return SQLUV_INIT_FAILED;
  }
  session.state = StreamState::kItemOpen;
  return SQLUV_OK;
}

int WriteBuffer(VendorSession& session, Data& data) {
  const int taken = ZR4_WriteItemData(session.context, BufferOf(data));
  if (taken < data.buff_size) {
    DbgTrace(dbg::kUnexpected, "[%s] ZR4_WriteItemData of %d bytes returned %d", vendor_call::kPut,
             data.buff_size, taken);
    session.NoteFailure(taken < 0 ? taken : bar::kFailed);
    return SQLUV_IO_ERROR;
  }
  data.actual_buff_size = data.buff_size;
  return SQLUV_OK;
}

void CloseBackup(VendorSession& session) {
  if (session.state >= StreamState::kItemOpen) {
    EndWithFirstFailure(session, "ZR4_EndItemBackup", ZR4_EndItemBackup);
  }
  if (session.state >= StreamState::kObjectOpen) {
    const AgentTurn turn(AgentTurn::kEndObject, session.node, As(vendor_call::kCleanup));
    EndWithFirstFailure(session, "ZR4_EndObjectBackup", ZR4_EndObjectBackup);
  }
  if (session.state >= StreamState::kSessionOpen) {
    EndWithFirstFailure(session, "ZR4_EndBackup", ZR4_EndBackup);
  }
}

}  // namespace zr4
