#pragma once

namespace zr4 {

/// Asks the inet service on `host` where its cell server listens: the port, or -1. The connect
/// takes at most glBindTimeout seconds, if that is set.
int GetCSport(const char* host);

}  // namespace zr4
