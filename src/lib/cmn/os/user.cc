#include "lib/cmn/os/user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/options/global_options.h"
#include "lib/cmn/process/identity.h"

namespace zr4 {

int CmnGetUserInfo() {
  errno = 0;
  if (const passwd* account = getpwuid(geteuid())) {
    cmnEun = account->pw_name;
  } else {
    DbgLog("CmnGetUserInfo: getpwuid() failed, errcode=%d [euid=%d]", errno, geteuid());
  }

  errno = 0;
  if (const group* account = getgrgid(getegid())) {
    cmnEgn = account->gr_name;
  } else {
    DbgLog("CmnGetUserInfo: getgrgid() failed, errcode=%d [egid=%d]", errno, getegid());
  }
  return 0;
}

UserSwitch CmnSetUid(const char* user) {
  const passwd* account = getpwnam(user);
  if (account == nullptr) account = getpwnam(glDefScriptUser.c_str());
  if (account == nullptr) return UserSwitch::kUnknownUser;

  // The search for the groups may reuse the entry's storage.
  const uid_t uid = account->pw_uid;
  const gid_t gid = account->pw_gid;
  const NameText name = account->pw_name;

  // Only root may choose its groups, but anybody may stay who they are, with the groups they have.
  if (initgroups(name.c_str(), gid) != 0 && uid != geteuid()) return UserSwitch::kFailed;
  return setgid(gid) == 0 && setuid(uid) == 0 ? UserSwitch::kDone : UserSwitch::kFailed;
}

}  // namespace zr4
