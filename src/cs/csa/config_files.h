// The configuration that the cell server keeps: single files, known by a number; group items,
// known by a group and a name; and custom files, known by a type and a path. Each travels whole.
// A download is null after a failure; a text arrives in UTF-8 with a NUL behind it.
#pragma once

#include <span>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The single files that we know by name; the cell server has more.
namespace single_file {
inline constexpr int kCellInfo = 0;
inline constexpr int kUserList = 1;
inline constexpr int kMemberCells = 8;
inline constexpr int kMomServer = 16;
inline constexpr int kGroups = 17;
inline constexpr int kCdromTable = 26;
}  // namespace single_file

/// The group of the integrations' configurations, whose item names are paths.
inline constexpr int kIntegrationConfigGroup = 80;

/// Callers say what they would have locked, and the values are checked, but nothing is locked.
enum class CsaGetMode { kRead = 0, kForUpdate = 1 };
enum class CsaLockMode { kHold = 1, kRelease = 2 };

int MCsaGetSingleFile(int server, int number, OwnedText& content, CsaGetMode mode);
int MCsaPutSingleFile(int server, int number, const char* text);
/// The cell server passes the file on to its manager of managers.
int MCsaPutSingleFileAndPushToMoM(int server, int number, const char* text);
int MCsaSingleFileLock(int server, int number, CsaLockMode mode);

int MCsaGetGroupItem(int server, int group, const char* name, OwnedText& content, CsaGetMode mode);
int MCsaGetBinaryGroupItem(int server, int group, const char* name, OwnedText& content, int& length,
                           CsaGetMode mode);
int MCsaPutGroupItem(int server, int group, const char* name, const char* text, CsaLockMode mode);
int MCsaPutBinaryGroupItem(int server, int group, const char* name, std::span<const char> content,
                           CsaLockMode mode);
/// No flags are defined: `flags` must be 0.
int MCsaRemoveGroupItem(int server, int group, const char* name, int flags);
int MCsaRenameGroupItem(int server, int group, const char* name, const char* new_name, int flags);
int MCsaGroupItemLock(int server, int group, const char* name, CsaLockMode mode);
int MCsaGetGroupPath(int server, int group, PathText& path);

/// Group items named by a kind such as "datalist" and a typed name such as "DB2 nightly".
int MCsaGetTypeItem(int server, const char* kind, const char* typed_name, OwnedText& content,
                    CsaGetMode mode);
int MCsaPutTypeItem(int server, const char* kind, const char* typed_name, const char* text,
                    CsaLockMode mode);
int MCsaRemoveTypeItem(int server, const char* kind, const char* typed_name, int flags);
int MCsaTypeItemLock(int server, const char* kind, const char* typed_name, CsaLockMode mode);

int MCsaGetCustomFile(int server, int type, const char* path, OwnedText& text, CsaGetMode mode);
int MCsaPutCustomFile(int server, int type, const char* path, const char* text);
int MCsaRemoveCustomFile(int server, int type, const char* path);

/// The cell server's database file. `length` is -1 after a failed download.
int MCsaGetTeraByteDB(int server, OwnedText& content, int& length);

}  // namespace zr4
