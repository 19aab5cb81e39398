// The speed of the library's streams.
#pragma once

#include "bench/measuring.h"

namespace bench {

enum class Direction { kBackup, kRestore };

struct StreamRow {
  const char* name;
  Direction direction;
  Placement placement;
  size_t blockSize = 64 * kKiB;
  int processes = 1;
};

/// Prints the row of whole streams, from sqluvint to sqluvend, against the floor.
void MeasureStreams(Suite& suite, const Scale& scale, const StreamRow& row);

/// Prints the time of such a stream without any data.
void MeasureEmptyStream(Suite& suite, const Scale& scale, const StreamRow& row);

/// Leaves the IDB with one version of the usual image, for a restore to find, and gives its id.
int CatalogueImage(Suite& suite);

}  // namespace bench
