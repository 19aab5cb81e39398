// DB2's vendor storage interface on 64-bit Linux: its records, its codes and the five calls that it
// makes. Any text pointer may be null.
#pragma once

#include <cstdint>

extern "C" {

/// The layout of the object list is our own guess: follow the pointer only to trace it.
struct DB2_object_list {
  std::int32_t count;
  const char* const* names;
};

struct DB2_info {
  const char* DB2_id;
  const char* version;
  const char* release;
  const char* level;
  const char* action;
  const char* filename;
  const char* server_id;
  const char* db2instance;
  const char* type;
  const char* dbname;
  const char* alias;
  const char* timestamp;
  const char* sequence;
  // The order from here on has not been checked against a real DB2.
  const DB2_object_list* obj_list;
  std::int32_t max_bytes_per_txn;
  const char* image_filename;
  void* reserve;
  const char* nodename;
  const char* password;
  const char* owner;
  const char* mcNameP;
  std::int16_t nodeNum;
};

struct Init_input {
  DB2_info* DB2_session;
  std::uint16_t size_options;
  std::uint32_t size_HI_order;
  std::uint32_t size_LOW_order;
  void* options;
  void* reserve;
  const char* prompt_lng;
  std::uint16_t num_sessions;
};

struct Vendor_info {
  char* vendor_id;
  char* version;
  char* release;
  char* level;
  char* server_id;
  std::int32_t max_bytes_per_txn;
  std::int32_t num_objects_in_backup;
  void* reserve;
};

struct Init_output {
  Vendor_info* vendor_session;
  void* pVendorCB;
  void* reserve;
};

struct Data {
  std::int32_t obj_num;
  std::int32_t buff_size;
  std::int32_t actual_buff_size;
  void* dataptr;
  void* reserve;
};

/// In DB2's record a description and a pointer follow. Their offsets are unconfirmed, so they are
/// left undeclared and unwritten.
struct Return_code {
  std::int32_t return_code;
};

enum : std::int32_t { SQLUV_COMMIT = 0, SQLUV_ABORT = 1 };

enum : std::int32_t {
  SQLUV_OK = 0,
  SQLUV_OBJ_NOT_FOUND = 6,
  SQLUV_INIT_FAILED = 11,
  SQLUV_MORE_DATA = 21,
  SQLUV_ENDOFMEDIA_NO_DATA = 22,
  SQLUV_ENDOFMEDIA = 23,
  SQLUV_IO_ERROR = 25,
};

int sqluvint(Init_input* input, Init_output* output, Return_code* result);
int sqluvput(void* control_block, Data* data, Return_code* result);
int sqluvget(void* control_block, Data* data, Return_code* result);
int sqluvend(std::int32_t action, void* control_block, Init_output* output, Return_code* result);
int sqluvdel(Init_input* input, Init_output* output, Return_code* result);
}
