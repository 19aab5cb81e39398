// The five calls that DB2 makes. Their arguments are checked here, and no exception gets past.

#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/trace_levels.h"
#include "integ/db2/libzr4db2/answers.h"
#include "integ/db2/libzr4db2/backup_stream.h"
#include "integ/db2/libzr4db2/guest.h"
#include "integ/db2/libzr4db2/image_deletion.h"
#include "integ/db2/libzr4db2/record_dumps.h"
#include "integ/db2/libzr4db2/restore_stream.h"
#include "integ/db2/libzr4db2/stream_lifecycle.h"
#include "lib/cmn/process/runtime.h"
#include "platform/db2.h"

namespace zr4 {
namespace {

/// The handle of the process's open stream; null between streams. A handle that DB2 hands back
/// after its stream has ended points at freed memory, and is never read.
VendorSession* open_stream = nullptr;

/// The open stream, when the handle is its own; else null.
VendorSession* OpenStreamOf(void* control_block, Where where = {}) {
  if (control_block == nullptr) return nullptr;
  if (control_block == open_stream) return open_stream;
  DbgTrace(dbg::kUnexpected, "[%s] The handle %p is not that of the open stream", where.function,
           control_block);
  return nullptr;
}

bool NamesSession(const Init_input* input, Where where = {}) {
  const bool named = input != nullptr && input->DB2_session != nullptr;
  return DbgRequire(dbg::kUnexpected, named, "DB2 passes its session", where);
}

bool Moved(int answer) { return answer != SQLUV_IO_ERROR && answer != kUnnamedFailure; }

/// Has one buffer written or read, unless the stream has failed before. Traces go under the name of
/// the caller, the entry point.
int Transfer(void* control_block, Data* data, int (*move)(VendorSession&, Data&),
             Where where = {}) {
  VendorSession* session = OpenStreamOf(control_block, where);
  if (session == nullptr || session->failure != bar::kOk) return SQLUV_IO_ERROR;

  const bool given = data != nullptr && data->buff_size >= 0;
  if (!DbgRequire(dbg::kUnexpected, given, "DB2 passes data", where)) {
    session->NoteFailure(bar::kBadArgument);
    return SQLUV_IO_ERROR;
  }
  const int answer = Contained(
      SQLUV_IO_ERROR, [&] { return move(*session, *data); }, where);
  if (!Moved(answer)) session->NoteFailure(bar::kFailed);
  PrintData(*data);
  return answer;
}

}  // namespace

extern "C" int sqluvint(Init_input* input, Init_output* output, Return_code* result) {
  BehaveAsGuest();
  if (CmnInitDLL(kBarProgram) < 0 || !NamesSession(input) || output == nullptr) {
    return Answer(result, SQLUV_INIT_FAILED);
  }
  const int answer = Contained(SQLUV_INIT_FAILED, [&] { return OpenStream(*input, *output); });
  if (answer == SQLUV_OK) open_stream = static_cast<VendorSession*>(output->pVendorCB);
  return Answer(result, answer);
}

extern "C" int sqluvput(void* control_block, Data* data, Return_code* /*result*/) {
  const TracedCall traced;
  return Transfer(control_block, data, WriteBuffer);
}

extern "C" int sqluvget(void* control_block, Data* data, Return_code* result) {
  const TracedCall traced;
  const int answer = Transfer(control_block, data, ReadBuffer);
  return answer == kUnnamedFailure ? answer : Answer(result, answer);
}

extern "C" int sqluvend(std::int32_t action, void* control_block, Init_output* /*output*/,
                        Return_code* result) {
  DbgTrace(dbg::kIntegration, "[%s] action: %d", __func__, action);
  const bool commit = action == SQLUV_COMMIT;
  Owned<VendorSession> session(OpenStreamOf(control_block));
  if (!session) return Answer(result, commit ? SQLUV_IO_ERROR : SQLUV_OK);
  open_stream = nullptr;

  const bool backup = session->action == StreamAction::kBackup;
  if (backup && !commit) session->NoteFailure(kObjectFailed);
  const int failure = Contained(bar::kSystemFailure, [&] { return cleanup(std::move(session)); });

  // To DB2, a commit that succeeds means that the image can be restored.
  return Answer(result, backup && commit && failure != bar::kOk ? SQLUV_IO_ERROR : SQLUV_OK);
}

extern "C" int sqluvdel(Init_input* input, Init_output* /*output*/, Return_code* result) {
  BehaveAsGuest();
  BarContext* context =
      NamesSession(input) ? StartIntegration(input->DB2_session->db2instance) : nullptr;
  if (context == nullptr) {
    Answer(result, SQLUV_INIT_FAILED);
    return kUnnamedFailure;
  }

  PrintInput(*input);
  const int answer =
      Contained(kUnnamedFailure, [&] { return DeleteImage(context, *input->DB2_session); });
  EndIntegration();
  return answer;
}

}  // namespace zr4
