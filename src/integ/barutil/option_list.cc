#include "integ/barutil/option_list.h"

#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

using enum OptionStatus;

/// Null for the kinds that an option cannot have.
const VarClass* OptionClass(VarKind kind) {
  switch (kind) {
    case VarKind::kInteger:
      return &var_class_int;
    case VarKind::kText:
      return &var_class_string;
    case VarKind::kArray:
      return &var_class_array;
    case VarKind::kList:
      return &var_class_list;
    default:
      return nullptr;
  }
}

bool IsList(const CmnVar& var) { return BP_TypeOf(&var) == VarKind::kList; }

bool IsValid(const CmnVar& list, const char* name, VarKind kind) {
  return IsList(list) && name != nullptr && OptionClass(kind) != nullptr;
}

OptionStatus HandOut(const CmnVar* found, VarKind kind, const CmnVar*& entry) {
  if (found == nullptr) return kNotFound;
  if (BP_TypeOf(found) != kind) return kOtherKind;
  entry = found;
  return kDone;
}

OptionStatus Stored(CmnVar* place, CmnVar** entry) {
  if (entry != nullptr) *entry = place;
  return kDone;
}

}  // namespace

VarKind BP_TypeOf(const CmnVar* var) { return CmnVarKind(var); }

OptionStatus BP_GetByName(const CmnVar& list, VarKind kind, const char* name, OptionLookup lookup,
                          const CmnVar*& entry) {
  if (!IsValid(list, name, kind)) return kInvalid;
  const bool by_path = lookup == OptionLookup::kByPath;
  return HandOut(by_path ? CmnVarGetPath(&list, name) : CmnVarGet(&list, name), kind, entry);
}

OptionStatus BP_GetAt(const CmnVar& list, VarKind kind, int index, const CmnVar*& entry) {
  if (!IsList(list) || index < 0 || OptionClass(kind) == nullptr) return kInvalid;
  return HandOut(CmnVarAt(&list, index), kind, entry);
}

OptionStatus BP_GetIntByName(const CmnVar& list, const char* name, std::int32_t& value) {
  const CmnVar* entry = nullptr;
  const auto status = BP_GetByName(list, VarKind::kInteger, name, OptionLookup::kByKey, entry);
  if (status == kDone) value = static_cast<std::int32_t>(CmnVarCastInt64(entry));
  return status;
}

OptionStatus BP_GetStrByName(const CmnVar& list, const char* name, const char*& text) {
  const CmnVar* entry = nullptr;
  const auto status = BP_GetByName(list, VarKind::kText, name, OptionLookup::kByKey, entry);
  if (status == kDone) text = CmnVarCastText(entry);
  return status;
}

OptionStatus BP_GetStrListByName(const CmnVar& list, const char* name, const CmnVar*& strings) {
  return BP_GetByName(list, VarKind::kArray, name, OptionLookup::kByKey, strings);
}

OptionStatus BP_GetListByName(const CmnVar& list, const char* name, const CmnVar*& inner) {
  return BP_GetByName(list, VarKind::kList, name, OptionLookup::kByKey, inner);
}

OptionStatus BP_GetListByPath(const CmnVar& list, const char* path, const CmnVar*& inner) {
  return BP_GetByName(list, VarKind::kList, path, OptionLookup::kByPath, inner);
}

OptionStatus BP_GetIntAt(const CmnVar& list, int index, std::int32_t& value) {
  const CmnVar* entry = nullptr;
  const auto status = BP_GetAt(list, VarKind::kInteger, index, entry);
  if (status == kDone) value = static_cast<std::int32_t>(CmnVarCastInt64(entry));
  return status;
}

OptionStatus BP_GetStrAt(const CmnVar& list, int index, const char*& text) {
  const CmnVar* entry = nullptr;
  const auto status = BP_GetAt(list, VarKind::kText, index, entry);
  if (status == kDone) text = CmnVarCastText(entry);
  return status;
}

const CmnVar* BP_GetOptAt(const CmnVar& list, int index) {
  const CmnVar* entry = nullptr;
  BP_GetAt(list, VarKind::kList, index, entry);
  return entry;
}

