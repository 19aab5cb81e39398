// The start and the end of an item in the open backup object. write_data.h writes its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/query/item.h"

namespace zr4 {

inline constexpr std::size_t kMaxExtAttrSize = 1024;

enum class Cataloguing { kCatalogue = 0, kOmit = 1 };

/// Writes the item's attributes, and the extended ones unless they are empty. Gives the item its
/// id. A name of more than 1023 characters keeps it out of the catalogue.
int ZR4_StartItemBackup(BarContext* context, ZR4_Item* item,
                        std::span<const std::byte> extended_attributes = {},
                        Cataloguing cataloguing = Cataloguing::kCatalogue);

/// Commits the data that is still pending. The item is over whatever the result.
int ZR4_EndItemBackup(BarContext* context, int completion_code);

int ZR4_BackupEmptyItem(BarContext* context, const char* name, FileType type);

/// The attribute record and, in an encrypted object, the record that leads to the item's key.
int ZR4_WriteObjAttr(BarContext* context, ZR4_Item& item, Cataloguing cataloguing);

/// Fills a record of extended attributes. `record` is all of its room, from BmAlloc.
void ZR4_SetDAExtAttrRec(std::span<std::byte> record, std::uint32_t item_id,
                         std::span<const std::byte> data);

}  // namespace zr4
