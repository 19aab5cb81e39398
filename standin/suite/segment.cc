/*
 * Creates or attaches a System V shared memory segment and undoes that on destruction. Only the
 * creating constructor sets listed_id_, so a peer's segment is detached here but not removed.
 */
#include "suite/segment.h"

#include <sys/shm.h>

#include <cerrno>
#include <climits>
#include <random>
#include <system_error>
#include <utility>

namespace standin {

Segment::Segment(size_t size) {
  std::random_device random;
  do {
    // Keys run from 1 to INT_MAX, as 0 is IPC_PRIVATE, under which no peer could find the segment.
    key_ = static_cast<key_t>(1 + random() % INT_MAX);
    listed_id_ = shmget(key_, size, IPC_CREAT | IPC_EXCL | 0600);
  } while (listed_id_ < 0 && errno == EEXIST);
  if (listed_id_ >= 0) Attach(listed_id_, size);
  if (bytes_.empty()) {
    // Saved first, because the shmctl in Unlist may overwrite errno.
    const int reason = errno;
    Unlist();
    throw std::system_error(reason, std::generic_category(), "cannot make a shared segment");
  }
}

Segment::Segment(key_t key, size_t size) : key_(key) { Attach(shmget(key, size, 0), size); }

Segment::~Segment() {
  Unlist();
  if (!bytes_.empty()) shmdt(bytes_.data());
}

void Segment::Unlist() {
  if (listed_id_ >= 0) shmctl(std::exchange(listed_id_, -1), IPC_RMID, nullptr);
}

void Segment::Attach(int id, size_t size) {
  void* const base = shmat(id, nullptr, 0);
  if (base != reinterpret_cast<void*>(-1)) bytes_ = {static_cast<char*>(base), size};
}

}  // namespace standin
