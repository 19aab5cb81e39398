#include "cs/csa/config_files.h"

#include <algorithm>
#include <array>

#include "cs/csa/client_state.h"
#include "cs/csa/requests.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/item_names.h"

namespace zr4 {
namespace {

/// What the cell server keeps under these numbers is no text, and must not be converted.
constexpr int kBinarySingleFile = 28;
constexpr std::array kBinaryGroups = {42, 43};

CsaTransfer TransferIf(bool binary) { return binary ? CsaTransfer::kBinary : CsaTransfer::kText; }

/// Some requests tell a file that is missing from one that is empty.
std::ptrdiff_t LengthOrMissing(const char* text) {
  return text != nullptr ? std::ssize(View(text)) : -1;
}

bool CheckMode(CsaGetMode mode, Where where = {}) {
  return CsaCheckRange(mode == CsaGetMode::kRead || mode == CsaGetMode::kForUpdate, where);
}

bool CheckMode(CsaLockMode mode, Where where = {}) {
  return CsaCheckRange(mode == CsaLockMode::kHold || mode == CsaLockMode::kRelease, where);
}

bool CheckSingleFile(int server, int number, Where where = {}) {
  return CsaCheckServer(server, where) && CmnValidSingleFile(number) == 0;
}

bool CheckGroup(int server, int group, Where where = {}) {
  return CsaCheckServer(server, where) && CmnValidGroup(group) == 0;
}

bool CheckItem(int server, int group, const char* name, Where where = {}) {
  return CheckGroup(server, group, where) && CmnValidItemName(name) == 0;
}

bool CheckItemOrPath(int server, int group, const char* name, Where where = {}) {
  return group == kIntegrationConfigGroup ? CheckGroup(server, group, where)
                                          : CheckItem(server, group, name, where);
}

int PretendToLock(CsaLockMode mode, Where where = {}) {
  if (!CheckMode(mode, where)) return -1;
  DbgMessageM(where, dbg::kCsaMessages, "Feature not implemented");
  return 0;
}

/// Runs `operation` on the group and the name that a kind and a typed name stand for.
template <typename Operation>
int OnTypeItem(int server, const char* kind, const char* typed_name, Operation operation,
               Where where = {}) {
  int group = 0;
  NameText name;
  if (!CsaCheckServer(server, where) || CmnItemFromTname(group, name, kind, typed_name) < 0) {
    return -1;
  }
  return operation(group, name.c_str());
}

}  // namespace

int MCsaGetSingleFile(int server, int number, OwnedText& content, CsaGetMode mode) {
  content = nullptr;
  if (!CheckSingleFile(server, number) || !CheckMode(mode)) return -1;
  return WithoutCount(CsaDownload(server, CsaRequest::kGetSingleFile, {number}, content,
                                  TransferIf(number == kBinarySingleFile)));
}

int MCsaPutSingleFile(int server, int number, const char* text) {
  if (!CheckSingleFile(server, number)) return -1;
  return CsaUpload(server, CsaRequest::kPutSingleFile, {number, LengthOrMissing(text)}, View(text),
                   CsaTransfer::kText);
}

int MCsaPutSingleFileAndPushToMoM(int server, int number, const char* text) {
  if (!CheckSingleFile(server, number)) return -1;
  return CsaUpload(server, CsaRequest::kPutSingleFileAndPush, {number, View(text).size()},
                   View(text), CsaTransfer::kText);
}

int MCsaSingleFileLock(int server, int number, CsaLockMode mode) {
  return CheckSingleFile(server, number) ? PretendToLock(mode) : -1;
}

int MCsaGetGroupItem(int server, int group, const char* name, OwnedText& content, CsaGetMode mode) {
  content = nullptr;
  if (!CheckGroup(server, group)) return -1;
  if (group != kIntegrationConfigGroup && View(name).empty()) {
    return ErhFail(err::kBadItemName, 0, ErhLevel::kWarning);
  }
  if (!CheckMode(mode)) return -1;
  return WithoutCount(CsaDownload(server, CsaRequest::kGetGroupItem, {group, name}, content,
                                  TransferIf(std::ranges::count(kBinaryGroups, group) > 0)));
}

int MCsaGetBinaryGroupItem(int server, int group, const char* name, OwnedText& content, int& length,
                           CsaGetMode mode) {
  content = nullptr;
  if (!CheckItemOrPath(server, group, name) || !CheckMode(mode)) return -1;
  length = CsaDownload(server, CsaRequest::kGetBinaryGroupItem, {group, name}, content,
                       CsaTransfer::kBinary);
  return WithoutCount(length);
}

int MCsaPutGroupItem(int server, int group, const char* name, const char* text, CsaLockMode mode) {
  if (!CheckItemOrPath(server, group, name) || !CheckMode(mode)) return -1;
  return CsaUpload(server, CsaRequest::kPutGroupItem, {group, name, View(text).size()}, View(text),
                   CsaTransfer::kText);
}

int MCsaPutBinaryGroupItem(int server, int group, const char* name, std::span<const char> content,
                           CsaLockMode mode) {
  if (!CheckItem(server, group, name) || !CheckMode(mode)) return -1;
  return CsaUpload(server, CsaRequest::kPutBinaryGroupItem, {group, name, content.size()}, content,
                   CsaTransfer::kBinary);
}

int MCsaRemoveGroupItem(int server, int group, const char* name, int flags) {
  if (!CheckItem(server, group, name) || !CsaCheckRange(flags == 0)) return -1;
  return CsaAsk(server, CsaRequest::kRemoveGroupItem, {group, name});
}

int MCsaRenameGroupItem(int server, int group, const char* name, const char* new_name, int flags) {
  if (!CheckItem(server, group, name) || !CsaCheckRange(flags == 0)) return -1;
  return CsaAsk(server, CsaRequest::kRenameGroupItem, {group, name, new_name});
}

int MCsaGroupItemLock(int server, int group, const char* name, CsaLockMode mode) {
  return CheckItem(server, group, name) ? PretendToLock(mode) : -1;
}

int MCsaGetGroupPath(int server, int group, PathText& path) {
  if (!CheckGroup(server, group) || CsaAsk(server, CsaRequest::kGroupPath, {group}) < 0) return -1;
  const char* field = CsaNextField();
  if (field == nullptr) return -1;
  path = field;
  return 0;
}

int MCsaGetTypeItem(int server, const char* kind, const char* typed_name, OwnedText& content,
                    CsaGetMode mode) {
  content = nullptr;
  return OnTypeItem(server, kind, typed_name, [&](int group, const char* name) {
    return MCsaGetGroupItem(server, group, name, content, mode);
  });
}

int MCsaPutTypeItem(int server, const char* kind, const char* typed_name, const char* text,
                    CsaLockMode mode) {
  return OnTypeItem(server, kind, typed_name, [&](int group, const char* name) {
    return MCsaPutGroupItem(server, group, name, text, mode);
  });
}

int MCsaRemoveTypeItem(int server, const char* kind, const char* typed_name, int flags) {
  return OnTypeItem(server, kind, typed_name, [&](int group, const char* name) {
    return MCsaRemoveGroupItem(server, group, name, flags);
  });
}

int MCsaTypeItemLock(int server, const char* kind, const char* typed_name, CsaLockMode mode) {
  return OnTypeItem(server, kind, typed_name, [&](int group, const char* name) {
    return MCsaGroupItemLock(server, group, name, mode);
  });
}

int MCsaGetCustomFile(int server, int type, const char* path, OwnedText& text, CsaGetMode mode) {
  text = nullptr;
  if (!CsaCheckServer(server) || !CheckMode(mode)) return -1;
  return WithoutCount(
      CsaDownload(server, CsaRequest::kGetCustomFile, {type, path}, text, CsaTransfer::kText));
}

int MCsaPutCustomFile(int server, int type, const char* path, const char* text) {
  return CsaUpload(server, CsaRequest::kPutCustomFile, {type, path, LengthOrMissing(text)},
                   View(text), CsaTransfer::kText);
}

int MCsaRemoveCustomFile(int server, int type, const char* path) {
  return CsaAsk(server, CsaRequest::kRemoveCustomFile, {type, path});
}

int MCsaGetTeraByteDB(int server, OwnedText& content, int& length) {
  length = CsaDownload(server, CsaRequest::kDatabaseFile, {}, content, CsaTransfer::kBinary);
  if (length < 0) DbgTrace(dbg::kCsaAdministration, "SarReceivebuf returned with errors");
  return WithoutCount(length);
}

}  // namespace zr4