const char* BP_GetStr(const CmnVar& list, const char* name) {
  const char* text = nullptr;
  BP_GetStrByName(list, name, text);
  return text;
}

OwnedText BP_GetStrCopy(const CmnVar& list, const char* name) {
  return StrNullCopyA(BP_GetStr(list, name));
}

int BP_StrListCount(const CmnVar& strings) {
  return BP_TypeOf(&strings) == VarKind::kArray ? CmnVarLength(&strings) : 0;
}

const char* BP_StrListAt(const CmnVar& strings, int index) {
  if (BP_TypeOf(&strings) != VarKind::kArray) return nullptr;
  return CmnVarCastText(CmnVarAt(&strings, index));
}

void BP_InitAsList(CmnVar& var) { var = CmnVarList(); }

OptionStatus BP_Add(CmnVar& list, const char* name, VarKind kind, VarArg value, CmnVar** entry) {
  if (!IsValid(list, name, kind)) return kInvalid;
  return Stored(CmnVarListAdd(&list, name, CmnVarNew(OptionClass(kind), value)), entry);
}

OptionStatus BP_AddInt(CmnVar& list, const char* name, std::int32_t value) {
  return BP_Add(list, name, VarKind::kInteger, value, nullptr);
}

OptionStatus BP_AddStr(CmnVar& list, const char* name, const char* text) {
  return BP_Add(list, name, VarKind::kText, text, nullptr);
}

OptionStatus BP_AddStrList(CmnVar& list, const char* name) {
  return BP_Add(list, name, VarKind::kArray, {}, nullptr);
}

OptionStatus BP_AddList(CmnVar& list, const char* name, CmnVar** entry) {
  return BP_Add(list, name, VarKind::kList, {}, entry);
}

OptionStatus BP_AddListByPath(CmnVar& list, const char* path, CmnVar** entry) {
  CmnVar* place = CmnVarFindPath(&list, path);
  if (place == nullptr) return kInvalid;
  BP_InitAsList(*place);
  return Stored(place, entry);
}

OptionStatus BP_Change(CmnVar& list, const char* name, VarKind kind, VarArg value) {
  if (!IsValid(list, name, kind)) return kInvalid;
  const CmnVar* existing = CmnVarGet(&list, name);
  if (existing != nullptr && BP_TypeOf(existing) != kind) return kOtherKind;
  CmnVarSet(&list, name, CmnVarNew(OptionClass(kind), value));
  return kDone;
}

OptionStatus BP_ChangeInt(CmnVar& list, const char* name, std::int32_t value) {
  return BP_Change(list, name, VarKind::kInteger, value);
}

OptionStatus BP_ChangeStr(CmnVar& list, const char* name, const char* text) {
  return BP_Change(list, name, VarKind::kText, text);
}

OptionStatus BP_ChangeStrListAdd(CmnVar& list, const char* name, const char* text) {
  if (!IsList(list) || name == nullptr) return kInvalid;
  CmnVar* strings = CmnVarGet(&list, name);
  if (strings == nullptr) return kNotFound;
  if (BP_TypeOf(strings) != VarKind::kArray) return kInvalid;
  CmnVarPush(strings, CmnVarText(text));
  return kDone;
}

OptionStatus BP_RemoveOptByName(CmnVar& list, const char* name) {
  if (!IsList(list) || name == nullptr) return kInvalid;
  return CmnVarListDel(&list, name) ? kDone : kNotFound;
}

OwnedText BP_Pack(const CmnVar& list, unsigned flags) {
  const CmnVarPackOptions options = {.flags = flags | var_pack::kNoBraces};
  return CmnVarPackEx(&list, &options);
}

CmnVar BP_Unpack(const char* text, unsigned flags) {
  CmnVarPackOptions options = {.flags = flags | var_pack::kNoBraces};
  return CmnVarUnpackEx(text, &options);
}

OptionStatus BP_ParseBuffer(const char* text, CmnVar& list) {
  CmnVarPackOptions options = {.flags = var_pack::kNoBraces};
  list = CmnVarUnpackEx(text, &options);
  return options.error ? kSyntax : kDone;
}

}  // namespace zr4
