// RDA-NET, the relay of a restore. The media agent announces a full buffer, followed by its
// contents if it is on another host; the id goes to the library, and back once that has read it.
#pragma once

namespace zr4 {

/// Relays the stream of the DacmnContext, and ends the process.
void RNetMain();

}  // namespace zr4
