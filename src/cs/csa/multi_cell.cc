#include "cs/csa/multi_cell.h"

#include <array>

#include "cs/csa/binding.h"
#include "cs/csa/client.h"
#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/line_file.h"
#include "cs/csa/request_codes.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/whole_file.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {
namespace {

constexpr std::size_t kServerRowFields = 7;
constexpr std::size_t kMomField = 2;
constexpr std::size_t kCdromRowFields = 4;

/// A list message that we build ourselves.
class ListBuilder {
 public:
  explicit ListBuilder(CsaList code) : complete_(StrMsgMakeL(list_, code) == 0) {}

  void AddRow(MsgFields fields) { complete_ = complete_ && StrMsgNAppendVAL(list_, fields) == 0; }

  int HandOver(OwnedText& rows, Where where = {}) {
    if (!complete_) return ErhFail(err::kNoMemory, 0, ErhLevel::kCritical, where);
    rows = StrMsgDetachBufL(list_);
    return 0;
  }

 private:
  StrMsg list_;
  bool complete_;
};

const HostName& OwnHost() { return CsaServer(kOwnCellServer).host; }

LineFile MemberFile() { return {kOwnCellServer, single_file::kMemberCells}; }

bool HasAnotherMom(int member) {
  OwnedText file;
  if (MCsaGetSingleFile(member, single_file::kMomServer, file, CsaGetMode::kRead) < 0) {
    ErhClearErrorM();
  }
  const OwnedText mom = StrCutSpaces(file.get());
  return mom && StrICmpA(mom.get(), OwnHost().c_str()) != 0;
}

/// Marks in the name of the export, whose first step this is.
int CheckMayLeave(std::string_view host, Where exporter = {}) {
  OwnedText servers;
  if (MCsaGetServers(servers) < 0) return -1;
  StrMsg reader;
  if (StrParseStartL(reader, servers.get()) != static_cast<int>(CsaList::kCellServers)) {
    return ErhFail(err::kWrongMessage, 0, ErhLevel::kMajor, exporter);
  }
  for (std::array<const char*, kServerRowFields> row; StrParseMessageL(reader, row) == 0;) {
    if (host == row[kMomField] || OwnHost() == host) {
      return ErhFail(err::kNotPermitted, 0, ErhLevel::kMajor, exporter);
    }
  }
  return 0;
}

void BindMember(const Text& host, ListBuilder& failures) {
  if (const int member = MCsaBindServerEx(host.c_str()); member >= 0) {
    CsaServerEntry& entry = CsaServer(member);
    entry.status =
        entry.rights == kEveryRight ? CsaServerStatus::kAllRights : CsaServerStatus::kSomeRights;
    return;
  }
  const CsaServerStatus status = ErhErrno() == err::kNoCellServerThere
                                     ? CsaServerStatus::kNoCellServer
                                     : CsaServerStatus::kUnreachable;
  ErhClearErrorM();
  failures.AddRow({host, status, "-", -1, "-", "-", 0});
}

/// A cell that others name as their MoM is shown as its own.
void MarkMoms(std::span<CsaServerEntry> servers) {
  for (const CsaServerEntry& member : servers) {
    if (!member.connected || member.momServer.empty()) continue;
    for (CsaServerEntry& mom : servers) {
      if (mom.connected && mom.host == member.momServer.view()) mom.momServer = mom.host;
    }
  }
}

/// False when there is no such file, which is no error.
bool ReadConfiguredHost(const char* file, HostName& host) {
  const OwnedText text = CmnGetFile(Formatted("%s/%s", cmnKivConfig, file).c_str());
  if (!text) ErhClearErrorM();
  host = Trimmed(View(text.get()));
  return text != nullptr;
}

int BindUnlessLocal(int* server, HostName& host, Where where = {}) {
  DbgTrace(dbg::kDetail, "[%s] Checking if local host: -%s- to -%s-", where.function, cmnHostname,
           host);
  if (StrICmpA(cmnHostname.c_str(), host.c_str()) == 0) host.clear();
  if (server == nullptr || host.empty()) return 0;
  *server = MCsaBindServerEx(host.c_str());
  return *server < 0 ? -1 : 0;
}

}  // namespace

