// The cell's global options, which a client that is not embedded fetches when it starts.
#pragma once

namespace zr4 {

/// Fetches the options from our own cell server and sets the global option variables.
int HandleGlobals();

/// Fetches them again, unless the client is embedded or not running.
void MCsaReInitGlobals();

}  // namespace zr4
