#pragma once

#include <string>
#include <vector>

namespace standin::db2 {

/// Runs a command to its end, in this environment; whether its exit status was 0.
bool RunProgram(std::vector<std::string> command);

}  // namespace standin::db2
