/*
 * Builds the session for a stream, starts the integration and opens a backup or a restore
 * according to DB2's action. On success the handle goes to DB2 through the output; on failure
 * after the integration has started, the same cleanup that ends a normal stream undoes the work.
 * The options come first, since their variables must be in the environment when the integration
 * starts.
 */
#include "integ/db2/libzr4db2/stream_lifecycle.h"

#include "integ/db2/common_nodb2/named_place.h"
#include "integ/db2/libzr4db2/answers.h"
#include "integ/db2/libzr4db2/backup_stream.h"
#include "integ/db2/libzr4db2/guest.h"
#include "integ/db2/libzr4db2/record_dumps.h"
#include "integ/db2/libzr4db2/restore_stream.h"
#include "integ/db2/libzr4db2/vendor_calls.h"

namespace zr4 {
namespace {

constexpr char kWriteAction = 'W';
constexpr char kReadAction = 'R';

int OpenForAction(VendorSession& session, const Init_input& input, const VendorOpts& options,
                  Init_output& output) {
  if (!FillOutput(output)) return SQLUV_INIT_FAILED;
  PrintVendorOpts(options);
  PrintInput(input);

  const DB2_info& db2 = *input.DB2_session;
  if (session.action == StreamAction::kBackup) return OpenBackup(session, db2, options);
  // An action that is neither write nor read succeeds with just the context open. Its state stays
  // kInitialised, so CloseRestore finds nothing to end.
  if (!View(db2.action).starts_with(kReadAction)) return SQLUV_OK;

  const int answer = OpenRestore(session, db2, options);
  // The number is set whatever the answer, and is 0 if no object was found.
  output.vendor_session->num_objects_in_backup = static_cast<std::int32_t>(session.objects.size());
  return answer;
}

}  // namespace

int OpenStream(const Init_input& input, Init_output& output) {
  const std::optional<VendorOpts> options = ReadVendorOpts(input);
  if (!options) return SQLUV_INIT_FAILED;
  ExportVariables(*options);

  const DB2_info& db2 = *input.DB2_session;
  Owned<VendorSession> session = MakeOwned<VendorSession>();
  if (!session) return SQLUV_INIT_FAILED;
  session->context = StartIntegration(db2.db2instance, As(vendor_call::kInit));
  if (session->context == nullptr) return SQLUV_INIT_FAILED;
  if (View(db2.action).starts_with(kWriteAction)) session->action = StreamAction::kBackup;
  session->node = db2.nodeNum;

  const int answer = Contained(
      SQLUV_INIT_FAILED, [&] { return OpenForAction(*session, input, *options, output); },
      As(vendor_call::kInit));
  if (answer == SQLUV_OK) {
    // From here DB2 holds the only pointer to the session.
    output.pVendorCB = session.release();
  } else {
    DbgTrace(dbg::kUnexpected, "[%s] sqluvint failed with error: %d", vendor_call::kInit, answer);
    // An image that is not found notes no failure by itself, so the stream is marked as failed
    // before it is closed. A code noted earlier stays.
    session->NoteFailure(bar::kFailed);
    cleanup(std::move(session));
  }
  return answer;
}

int cleanup(Owned<VendorSession> session) {
  const TracedCall traced;
  if (session->action == StreamAction::kBackup) {
    CloseBackup(*session);
  } else {
    CloseRestore(*session);
  }
  // Comes after the ends above, which still use the context. Its failure is returned only if
  // nothing failed before.
  session->Succeeded("ZR4_Exit", EndIntegration());
  return session->failure;
}

}  // namespace zr4
