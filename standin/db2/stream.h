#pragma once

#include <span>
#include <string>
#include <string_view>

#include "db2/agent.h"
#include "db2/vendor_library.h"

namespace standin::db2 {

/// One session of a DB2 backup, and the options that go with it.
struct Image {
  std::string instance = "db2inst1";
  std::string alias = "SAMPLE";
  int16_t node = 0;
  std::string timestamp = "20250304120000";
  std::string type = "000";  ///< its third character: '1' incremental, '3' delta
  std::string sequence = "001";
  std::string password;
  Options options;
};

inline constexpr const char *kWrite = "W", *kRead = "R";

/// DB2's records for one stream, and the single calls on them. Each gives the library's answer.
class Stream {
 public:
  Stream(const VendorLibrary& library, Image image, const char* action);
  Stream(const Stream&) = delete;
  /// Aborts a stream that is still open, and frees what the library leaves to DB2.
  ~Stream();

  int Open();
  /// A write that the library does not count in full is kIoError, as it is to DB2.
  int Put(std::string_view bytes);
  /// Shrinks the buffer to what was read.
  int Get(std::span<char>& buffer, int object = 0);
  int End(int action = kCommit);
  int Delete();

  // Open to tampering before a call, and to inspection after it.
  std::string optionsBlock;
  SessionInfo session;
  InitInput input;
  InitOutput output = {};
  ReturnCode result;  ///< of the latest call

 private:
  ReturnCode* FreshResult();

  const VendorLibrary& library_;
  Image image_;
};

}  // namespace standin::db2
