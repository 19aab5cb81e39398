#pragma once

#include <string>
#include <vector>

#include "suite/guarded.h"
#include "suite/wire/message.h"

namespace standin {

/// A key, in hexadecimal as it travels.
struct Key {
  std::string entity;
  std::string id, storeId, secret;
};

/// Makes a random key for each entity that asks, and finds it again by its id.
class KeyServer {
 public:
  std::vector<Key> Keys() const { return keys_.Copy(); }
  void Clear() { keys_->clear(); }

  /// Answers a request for a key or for random bytes.
  Message Answer(const Message& request);

 private:
  Guarded<std::vector<Key>> keys_;
};

}  // namespace standin
