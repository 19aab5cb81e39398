#include "lib/cmn/text/medium_text.h"

#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/options/global_options.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/object_name.h"

namespace zr4 {
namespace {

/// In a physical location, what stands before the side of a disk.
constexpr std::string_view kDiskSide = ".fd";

const char* SideSuffix(long side) {
  if (side == 0) return " A";
  return side == 1 ? " B" : "";
}

void AppendLabel(NameText& text, const char* label) {
  if (View(label).empty()) return;
  text += " ";
  text += label;
}

}  // namespace

const char* StrToUserLabel(unsigned flags, const char* id, const char* label) {
  static constinit NameText text;
  if ((flags & kLabelWithId) != 0) {
    text.Printf("[%s]", OrEmpty(id));
    AppendLabel(text, label);
  } else {
    text = LabelText(label);
  }
  return text.c_str();
}

const char* StrToUserLocation(const char* label, const char* location, const char* library) {
  static constinit NameText text;
  if (!View(library).empty()) {
    NameText slot;
    long side = kNoSide;
    StrFromPhyLocation(location, slot.buffer(), side);
    text.Printf("[%s: %5s%s]", library, slot, SideSuffix(side));
    AppendLabel(text, label);
  } else if (!glNonResidentLocation.empty()) {
    text.Printf("[%s] %s", glNonResidentLocation, OrEmpty(label));
  } else {
    text = LabelText(label);
  }
  return text.c_str();
}

void StrToPhyLocation(std::span<char> out, const char* slot, long side) {
  FormatInto(out.data(), out.size(), "%6s %ld", OrEmpty(slot), side);
}

void StrFromPhyLocation(const char* text, std::span<char> slot, long& side) {
  const std::string_view location = TrimmedFront(View(text));
  const std::size_t blank = location.rfind(' ');
  side = kNoSide;
  if (blank != std::string_view::npos) {
    const std::size_t disk = location.find(kDiskSide);
    const std::size_t number = disk != std::string_view::npos ? disk + kDiskSide.size() : blank;
    side = NumberOr<long>(location.data() + number);
  }
  CopyText(slot, location.substr(0, blank));
}

void StrToMagDescription(std::span<char> out, const char* first, const char* second) {
  FormatInto(out.data(), out.size(), "%s_%s", OrEmpty(first), OrEmpty(second));
}

void StrFromMagDescription(const char* text, std::span<char> first, std::span<char> second) {
  const std::string_view description = View(text);
  const std::size_t joint = description.rfind('_');
  if (joint == std::string_view::npos) return;
  CopyText(second, description.substr(joint + 1));
  CopyText(first, description.substr(0, joint));
}

}  // namespace zr4
