// The user that this process runs as.
#pragma once

namespace zr4 {

/// Fills cmnEun and cmnEgn. Always 0: a name that cannot be found is logged and keeps its value.
int CmnGetUserInfo();

enum class UserSwitch { kFailed = -1, kUnknownUser = 0, kDone = 1 };

/// Becomes the user for good, with the user's groups. For an unknown name the cell's default
/// script user stands in.
UserSwitch CmnSetUid(const char* user);

}  // namespace zr4
