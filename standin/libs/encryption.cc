// In place of libyk: AES-256 in counter mode, with a fresh vector for each item. Of an item's
// metadata, block A is the key's id, block B the vector, block C the id of the key's store, and the
// key check is the key's SHA-256.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <utility>

#include "platform/codecs.h"

namespace {

using namespace zr4;

constexpr int kTraceLevel = 100;

unsigned char* Raw(std::byte* bytes) { return reinterpret_cast<unsigned char*>(bytes); }

struct Context {
  explicit Context(const DaeInitParams& given) : params(given) {}
  Context(const Context&) = delete;
  ~Context() { EVP_CIPHER_CTX_free(cipher); }

  DaeInitParams params;
  EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
  DaeMetaData item;
  bool ready = false;
};

Context& ContextAt(void* address) { return *static_cast<Context*>(address); }

bool ChooseVector(Context& context, int handle, char* buffer) {
  DaeBlock& vector = context.item.blockB;
  if (context.params.localVector) return RAND_bytes(Raw(vector.data()), vector.size()) == 1;

  DaeRandomBytes random{.count = sizeof vector};
  if (context.params.getKeyInfo(handle, buffer, &random, kDaeRandomBytes) < 0) return false;
  vector = random.bytes;
  return true;
}

bool FetchKey(Context& context, int handle, char* buffer, const DaeEntity* entity,
              DaeKeyInfo& info) {
  DaeMetaData& item = context.item;
  if (entity == nullptr) {
    info.keyId = item.blockA;
    info.storeId = item.blockC;
    if (item.algorithm != context.params.algorithm) return false;
    return context.params.getKeyInfo(handle, buffer, &info, kDaeKeyById) >= 0;
  }
  std::memcpy(info.entityName, entity->name, sizeof info.entityName - 1);
  if (context.params.getKeyInfo(handle, buffer, &info, kDaeKeyByEntity) < 0) return false;
  item = {.algorithm = context.params.algorithm, .blockA = info.keyId, .blockC = info.storeId};
  return ChooseVector(context, handle, buffer);
}

bool UseKey(Context& context, DaeKey& key) {
  DaeMetaData& item = context.item;
  return key != DaeKey{} &&
         EVP_Digest(key.data(), key.size(), Raw(item.keyCheck.data()), nullptr, EVP_sha256(),
                    nullptr) == 1 &&
         EVP_EncryptInit_ex(context.cipher, EVP_aes_256_ctr(), nullptr, Raw(key.data()),
                            Raw(item.blockB.data())) == 1;
}

/// In counter mode, decrypting is encrypting again.
int Transform(void* address, void* data, int length) {
  if (address == nullptr || !ContextAt(address).ready) return 0;
  auto* bytes = static_cast<unsigned char*>(data);
  int written = 0;
  return EVP_EncryptUpdate(ContextAt(address).cipher, bytes, &written, bytes, length);
}

}  // namespace

void* DaeInit(const DaeInitParams* params) {
  if (params->algorithm != kDaeAes256 || params->getKeyInfo == nullptr) return nullptr;
  return new Context(*params);
}

int DaeRefreshEncryptCtx(void* address, int handle, char* buffer, const DaeEntity* entity) {
  if (address == nullptr) return 0;
  Context& context = ContextAt(address);
  DaeKeyInfo info;
  context.ready = FetchKey(context, handle, buffer, entity, info) && UseKey(context, info.key);
  OPENSSL_cleanse(&info, sizeof info);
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

void DaeExit(void** context) { delete static_cast<Context*>(std::exchange(*context, nullptr)); }
