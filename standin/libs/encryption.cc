// In place of libyk: AES-256 in counter mode, with a fresh vector for each item. Of an item's
// metadata, block A is the key's id, block B the vector, block C the id of the key's store, and the
// key check is the key's SHA-256.
#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/codecs.h"

namespace {

using namespace zr4;

constexpr int kTraceLevel = 100;

/// A function of a loaded library, as a pointer of whatever type is asked for.
struct Symbol {
  template <typename Function>
  operator Function*() const {
    return reinterpret_cast<Function*>(dlsym(library, name));
  }

  void* library;
  const char* name;
};

// Each member takes its type from the OpenSSL header through decltype, which evaluates nothing and
// so leaves no symbol to link. The library member has to stay first: members are initialised in
// order of declaration, and each Symbol reads it.
struct OpenSsl {
  void* library = dlopen(OPENSSL_LIBRARY, RTLD_NOW);
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = Symbol{library, "EVP_CIPHER_CTX_free"};
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = Symbol{library, "EVP_CIPHER_CTX_new"};
  decltype(&::EVP_Digest) EVP_Digest = Symbol{library, "EVP_Digest"};
  decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex = Symbol{library, "EVP_EncryptInit_ex"};
  decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate = Symbol{library, "EVP_EncryptUpdate"};
  decltype(&::EVP_aes_256_ctr) EVP_aes_256_ctr = Symbol{library, "EVP_aes_256_ctr"};
  decltype(&::EVP_sha256) EVP_sha256 = Symbol{library, "EVP_sha256"};
  decltype(&::RAND_bytes) RAND_bytes = Symbol{library, "RAND_bytes"};
};

/// Loaded only when something is encrypted: linked in, it would slow down every start of db2relay.
const OpenSsl& Crypto() {
  static const OpenSsl crypto;
  return crypto;
}

unsigned char* Raw(std::byte* bytes) { return reinterpret_cast<unsigned char*>(bytes); }

// The state behind the address that DaeInit returns. While ready is set, cipher holds a key and
// the vector of the current item. A copy would free the same cipher twice, hence the deleted
// constructor.
struct Context {
  explicit Context(const DaeInitParams& given) : params(given) {}
  Context(const Context&) = delete;
  ~Context() { Crypto().EVP_CIPHER_CTX_free(cipher); }

