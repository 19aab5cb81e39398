#pragma once

#include <atomic>
#include <memory>

#include "suite/cell_files.h"
#include "suite/faults.h"
#include "suite/idb.h"
#include "suite/journal.h"
#include "suite/key_server.h"
#include "suite/sessions.h"
#include "suite/settings.h"
#include "suite/wire/listener.h"
#include "suite/workers.h"

namespace standin {

/// What the peers of one suite share. Every part is safe for any thread.
struct Cell {
  static constexpr int kInetPort = 5555;

  const std::string& address() const { return inet->address(); }

  Guarded<std::shared_ptr<const Settings>> settings;
  Faults faults;
  Journal journal;
  Idb idb;
  CellFiles files;
  KeyServer keys;
  Sessions sessions{idb};
  std::atomic<int> lastDaId = 0;

  const std::unique_ptr<Listener> inet = Listener::OnFreeAddress(kInetPort);
  Listener cellServer{address()};
  Listener reconnections{address()};

  Workers workers;  ///< last, so that its jobs end while all the above still stands
};

}  // namespace standin
