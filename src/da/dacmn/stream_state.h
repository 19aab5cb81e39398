#pragma once

namespace zr4 {

/// What an event loop is asked to wait for, and what it found.
enum DaState : int {
  STATE_INIT = 0,  ///< Wait for a relay's geometry.
  STATE_RUN = 1,   ///< Wait for a buffer. As a result: go on.
  STATE_STOP = 2,
  STATE_ABORT = 3,
  STATE_DISCONN = 4,  ///< Wait with the stream's buffers given up.
  STATE_RESUME = 4,   ///< A result of the restore loop: the session manager has resumed.
  STATE_RESET = 5,    ///< Wait for that.
};

}  // namespace zr4