  DaeInitParams params;
  EVP_CIPHER_CTX* cipher = Crypto().EVP_CIPHER_CTX_new();
  DaeMetaData item;
  bool ready = false;
};

Context& ContextAt(void* address) { return *static_cast<Context*>(address); }

// A vector must not recur under the same key: in counter mode the two fix the keystream, and items
// that share one give away the XOR of their contents.
bool ChooseVector(Context& context, int handle, char* buffer) {
  DaeBlock& vector = context.item.blockB;
  if (context.params.localVector)
    return Crypto().RAND_bytes(Raw(vector.data()), vector.size()) == 1;

  DaeRandomBytes random{.count = sizeof vector};
  if (context.params.getKeyInfo(handle, buffer, &random, kDaeRandomBytes) < 0) return false;
  vector = random.bytes;
  return true;
}

bool FetchKey(Context& context, int handle, char* buffer, const DaeEntity* entity,
              DaeKeyInfo& info) {
  DaeMetaData& item = context.item;
  // Without an entity the item already exists: its own metadata names the key, and its vector
  // stays as it came.
  if (entity == nullptr) {
    info.keyId = item.blockA;
    info.storeId = item.blockC;
    if (item.algorithm != context.params.algorithm) return false;
    return context.params.getKeyInfo(handle, buffer, &info, kDaeKeyById) >= 0;
  }
  std::memcpy(info.entityName, entity->name, sizeof info.entityName - 1);
  if (context.params.getKeyInfo(handle, buffer, &info, kDaeKeyByEntity) < 0) return false;
  // This replaces the whole item, so it has to come before ChooseVector; the other way round it
  // would wipe the new vector.
  item = {.algorithm = context.params.algorithm, .blockA = info.keyId, .blockC = info.storeId};
  return ChooseVector(context, handle, buffer);
}

// The chain stops at the first failure. The digest goes into the item for DaeRecvEncryptMetaData
// to hand out, and the last step restarts the keystream at the item's vector.
bool UseKey(Context& context, DaeKey& key) {
  DaeMetaData& item = context.item;
  return key != DaeKey{} &&
         Crypto().EVP_Digest(key.data(), key.size(), Raw(item.keyCheck.data()), nullptr,
                             Crypto().EVP_sha256(), nullptr) == 1 &&
         Crypto().EVP_EncryptInit_ex(context.cipher, Crypto().EVP_aes_256_ctr(), nullptr,
                                     Raw(key.data()), Raw(item.blockB.data())) == 1;
}

/// In counter mode, decrypting is encrypting again.
int Transform(void* address, void* data, int length) {
  if (address == nullptr || !ContextAt(address).ready) return 0;
  auto* bytes = static_cast<unsigned char*>(data);
  int written = 0;
  // Works in place and yields as many bytes as it takes. The cipher keeps its place in the
  // keystream between calls, so an item's pieces must come in order: after 10 bytes, the next 6
  // use up the rest of the first 16-byte block.
  return Crypto().EVP_EncryptUpdate(ContextAt(address).cipher, bytes, &written, bytes, length);
}

/// The padding before `getKeyInfo`, which a library might take for a word of its own.
std::uint32_t UnnamedWord(const DaeInitParams& params) {
  std::uint32_t word = 0;
  std::memcpy(
      &word,
      reinterpret_cast<const char*>(&params) + offsetof(DaeInitParams, getKeyInfo) - sizeof word,
      sizeof word);
  return word;
}

}  // namespace

void* DaeInit(const DaeInitParams* params) {
  if (params->algorithm != kDaeAes256 || params->getKeyInfo == nullptr) return nullptr;
  if (UnnamedWord(*params) != 0) return nullptr;
  // The members of a Context already call through the table, so none is made without the library.
  return Crypto().library != nullptr ? new Context(*params) : nullptr;
}

int DaeRefreshEncryptCtx(void* address, int handle, char* buffer, const DaeEntity* entity) {
  if (address == nullptr) return 0;
  Context& context = ContextAt(address);
  DaeKeyInfo info;
  // Replaces the earlier state, so a failed refresh also stops the use of a key that was ready
  // before.
  context.ready = FetchKey(context, handle, buffer, entity, info) && UseKey(context, info.key);
  // The key lies in this local, and a plain memset just before its end could be optimised away.
  explicit_bzero(&info, sizeof info);
  if (context.params.trace != nullptr) {
    context.params.trace(kTraceLevel, "libyk: the item's key is %s",
                         context.ready ? "ready" : "not to be had");
  }
  return context.ready;
}

int DaeSendEncryptMetaData(void* address, const DaeMetaData* metadata) {
  if (address == nullptr) return 0;
  Context& context = ContextAt(address);
  context.item = {metadata->algorithm, metadata->blockB, metadata->blockA, metadata->blockC};
  // Transform refuses data until DaeRefreshEncryptCtx has found the key for this metadata.
  context.ready = false;
  return 1;
}

int DaeRecvEncryptMetaData(void* address, DaeMetaData* metadata) {
  if (address == nullptr || !ContextAt(address).ready) return 0;
  *metadata = ContextAt(address).item;
  return 1;
}

int DaeEncryptData(void* context, void* data, int length) {
  return Transform(context, data, length);
}

int DaeDecryptData(void* context, void* data, int length) {
  return Transform(context, data, length);
}

// Clears the caller's pointer, so a second call deletes null, which does nothing.
void DaeExit(void** context) { delete static_cast<Context*>(std::exchange(*context, nullptr)); }
