#include "db2/stream.h"

#include <cstdlib>
#include <utility>

namespace standin::db2 {
namespace {

constexpr ObjectEntry kTablespaces[] = {{sizeof "SYSCATSPACE", "SYSCATSPACE"},
                                        {sizeof "USERSPACE1", "USERSPACE1"}};
constexpr ObjectList kObjects = {std::size(kTablespaces), kTablespaces};

void Free(VendorInfo* vendor) {
  if (vendor == nullptr) return;
  for (char* text :
       {vendor->id, vendor->version, vendor->release, vendor->level, vendor->serverId}) {
    std::free(text);
  }
  std::free(vendor);
}

}  // namespace

Stream::Stream(const VendorLibrary& library, Image image, const char* action)
    : optionsBlock(OptionsBlock(image.options)), library_(library), image_(std::move(image)) {
  session = {.id = "SQL",
             .action = action,
             .instance = image_.instance.c_str(),
             .type = image_.type.c_str(),
             .database = image_.alias.c_str(),
             .alias = image_.alias.c_str(),
             .timestamp = image_.timestamp.c_str(),
             .sequence = image_.sequence.c_str(),
             .objects = &kObjects,
             .password = image_.password.empty() ? nullptr : image_.password.c_str(),
             .node = image_.node};
  input = {.session = &session,
           .optionsSize = static_cast<uint16_t>(optionsBlock.size()),
           .options = optionsBlock.data(),
           .sessionCount = 1};
}

Stream::~Stream() {
  if (output.controlBlock != nullptr) End(kAbort);
  Free(output.vendor);
}

ReturnCode* Stream::FreshResult() { return &(result = {}); }

int Stream::Open() { return library_.sqluvint(&input, &output, FreshResult()); }

int Stream::Put(std::string_view bytes) {
  Data data = {.size = static_cast<int32_t>(bytes.size()),
               .bytes = const_cast<char*>(bytes.data())};
  const int answer = library_.sqluvput(output.controlBlock, &data, FreshResult());
  return answer == kOk && data.actualSize != data.size ? kIoError : answer;
}

int Stream::Get(std::span<char>& buffer, int object) {
  Data data = {
      .object = object, .size = static_cast<int32_t>(buffer.size()), .bytes = buffer.data()};
  const int answer = library_.sqluvget(output.controlBlock, &data, FreshResult());
  buffer = buffer.first(data.actualSize);
  return answer;
}

int Stream::End(int action) {
  return library_.sqluvend(action, std::exchange(output.controlBlock, nullptr), &output,
                           FreshResult());
}

int Stream::Delete() { return library_.sqluvdel(&input, &output, FreshResult()); }

}  // namespace standin::db2
