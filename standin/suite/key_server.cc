/*
 * Answers requests for random bytes and for keys, making a key at an entity's first request and
 * keeping it in keys_ for later lookup by entity or by id and store id.
 */
#include "suite/key_server.h"

#include <strings.h>

#include <algorithm>
#include <random>

#include "suite/codes.h"

namespace standin {
namespace {

constexpr int kByEntity = 1;
constexpr size_t kIdSize = 16, kSecretSize = 32, kRandomSize = 16;

// Draws one digit at a time, two for each byte asked: 16 bytes give 32 digits.
std::string RandomHex(size_t bytes) {
  std::random_device random;
  std::string hex(2 * bytes, '0');
  for (char& digit : hex) digit = "0123456789abcdef"[random() % 16];
  return hex;
}

bool SameHex(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

Message KeyReply(const Key& key) {
  return {code::kKey, {key.id, key.storeId, "3", "1", key.secret}};
}

}  // namespace

Message KeyServer::Answer(const Message& request) {
  if (request.code == code::kGetRandomBytes) return {code::kRandomBytes, {RandomHex(kRandomSize)}};

  const bool by_entity = request.Number(1) == kByEntity;
  const std::string &entity = request.Text(3), &id = request.Text(4), &store = request.Text(5);
  // The lock spans both search and insertion, so that two first requests for one entity cannot
  // each make a key.
  const auto keys = keys_.Lock();
  const auto found = std::ranges::find_if(*keys, [&](const Key& key) {
    return by_entity ? key.entity == entity : SameHex(key.id, id) && SameHex(key.storeId, store);
  });
  if (found != keys->end()) return KeyReply(*found);
  if (!by_entity) return Failure(Error::kUnknown, "no such key");
  keys->push_back({entity, RandomHex(kIdSize), RandomHex(kIdSize), RandomHex(kSecretSize)});
  return KeyReply(keys->back());
}

}  // namespace standin
