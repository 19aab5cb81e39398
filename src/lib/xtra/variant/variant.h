// Variants: the values of which configurations and option sets are made.
//
// A variant owns all that it holds and releases it when it goes out of scope. It is moved, never
// copied by accident: storing it in an array or a list hands it over, and CmnVarCopy duplicates it.
// Every function takes a null variant for the empty value, so look-ups chain without checks:
//   const char* user = CmnVarCastText(CmnVarGet(&config, "Username"));
// A variant of the wrong kind is left alone and gives null or 0; no error is marked.
//
// collections.h has arrays and lists, text_editing.h edits texts, text_form.h writes and reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "lib/cmn/base/memory.h"

namespace zr4 {

enum class VarKind { kEmpty = 0, kInteger = 1, kText = 2, kRange = 3, kArray = 4, kList = 5 };

/// Releasing, copying, comparing and packing recurse, so whatever builds a variant from outside
/// input (the parser, key paths) nests at most this many arrays and lists.
inline constexpr int kMaxVarDepth = 256;

struct CmnVar;
struct VarListEntry;

/// The operations of one kind; classes.h has them.
struct VarClass;
inline constexpr const VarClass* var_class_undef = nullptr;
extern const VarClass var_class_int;
extern const VarClass var_class_string;
extern const VarClass var_class_range;
extern const VarClass var_class_array;
extern const VarClass var_class_list;

struct VarText {
  std::size_t size;  ///< Of the buffer; 0 when the characters are not ours.
  std::size_t length;
  char* chars;  ///< NUL-ended, or null for a text variant without text.
};

struct VarRange {
  std::int32_t low;
  std::int32_t high;
};

template <typename T>
struct VarStorage {
  std::size_t capacity;
  std::size_t count;
  T* items;

  T* begin() const { return items; }
  T* end() const { return items + count; }
};

/// The empty value: `return VarUndef;`
inline constexpr struct VarUndefined {
} VarUndef;

/// Releases the contents now and leaves the empty value.
void CmnVarFree(CmnVar* var);

struct CmnVar {
  /// The class says which member counts. All zeros is a valid start for each.
  union Contents {
    VarText text;
    std::int64_t integer;
    VarRange range;
    VarStorage<CmnVar> array;
    VarStorage<VarListEntry> list;
  };

  constexpr CmnVar() = default;
  constexpr CmnVar(VarUndefined /*empty*/) {}
  CmnVar(CmnVar&& other) noexcept
      : varClass(std::exchange(other.varClass, nullptr)), as(std::exchange(other.as, {})) {}
  CmnVar& operator=(CmnVar other) noexcept {
    std::swap(varClass, other.varClass);
    std::swap(as, other.as);
    return *this;
  }
  ~CmnVar() { CmnVarFree(this); }

  const VarClass* varClass = nullptr;
  Contents as = {};
};

struct VarListEntry {
  std::uint32_t hash;  ///< hashfn_itstring of the key.
  OwnedText key;       ///< Null for an entry without key.
  CmnVar value;
};

VarKind CmnVarKind(const CmnVar* var);

/// An argument of a class's constructor.
using VarArg = std::variant<std::int64_t, const char*>;

/// A variant of the class, made from an integer, a text or two bounds. Without arguments it is 0,
/// a text variant without text, an empty array or an empty list.
CmnVar CmnVarVNew(const VarClass* var_class, std::span<const VarArg> arguments);

template <typename... Args>
CmnVar CmnVarNew(const VarClass* var_class, Args... args) {
  return CmnVarVNew(var_class, std::array<VarArg, sizeof...(Args)>{VarArg(args)...});
}

CmnVar CmnVarInt64(std::int64_t value);
CmnVar CmnVarRange(std::int32_t low, std::int32_t high);

/// A copy of the text, byte for byte. Null gives a text variant without text.
CmnVar CmnVarText(const char* text);
inline CmnVar CmnVarAsciiText(const char* text) { return CmnVarText(text); }
inline CmnVar CmnVarUtf8Text(const char* text) { return CmnVarText(text); }

/// Borrows the text, which must outlive the variant. Editing the variant copies it first.
CmnVar CmnVarConstText(const char* text);

/// A deep copy.
CmnVar CmnVarCopy(const CmnVar* var);

/// Negative, 0 or positive; always -1 when the kinds differ. The order of a list does not count.
int CmnVarCmp(const CmnVar* a, const CmnVar* b);

/// True for the empty value, the integer 0, an empty text, array or list, and every range.
bool CmnVarIsEmpty(const CmnVar* var);

/// An integer's value, or the number with which a text begins.
std::int64_t CmnVarCastInt64(const CmnVar* var);

/// A text's characters (null when it has none), or afromi64 of an integer.
const char* CmnVarCastText(const CmnVar* var);

/// The value in decimal. Valid until the next call of this, StrFromInt or their kin.
const char* afromi64(std::int64_t value);

/// At most `length` characters of the text, in a zero-filled buffer of `length` + 1 bytes.
OwnedText CmnStrNDup(const char* text, std::size_t length);
/// A copy of the bytes; null data gives zeros.
OwnedText CmnMemDup(const void* data, std::size_t size);

}  // namespace zr4
