// Typed access to option lists: the keyed lists of variants in which configurations travel.
// Nothing here reports. What a getter hands out still belongs to the list, and a getter that fails
// leaves its out parameter alone.
#pragma once

#include <cstdint>

#include "lib/cmn/base/memory.h"
#include "lib/xtra/variant/variant.h"

namespace zr4 {

enum class OptionStatus {
  kDone = 0,
  kSyntax = 2,
  kInvalid = 5,  ///< No list, no name, a negative index, or a kind that options cannot have.
  kNotFound = 6,
  kOtherKind = 7,
  kCellServer = 8,  ///< It could not be reached, or it refused.
  kLocalFile = 9,
  kNoMemory = 10,
};

enum class OptionLookup { kByKey, kByPath };

VarKind BP_TypeOf(const CmnVar* var);

/// The entry, if it is of the kind asked for: an integer, a text, an array or a list.
OptionStatus BP_GetByName(const CmnVar& list, VarKind kind, const char* name, OptionLookup lookup,
                          const CmnVar*& entry);
OptionStatus BP_GetAt(const CmnVar& list, VarKind kind, int index, const CmnVar*& entry);

/// An integer is handed out as its low 32 bits; a string list is an array.
OptionStatus BP_GetIntByName(const CmnVar& list, const char* name, std::int32_t& value);
OptionStatus BP_GetStrByName(const CmnVar& list, const char* name, const char*& text);
OptionStatus BP_GetStrListByName(const CmnVar& list, const char* name, const CmnVar*& strings);
OptionStatus BP_GetListByName(const CmnVar& list, const char* name, const CmnVar*& inner);
OptionStatus BP_GetListByPath(const CmnVar& list, const char* path, const CmnVar*& inner);
OptionStatus BP_GetIntAt(const CmnVar& list, int index, std::int32_t& value);
OptionStatus BP_GetStrAt(const CmnVar& list, int index, const char*& text);

/// These give null in place of a status.
const CmnVar* BP_GetOptAt(const CmnVar& list, int index);
const char* BP_GetStr(const CmnVar& list, const char* name);
OwnedText BP_GetStrCopy(const CmnVar& list, const char* name);

int BP_StrListCount(const CmnVar& strings);
const char* BP_StrListAt(const CmnVar& strings, int index);

void BP_InitAsList(CmnVar& var);

/// Appends an entry, even when the name is there already. An array or a list starts empty and
/// takes no value. `entry`, if given, receives its place, valid until the list next changes.
OptionStatus BP_Add(CmnVar& list, const char* name, VarKind kind, VarArg value, CmnVar** entry);
OptionStatus BP_AddInt(CmnVar& list, const char* name, std::int32_t value);
OptionStatus BP_AddStr(CmnVar& list, const char* name, const char* text);
OptionStatus BP_AddStrList(CmnVar& list, const char* name);
OptionStatus BP_AddList(CmnVar& list, const char* name, CmnVar** entry);
/// Makes the entry at the path an empty list, whatever it was, creating the lists on the way.
OptionStatus BP_AddListByPath(CmnVar& list, const char* path, CmnVar** entry);

/// Replaces the value of an entry of the same kind, or appends the entry.
OptionStatus BP_Change(CmnVar& list, const char* name, VarKind kind, VarArg value);
OptionStatus BP_ChangeInt(CmnVar& list, const char* name, std::int32_t value);
OptionStatus BP_ChangeStr(CmnVar& list, const char* name, const char* text);
OptionStatus BP_ChangeStrListAdd(CmnVar& list, const char* name, const char* text);

/// The last entry takes the removed one's place.
OptionStatus BP_RemoveOptByName(CmnVar& list, const char* name);

/// The text form without the outer braces; `flags` are further ones of var_pack.
OwnedText BP_Pack(const CmnVar& list, unsigned flags = 0);
CmnVar BP_Unpack(const char* text, unsigned flags = 0);
/// After kSyntax the list holds what was complete before the fault.
OptionStatus BP_ParseBuffer(const char* text, CmnVar& list);

}  // namespace zr4
