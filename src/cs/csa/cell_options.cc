#include "cs/csa/cell_options.h"

#include "cs/csa/client.h"
#include "cs/csa/requests.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/options/global_options.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {

int HandleGlobals() {
  OwnedText options;
  const int fetched =
      CsaQuery(kOwnCellServer, CsaRequest::kGlobalOptions, {}, CsaList::kGlobalOptions, options);
  if (fetched < 0) return -1;

  DbgTrace(dbg::kCsaMessages, "Global options:");
  StrMsg reader;
  if (StrParseStartL(reader, options.get()) != MSG_GLOBAL_OPTIONS) return CsaBrokenReply();
  for (const char *name, *value; StrParseNNextL(reader, name, value) == 0;) {
    DbgPlain(dbg::kCsaMessages, "name=%s\nvalue=%s\n\n", name, value);
  }
  GlobalDispatch(options.get());
  return 0;
}

void MCsaReInitGlobals() {
  if (CsaIsInitialized() && !*CsaEmbedded()) HandleGlobals();
}

}  // namespace zr4
