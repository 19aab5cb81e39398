// What DB2 hands to a storage library. Declared apart from src/, so that a mistake in a layout
// cannot cancel out.
#pragma once

#include <cstdint>

namespace standin::db2 {

/// One name, its length counting its closing NUL.
struct ObjectEntry {
  int32_t length;
  const char* text;
};

struct ObjectList {
  int32_t count;
  const ObjectEntry* entries;
};

struct SessionInfo {
  const char *id, *version, *release, *level;
  const char *action, *fileName, *serverId, *instance;
  const char *type, *database, *alias, *timestamp, *sequence;
  const ObjectList* objects;
  int32_t maxBytesPerTransaction;
  const char* imageFileName;
  void* reserve;
  const char *nodeName, *password, *owner, *managementClass;
  int16_t node;
};

struct InitInput {
  SessionInfo* session;
  uint16_t optionsSize;
  uint32_t sizeHigh, sizeLow;
  void* options;
  void* reserve;
  const char* promptLanguage;
  uint16_t sessionCount;
};

struct VendorInfo {
  char *id, *version, *release, *level, *serverId;
  int32_t maxBytesPerTransaction;
  int32_t objectCount;
  void* reserve;
};

struct InitOutput {
  VendorInfo* vendor;
  void* controlBlock;
  void* reserve;
};

struct Data {
  int32_t object, size, actualSize;
  void* bytes;
  void* reserve;
};

/// Stands where an entry point has not written, or has not been called.
inline constexpr int kNoAnswer = INT32_MIN;

struct ReturnCode {
  int32_t code = kNoAnswer;
  char description[30] = {};
  void* reserve = nullptr;
};

inline constexpr int kCommit = 0, kAbort = 1;

inline constexpr int kOk = 0;
inline constexpr int kObjectNotFound = 6;
inline constexpr int kInitFailed = 11;
inline constexpr int kMoreData = 21;
inline constexpr int kEndWithoutData = 22;
inline constexpr int kEndOfMedia = 23;
inline constexpr int kIoError = 25;

}  // namespace standin::db2
