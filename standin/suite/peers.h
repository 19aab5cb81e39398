#pragma once

#include <memory>

#include "suite/line.h"
#include "suite/stream.h"

// The suite's processes. Each function serves one connection to its end.

namespace standin {

void ServeInet(const std::shared_ptr<Line>& line);
void ServeCell(const std::shared_ptr<Line>& line);

/// The session manager of a backup or restore, on a line that the cell server arranged and on one
/// to the reconnect address.
void ServeSession(const std::shared_ptr<Line>& line, const Session& session);
void ServeReconnection(const std::shared_ptr<Line>& line);

void ServeQueries(Line& line);

/// Starts the object's media agent, which serves line after line until the object ends.
void StartMediaAgent(const std::shared_ptr<Stream>& stream);

}  // namespace standin
