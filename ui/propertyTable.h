#pragma once
// The attribute display table and the texts made from it. The table is a
// list of localisation keys ("config_property_str" ... "config_property_addHp_p");
// each text holds an attribute column key of the static rows, "|", the shown
// name, and optionally a third part that marks a percentage attribute.
// Equipment texts use the first 21 entries, fate texts all 24.
//
// setEffectText turns an equipment set's effect text (the "effect2",
// "effect4" and "effect6" of a set row, "KEY:value|KEY:value") into a
// readable line for the markup of the detail boxes and rich text: "|" reads
// as a blank, ":" as "+", and every whole attribute key reads as its name.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace gameui {

struct PropertyLabel {
  std::string key;   // the attribute's column in the static rows
  std::string name;  // the shown name
  bool percent = false;
};

inline constexpr std::size_t kEquipmentPropertyCount = 21;
inline constexpr std::size_t kPropertyCount = 24;

// The table's localisation keys, in order.
std::span<const std::string_view> propertyLabelKeys();

// The first `count` entries of the table (at most all of them) as localised
// now; an entry whose text lacks a key or a name is left out.
std::vector<PropertyLabel> propertyLabels(std::size_t count);

// The effect text with "|" as a blank, ":" as "+" and each attribute key of
// `labels` that stands as a whole word (not inside a longer run of letters,
// digits and "_": "MP" in "MPS" stays) replaced by its name, in one pass, so
// that a name is never replaced again; where two keys fit at one place the
// longer wins. The answer is escaped for markup (see markupEscape): nothing
// in it starts a row, a segment or a field.
std::string setEffectText(std::string_view effect, const std::vector<PropertyLabel>& labels);
// The same with the first 21 entries of the table.
std::string setEffectText(std::string_view effect);

// One markup row per attribute of `row` (a static row) whose value is above
// 0: the name ("<name> " in #eeeeee, size 16), "|", and "+value" in #00ee00,
// size 16, with one decimal and "%" for a percentage attribute, else none.
// Nothing for a row that is not an object.
std::string propertyValueRows(const platform::Value& row, const std::vector<PropertyLabel>& labels);

// The localised name of equipment part 1 to 6 (head, body, foot, necklace,
// sash, ring); empty for another part.
std::string equipmentPartName(std::int32_t part);

}  // namespace gameui
