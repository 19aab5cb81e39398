// The suite's codec libraries: libqn encodes, libzp compresses and libyk encrypts. Each is started
// and ended once for every object that needs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zr4 {

/// What DeInit and DcInit take.
struct CodecParams {
  char name[126] = "Unknown";
};

/// A library's answers to two calls of its start function. The first also marks its data records.
struct CodecHandshake {
  std::int32_t first;
  std::int32_t second;
};
inline constexpr CodecHandshake kEncodingHandshake{0x514E0001, 0x514E0002};
inline constexpr CodecHandshake kCompressionHandshake{0x5A500001, 0x5A500002};

/// Reads into, or writes from, `data`. The bytes moved: 0 at the end, negative on failure.
using DcCallback = int (*)(void* data, int length, void* context);

using DaeBlock = std::array<std::byte, 16>;
using DaeKey = std::array<std::byte, 32>;

/// The only algorithm, AES with a key of 256 bits.
inline constexpr std::uint8_t kDaeAes256 = 3;
inline constexpr std::size_t kDaeEntityNameSize = 512;
/// The size of the buffer that DaeRefreshEncryptCtx is given, and passes to the key callback.
inline constexpr std::size_t kDaeMessageBufferSize = 102400;

enum DaeAction : int {
  kDaeRandomBytes = 0,  ///< The callback's record is a DaeRandomBytes.
  kDaeKeyByEntity = 1,  ///< A DaeKeyInfo.
  kDaeKeyById = 2,      ///< A DaeKeyInfo.
};

struct DaeKeyInfo {
  std::int32_t keyType = 0;
  std::int32_t keyFlag = 0;
  DaeKey key = {};
  DaeBlock keyId = {};
  DaeBlock storeId = {};
  char entityName[kDaeEntityNameSize] = {};
};
static_assert(offsetof(DaeKeyInfo, keyId) == 40 && offsetof(DaeKeyInfo, entityName) == 72);

struct DaeRandomBytes {
  DaeBlock bytes = {};
  std::int32_t count = 0;
};
static_assert(offsetof(DaeRandomBytes, count) == 16);

/// Asks the key server. Negative on failure.
using DaeKeyCallback = int (*)(int handle, char* buffer, void* record, int action);
using DaeTraceCallback = void (*)(int level, const char* format, ...);

enum class DaeDirection : std::uint8_t { kBackup = 1, kRestore = 2 };

/// The library's block is 24 bytes where its three addresses are 32-bit words. On a 64-bit build
/// they are 8 bytes each, at their natural alignment, and the block is 40: the layout pinned below
/// is what a 64-bit build of the library reads.
struct DaeInitParams {
  std::uint8_t algorithm = kDaeAes256;
  std::uint8_t mode = 2;
  DaeDirection direction = DaeDirection::kBackup;
  bool localVector = false;  ///< The library makes each item's vector itself.
  std::int32_t kmsHandle = 0;
  char* kmsBuffer = nullptr;
  std::int32_t reserved = 0;
  DaeKeyCallback getKeyInfo = nullptr;
  DaeTraceCallback trace = nullptr;
};
static_assert(sizeof(void*) == 8, "the layout below is the one of a 64-bit build");
static_assert(offsetof(DaeInitParams, mode) == 1 && offsetof(DaeInitParams, direction) == 2 &&
              offsetof(DaeInitParams, localVector) == 3 &&
              offsetof(DaeInitParams, kmsHandle) == 4 && offsetof(DaeInitParams, kmsBuffer) == 8 &&
              offsetof(DaeInitParams, reserved) == 16 &&
              offsetof(DaeInitParams, getKeyInfo) == 24 && offsetof(DaeInitParams, trace) == 32 &&
              sizeof(DaeInitParams) == 40);

/// Whose key a backup uses.
struct DaeEntity {
  std::int32_t kind = 2;
  char name[kDaeEntityNameSize] = {};
  std::int32_t nameLength = 0;
};
static_assert(sizeof(DaeEntity) == 520);

/// What is needed to decrypt one item. The blocks bear the names that they have on the medium.
struct DaeMetaData {
  std::uint8_t algorithm = 0;
  DaeBlock blockB = {};
  DaeBlock blockA = {};
  DaeBlock blockC = {};
  DaeKey keyCheck = {};  ///< As secret as the key: only its CRC is stored.
  std::array<std::byte, 111> reserved = {};
};
static_assert(sizeof(DaeMetaData) == 192 && offsetof(DaeMetaData, keyCheck) == 49);

}  // namespace zr4

extern "C" {

std::int32_t DeInit(const zr4::CodecParams* params);
/// In place; the length stays.
int DeEncode(void* data, int length);
int DeDecode(void* data, int length);
void DeExit();

std::int32_t DcInit(const zr4::CodecParams* params);
/// Pull everything through `read` and push the result through `write`. Mind the results:
/// DcCompress2 gives 0 on success, and DcDecompress2 gives 0 on failure.
int DcCompress2(zr4::DcCallback read, zr4::DcCallback write, void* context);
int DcDecompress2(zr4::DcCallback read, zr4::DcCallback write, void* context);
void DcExit();

/// The encryption context, or null.
void* DaeInit(const zr4::DaeInitParams* params);
/// Readies the key for the next item, asking through the callback on `handle`. A backup names the
/// entity; a restore passes null, after DaeSendEncryptMetaData. 1 on success, 0 on failure.
int DaeRefreshEncryptCtx(void* context, int handle, char* buffer, const zr4::DaeEntity* entity);
/// Hands over the algorithm and the three blocks of the next item to be restored.
int DaeSendEncryptMetaData(void* context, const zr4::DaeMetaData* metadata);
/// Fills in the metadata of the current item. 0 on failure.
int DaeRecvEncryptMetaData(void* context, zr4::DaeMetaData* metadata);
/// In place; the length stays. Every data record of an item must pass, in order.
int DaeEncryptData(void* context, void* data, int length);
int DaeDecryptData(void* context, void* data, int length);
/// Ends the context, if there is one, and makes the pointer null.
void DaeExit(void** context);
}
