// BDA-NET, the relay of a backup. A buffer's id comes from the library, goes to the media agent as
// a notice, followed by the contents if that is on another host, and returns to the library once
// the media agent has acknowledged it.
#pragma once

namespace zr4 {

/// Relays the stream of the DacmnContext, and ends the process.
void NetMain();

}  // namespace zr4