int MCsaImportServer(const char* host) {
  const TracedCall traced;
  if (!CsaCheckRunning() || !CheckSingleLine(host)) return -1;
  const int member = MCsaBindServerEx(host);
  if (member < 0) return -1;
  if (HasAnotherMom(member)) return ErhFail(err::kCellHasOtherMom);

  LineFile members = MemberFile();
  if (members.Get(CsaGetMode::kForUpdate) < 0) return -1;
  if (members.empty()) members.Append(OwnHost());
  if (!members.Holds(View(host))) members.Append(View(host));
  if (members.Put() < 0) return -1;

  if (MCsaPutSingleFile(member, single_file::kMomServer, OwnHost().c_str()) < 0) ErhClearErrorM();
  return 0;
}

int MCsaExportServer(const char* host) {
  const TracedCall traced;
  if (!CsaCheckRunning() || !CheckSingleLine(host) || CheckMayLeave(View(host)) < 0) return -1;

  LineFile members = MemberFile();
  if (members.Get(CsaGetMode::kForUpdate) < 0 || members.PutWithout(View(host), "\n\r") < 0) {
    return -1;
  }

  DbgTrace(dbg::kDetail, "Removing server from client mom_server file!");
  const int former_member = MCsaBindServerEx(host);
  if (former_member >= 0) return MCsaPutSingleFile(former_member, single_file::kMomServer, "");
  ErhClearErrorM();
  return 0;
}

int MCsaGetServers(OwnedText& rows) {
  const TracedCall traced;
  rows = nullptr;
  if (!CsaCheckRunning()) return -1;
  MCsaUnbindAllServers(/*include_own=*/false);
  LineFile members = MemberFile();
  if (members.Get(CsaGetMode::kRead) < 0) return -1;

  ListBuilder list(CsaList::kCellServers);
  for (const std::string_view host : members.Lines()) BindMember(Text(host), list);
  MarkMoms(CsaState().BoundServers());
  for (const CsaServerEntry& entry : CsaState().BoundServers()) {
    if (!entry.connected) continue;
    list.AddRow({entry.host, entry.status, entry.momServer, entry.number, entry.lastWord,
                 entry.text, entry.installationFlags});
  }
  return list.HandOver(rows);
}

int MCsaBindMomServer(int* server, HostName& host) {
  DbgTrace(dbg::kDetail, "[%s] Entering...", __func__);
  if (ReadConfiguredHost("cell/mom_server", host)) return BindUnlessLocal(server, host);
  DbgTrace(dbg::kDetail, "[%s] Exiting (CmnGetAsciiFile() failed)...", __func__);
  return 0;
}

int MCsaBindCMMDBServer(int* server, HostName& host) {
  return ReadConfiguredHost("cell/mmdb_server", host) ? BindUnlessLocal(server, host) : 0;
}

int MCsaGetGroups(int server, OwnedText& rows) {
  rows = nullptr;
  LineFile groups(server, single_file::kGroups);
  if (groups.Get(CsaGetMode::kRead) < 0) return -1;
  ListBuilder list(CsaList::kGroups);
  for (const std::string_view name : groups.Lines()) list.AddRow({name});
  return list.HandOver(rows);
}

int MCsaAddGroup(int server, const char* name) {
  LineFile groups(server, single_file::kGroups);
  if (!CsaCheckRunning() || !CheckSingleLine(name) || groups.Get(CsaGetMode::kForUpdate) < 0) {
    return -1;
  }
  groups.Append(View(name));
  return groups.Put();
}

int MCsaRemoveGroup(int server, const char* name) {
  LineFile groups(server, single_file::kGroups);
  if (!CsaCheckRunning() || !CheckSingleLine(name) || groups.Get(CsaGetMode::kForUpdate) < 0) {
    return -1;
  }
  return groups.PutWithout(View(name), "\n");
}

int MCsaGetCDROMTable(int server, OwnedText& rows) {
  rows = nullptr;
  LineFile table(server, single_file::kCdromTable);
  if (table.Get(CsaGetMode::kRead) < 0) return -1;
  ListBuilder list(CsaList::kCdromTable);
  for (std::string_view line : table.Lines()) {
    std::array<std::string_view, kCdromRowFields> fields;
    for (std::string_view& field : fields) field = Trimmed(TakeThrough(line, ";"));
    const auto [first, second, third, optional] = fields;
    if (first.empty() || second.empty() || third.empty()) continue;
    list.AddRow({first, second, third, optional});
  }
  return list.HandOver(rows);
}

}  // namespace zr4
