/*
 * Writes the records that DB2 passes in to the trace, one line for each field. The overloads of
 * Show choose the format by the field's type and put "NULL" for a missing pointer. The two long
 * dumps first ask whether the level is wanted, while PrintData has only one line to give.
 */
#include "integ/db2/libzr4db2/record_dumps.h"

#include <algorithm>
#include <span>

#include "integ/bar2/trace_levels.h"
#include "lib/cmn/os/environment.h"

namespace zr4 {
namespace {

constexpr int kLevel = dbg::kIntegration;

void Show(const char* name, const char* text) {
  DbgPlain(kLevel, "\t%s: %s", name, text != nullptr ? text : "NULL");
}

// Narrower integers widen to 64 bits here, so one "%ld" serves them all.
void Show(const char* name, std::int64_t number) { DbgPlain(kLevel, "\t%s: %ld", name, number); }

void Show(const char* name, const DB2_object_list* list) {
  if (list == nullptr || list->entries == nullptr) return Show(name, "NULL");
  // A negative count is taken as 0, since it would become a huge size once converted for the span.
  for (const DB2_object_entry& entry : std::span(list->entries, std::max(list->count, 0))) {
    if (entry.text == nullptr) {
      Show(name, "NULL");
    } else {
      // The length counts the closing NUL: the text is read no further than that.
      const int shown = entry.length > 0 ? entry.length - 1 : 0;
      // With a length of 6 at most 5 characters are shown, and with a length of 0 none. The
      // precision also bounds the read when no NUL is there.
      DbgPlain(kLevel, "\t%s: %.*s", name, shown, entry.text);
    }
  }
}

}  // namespace

void PrintVendorOpts(const VendorOpts& options) {
  if (!DbgWants(kLevel)) return;
  DbgTrace(kLevel, "[%s] Vendor options contains following information:", __func__);
  for (const Text& variable : options.variables) {
    // A variable may hold a secret, so it reaches the trace only in the form that EnvForTrace
    // gives it.
    Show("variable", EnvForTrace(variable.c_str()).c_str());
  }
  Show("barlist", options.barList.c_str());
  Show("mode", options.mode);
  Show("backup type", options.backupType);
  Show("data tree", options.dataTree.c_str());
}

void PrintInput(const Init_input& input) {
  if (!DbgWants(kLevel)) return;
  const DB2_info& db2 = *input.DB2_session;
  DbgTrace(kLevel, "[%s] DB2 passed:", __func__);
  Show("DB2_id", db2.DB2_id);
  Show("version", db2.version);
  Show("release", db2.release);
  Show("level", db2.level);
  Show("action", db2.action);
  Show("filename", db2.filename);
  Show("server_id", db2.server_id);
  Show("db2instance", db2.db2instance);
  Show("type", db2.type);
  Show("dbname", db2.dbname);
  Show("alias", db2.alias);
  Show("timestamp", db2.timestamp);
  Show("sequence", db2.sequence);
  Show("max_bytes_per_txn", db2.max_bytes_per_txn);
  Show("nodename", db2.nodename);
  Show("nodenumber", db2.nodeNum);
  // Only the presence of the password is traced. Keep its value out of any line added here.
  Show("password", db2.password != nullptr ? "is set" : "is not set");
  Show("owner", db2.owner);
  Show("mcNameP", db2.mcNameP);
  Show("obj_list", db2.obj_list);
  Show("size_HI_order", input.size_HI_order);
  Show("size_LOW_order", input.size_LOW_order);
  Show("prompt_lng", input.prompt_lng);
  Show("num_sessions", input.num_sessions);
}

void PrintData(const Data& data) {
  DbgTrace(kLevel, "[%s] obj_num: %d, buff_size: %d, actual_buff_size: %d, dataptr: %p", __func__,
           data.obj_num, data.buff_size, data.actual_buff_size, data.dataptr);
}

}  // namespace zr4
