/*
 * Turns the localised attribute table into labels, and uses those labels to write value rows and
 * set effect texts. propertyLabels reads the strings afresh at each call and the two text builders
 * take its result, so a list of labels reflects the strings of the moment it was built. Nothing
 * but the constant key arrays is kept between calls.
 */
#include "ui/propertyTable.h"

#include <array>

#include "platform/foundation/Strings.h"
#include "ui/RichTextLayout.h"
#include "ui/localizedFormat.h"

namespace gameui {

namespace {

constexpr std::array<std::string_view, kPropertyCount> kPropertyLabelKeys = {
    "config_property_str", "config_property_dex",    "config_property_vit",   "config_property_int",
    "config_property_hp",  "config_property_mp",     "config_property_atk",   "config_property_stk",
    "config_property_def", "config_property_spd",    "config_property_mps",   "config_property_mpr",
    "config_property_hit", "config_property_mis",    "config_property_bok",   "config_property_cot",
    "config_property_cri", "config_property_cpr",    "config_property_pen",   "config_property_tuf",
    "config_property_cob", "config_property_hurt_p", "config_property_addHp", "config_property_addHp_p"};

// Letters, digits and "_" make up a word; a key counts only where it is a
// whole word of the effect text.
bool isEffectWordByte(char c) {
  // Bytes of UTF-8 text outside ASCII are not word bytes, so a key may stand directly beside a
  // Chinese character.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::span<const std::string_view> propertyLabelKeys() { return kPropertyLabelKeys; }

std::string propertyValueRows(const platform::Value& row, const std::vector<PropertyLabel>& labels) {
  std::string rows;
  if (!row.is_object()) return rows;
  for (const PropertyLabel& label : labels) {
    const double value = platform::doubleValue(platform::get(row, label.key));
    // The negated test also skips NaN, which `value <= 0` would let through.
    if (!(value > 0)) continue;
    rows += formatText("%@ #eeeeee#16#0", {label.name});
    // The percent sign goes in as an argument: 12.5 gives "|+12.5%#00ee00#16#0*".
    rows += label.percent ? formatText("|+%.1f%@#00ee00#16#0*", {value, std::string("%")})
                          : formatText("|+%.0f#00ee00#16#0*", {value});
  }
  return rows;
}

std::string equipmentPartName(std::int32_t part) {
  static constexpr std::array<std::string_view, 6> kEquipmentPartKeys = {
      "config_equipment_part_head",     "config_equipment_part_body", "config_equipment_part_foot",
      "config_equipment_part_necklace", "config_equipment_part_sash", "config_equipment_part_ring"};
  // Without this check part 0 would turn into a huge unsigned index.
  if (part < 1 || part > 6) return std::string();
  return localizedText(kEquipmentPartKeys[static_cast<std::size_t>(part - 1)]);
}

std::vector<PropertyLabel> propertyLabels(std::size_t count) {
  std::vector<PropertyLabel> labels;
  const std::size_t n = count < kPropertyCount ? count : kPropertyCount;
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::string> parts = platform::split(localizedText(kPropertyLabelKeys[i]), '|');
    // Skipped entries leave no gap, so a label's index need not match its place in the key table.
    if (parts.size() < 2 || parts[0].empty()) continue;
    labels.push_back({parts[0], parts[1], parts.size() > 2});
  }
  return labels;
}

std::string setEffectText(std::string_view effect, const std::vector<PropertyLabel>& labels) {
  std::string text(effect);
  for (char& c : text) {
    if (c == '|')
      c = ' ';
    else if (c == ':')
      c = '+';
  }
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const PropertyLabel* found = nullptr;
    // A key may begin only at the start or after a non-word byte; without this "HP" would match
    // inside "XHP".
    if (at == 0 || !isEffectWordByte(text[at - 1])) {
      for (const PropertyLabel& label : labels) {
        const std::size_t length = label.key.size();
        if (length == 0 || text.compare(at, length, label.key) != 0) continue;
        if (at + length < text.size() && isEffectWordByte(text[at + length])) continue;
        // Strictly longer, so of two equal keys the earlier label stays.
        if (!found || length > found->key.size()) found = &label;
      }
    }
    if (found) {
      out += found->name;
      at += found->key.size();
    } else {
      out.push_back(text[at++]);
    }
  }
  // Escaping comes last so that the names put in are covered as well as the effect's own text.
  return markupEscape(out);
}

std::string setEffectText(std::string_view effect) {
  return setEffectText(effect, propertyLabels(kEquipmentPropertyCount));
}

}  // namespace gameui
