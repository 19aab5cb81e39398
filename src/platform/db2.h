// DB2's vendor storage interface on 64-bit Linux: its records, its codes and the five calls that it
// makes. Any text pointer may be null.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

/// One name in the object list. Its length counts the text's closing NUL.
struct DB2_object_entry {
  std::int32_t length;
  const char* text;
};

/// What DB2 names in a stream, which we only trace.
struct DB2_object_list {
  std::int32_t count;
  const DB2_object_entry* entries;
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

/// Only the code is ever written: the description and the pointer are DB2's.
struct Return_code {
  std::int32_t return_code;
  char description[30];
  void* reserve;
};

// Natural alignment on a 64-bit build, as DB2 lays its records out.
static_assert(sizeof(void*) == 8, "the layouts below are those of a 64-bit build");
static_assert(offsetof(DB2_object_entry, text) == 8 && sizeof(DB2_object_entry) == 16);
static_assert(offsetof(DB2_object_list, entries) == 8);
static_assert(offsetof(DB2_info, obj_list) == 104 && offsetof(DB2_info, max_bytes_per_txn) == 112 &&
              offsetof(DB2_info, image_filename) == 120 && offsetof(DB2_info, nodename) == 136 &&
              offsetof(DB2_info, mcNameP) == 160 && offsetof(DB2_info, nodeNum) == 168);
static_assert(offsetof(Init_input, size_options) == 8 &&
              offsetof(Init_input, size_LOW_order) == 16 && offsetof(Init_input, options) == 24 &&
              offsetof(Init_input, prompt_lng) == 40 && offsetof(Init_input, num_sessions) == 48);
static_assert(offsetof(Vendor_info, max_bytes_per_txn) == 40 &&
              offsetof(Vendor_info, reserve) == 48);
static_assert(offsetof(Data, dataptr) == 16 && offsetof(Data, reserve) == 24);
static_assert(offsetof(Return_code, description) == 4 && offsetof(Return_code, reserve) == 40);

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
