// The detail texts of owned equipment, jewels, item stacks and fates, as
// rich-text markup. Names and descriptions from the static data are escaped
// before they go into the markup.

#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"
#include "data/PlayerDataHelper.h"
#include "platform/foundation/Strings.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"

using platform::Dict;
using platform::List;
using platform::Value;
using playerhelper::intForKey;
using playerhelper::objectForId;

namespace {

// The order matters, because callers take a prefix of this table: equipment texts and set effects
// use the first 21 entries, ending at "cob", while jewels and fates use all 24. An entry inserted
// earlier shifts what equipment shows, so the two counts below must change with the table.
constexpr std::string_view kAttributeLabelKeys[] = {
    "config_property_str", "config_property_dex",    "config_property_vit",   "config_property_int",
    "config_property_hp",  "config_property_mp",     "config_property_atk",   "config_property_stk",
    "config_property_def", "config_property_spd",    "config_property_mps",   "config_property_mpr",
    "config_property_hit", "config_property_mis",    "config_property_bok",   "config_property_cot",
    "config_property_cri", "config_property_cpr",    "config_property_pen",   "config_property_tuf",
    "config_property_cob", "config_property_hurt_p", "config_property_addHp", "config_property_addHp_p"};
constexpr std::size_t kEquipmentLabels = 21;
// Must not exceed the length of the table above, since labels() indexes it without a bounds check.
constexpr std::size_t kAllLabels = 24;
// The one fate id whose tooltip also prints the "info" text of its row.
constexpr std::int32_t kFateWithDescription = 37;
// Highest level a jewel or fate may have and still get a text; above it the describe methods
// return nothing.
constexpr std::int32_t kTopLevel = 10;

// `key` is the field to read from a static row, `text` the wording shown, and `percent` selects
// the format with a percent sign.
struct Label {
  std::string key, text;
  bool percent = false;
};

// The first `count` labels; entries whose text does not have a key and a
// label are left out.
std::vector<Label> labels(std::size_t count) {
  std::vector<Label> out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<std::string> parts =
        platform::split(gameui::localizedText(kAttributeLabelKeys[i]), '|');
    // The localized text carries its own key: "atk|Attack" gives a plain label, and any third
    // part, as in "cri|Critical|1", marks a percentage. The content of that third part is not
    // read.
    if (parts.size() < 2) continue;
    out.push_back({parts[0], parts[1], parts.size() > 2});
  }
  return out;
}

// One line per label whose value in `row` is above 0.
std::string attributeLines(const Value& row, std::size_t count) {
  std::string lines;
  for (const Label& label : labels(count)) {
    const double value = platform::doubleValue(platform::get(row, label.key));
    // Written as a negation so that NaN is skipped along with zero and negative values.
    if (!(value > 0)) continue;
    lines += gameui::formatText("%@ #eeeeee#16#0", {label.text});
    // Percent values are printed as stored, without scaling: 12.34 becomes "+12.3%", and under a
    // plain label "+12". The percent sign goes in as an argument so that it never has to be
    // escaped in the format string.
    lines += label.percent ? gameui::formatText("|+%.1f%@#00ee00#16#0*", {value, std::string("%")})
                           : gameui::formatText("|+%.0f#00ee00#16#0*", {value});
  }
  return lines;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position, so without this return the loop would keep
  // inserting without end.
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Takes the owned entry, not its static row, because "isTrade" belongs to the single piece. Any
// value but 1, a missing one included, reads as not tradable.
std::string tradeLine(const Value& entry) {
  return gameui::localizedText(intForKey(entry, "isTrade") == 1 ? "player_data_helper_trade"
                                                                : "player_data_helper_no_trade");
}

// Takes the static row, where "price" is kept; a row without one shows 0.
std::string saleLine(const Value& row) {
  return gameui::localizedFormat("player_data_helper_can_sale",
                                 {static_cast<long long>(intForKey(row, "price"))});
}

// Inserts the text as it is, so static names and descriptions must go through markupEscape before
// they get here.
std::string plain(std::string_view text) {
  return gameui::formatText("%@#eeeeee#16#0*", {std::string(text)});
}

// Checks the range first, so that the lookup in gameui is asked only for parts 1 to 6.
std::optional<std::string> equipmentPartName(std::int32_t part) {
  if (part < 1 || part > 6) return std::nullopt;
  return gameui::equipmentPartName(part);
}

// Holds the replaceable test in a function-local static, which exists from the first call on,
// whatever the initialization order. It returns a reference so that setIsPad can assign to it.
std::function<bool()>& isPadFunction() {
  static std::function<bool()> isPad = [] { return gameui::StringSprite::isPad(); };
  return isPad;
}

}  // namespace

// An empty function is accepted; finishTooltip then uses the sizes for devices other than the pad.
void PlayerDataHelper::setIsPad(std::function<bool()> isPad) { isPadFunction() = std::move(isPad); }

// Parses the "qcolors" setting on each call. With "1:ffffff|2:00ee00", quality 2 gives "00ee00".
// Entries without exactly two parts are dropped, and the last entry of a repeated quality wins.
std::string PlayerDataHelper::qualityColorHex(std::int32_t quality) const {
  const auto& setting = store_.staticRows().setting;
  const std::string colors = setting ? platform::stringValue(setting("qcolors")) : std::string();
  Dict table;
  for (const std::string& entry : platform::split(colors, '|')) {
    const std::vector<std::string> parts = platform::split(entry, ':');
    if (parts.size() == 2) table[parts[0]] = parts[1];
  }
  const Value& color = platform::get(table, std::to_string(quality));
  // A quality without a colour shows white.
  return color.is_string() ? std::string(color.get_string()) : "ffffff";
}

std::string PlayerDataHelper::finishTooltip(std::string text) const {
  const std::function<bool()>& isPad = isPadFunction();
  if (isPad && isPad()) return text;
  // Each marker grows once, since no replacement yields a pattern that a later step looks for.
  // Sizes 14 and 16 both end up as 18.
  text = replaceAll(std::move(text), "#14#", "#18#");
  text = replaceAll(std::move(text), "#16#", "#18#");
  return replaceAll(std::move(text), "#20#", "#22#");
}

// Any other kind, 5 included, gives nothing.
std::optional<std::string> PlayerDataHelper::getDescribetion(std::int32_t id, std::int32_t kind) const {
  switch (kind) {
    case 1:
      return getEquipDescribe(id, 0);
    case 2:
      return getFateDescribe(id);
    case 3:
    case 4:
      return getItemDescribe(id);
    case 6:
      return getJewelDescribe(id);
    default:
      return std::nullopt;
  }
}

// Follows the piece to its static row and from there to its set. Piece and row are required, but a
// missing set only means quality 0 for the name's colour and empty set effects.
std::optional<std::string> PlayerDataHelper::getEquipDescribe(std::int32_t id, std::int32_t rid) const {
  if (id < 1) return std::nullopt;
  const Value piece = getEquipmentById(id);
  const Value row = equipRowOf(piece);
  if (!piece.is_object() || !row.is_object()) return std::nullopt;
  const Value set = setRowOf(row);
  std::string text = "^1*" + gameui::markupEscape(platform::stringValue(platform::get(row, "name")));
  // A piece takes its colour from the quality of its set; jewels, items and fates use the quality
  // in their own row.
  text += "#" + qualityColorHex(intForKey(set, "quality")) + "#20#0*^4*";
  text += tradeLine(piece);
  text += plain(gameui::localizedFormat("player_data_helper_use_level",
                                        {static_cast<long long>(intForKey(row, "limit"))})) +
          "^4*";
  text += plain(gameui::localizedFormat("player_data_helper_equip_type",
                                        {equipmentPartName(intForKey(row, "part")).value_or("")}));
  text += attributeLines(row, kEquipmentLabels);
  const std::int32_t level = intForKey(piece, "level");
  if (level > 0) {
    const auto& levelRows = store_.staticRows().equipmentLevel;
    // The upgrade row is found by body part and level, not by piece, so two pieces of the same
    // part and level show the same bonus. Without a getter the row stays null and no upgrade line
    // is added.
    const Value levelRow = levelRows ? levelRows(intForKey(row, "part"), level) : Value();
    for (const Label& label : labels(kEquipmentLabels)) {
      const double value = platform::doubleValue(platform::get(levelRow, label.key));
      if (!(value > 0)) continue;
      text += gameui::localizedFormat("player_data_helper_upgrade",
                                      {static_cast<long long>(level), label.text, value});
    }
  }
  if (rid > 0) {
    text += "^10*";
    std::string bonus[3];
    const std::vector<gameui::PropertyLabel> setLabels = gameui::propertyLabels(kEquipmentLabels);
    for (int tier = 0; tier < 3; ++tier) {
      // Tiers 0, 1 and 2 read "effect2", "effect4" and "effect6".
      bonus[tier] = gameui::setEffectText(
          platform::stringValue(platform::get(set, "effect" + std::to_string(2 * (tier + 1)))), setLabels);
    }
    // getRoleSuit is keyed by the decimal set id, so "sid" is turned into text first.
    const std::int32_t pieces =
        platform::intValue(platform::get(getRoleSuit(rid), std::to_string(intForKey(row, "sid"))));
    text += gameui::localizedFormat(
        pieces <= 1 ? "player_data_helper_set_info_1" : "player_data_helper_set_info_2",
        {static_cast<long long>(pieces)});
    static constexpr std::string_view kTierKeys[] = {
        "player_data_helper_two_set", "player_data_helper_four_set", "player_data_helper_six_set"};
    for (int tier = 0; tier < 3; ++tier) {
      // With 5 pieces worn, the tiers for two and four are white and the one for six is grey.
      const bool active = pieces >= 2 * (tier + 1);
      text += gameui::formatText(active ? "%@%@#ffffff#14#0*" : "%@%@#888888#14#0*",
                                 {gameui::localizedText(kTierKeys[tier]), bonus[tier]});
    }
  }
  text += "^4*" + saleLine(row) + "^4*";
  return finishTooltip(std::move(text));
}

// The jewel's "gid" selects the static row for name, quality and parts, and "gid" with the level
// selects the row of attributes.
std::optional<std::string> PlayerDataHelper::getJewelDescribe(std::int32_t id) const {
  const Value jewel = recordlist::copyOf(recordlist::findById(jewels_, id));
  const std::int32_t gid = intForKey(jewel, "gid");
  const std::int32_t level = intForKey(jewel, "level");
  const Value& row = objectForId(jewelInfos_, gid);
  if (!jewel.is_object() || gid < 1 || level > kTopLevel || !row.is_object()) return std::nullopt;
  std::string text = gameui::localizedFormat(
      "player_data_helper_level", {gameui::markupEscape(platform::stringValue(platform::get(row, "name"))),
                                   static_cast<long long>(level)});
  text += "#" + qualityColorHex(intForKey(row, "quality")) + "#20#0*^4*";
  text += tradeLine(jewel);
  text += gameui::localizedText("player_data_helper_parts") + "*";
  const Value& parts = platform::get(row, "parts");
  if (!parts.is_null()) {
    std::string names;
    for (const std::string& part : platform::split(platform::stringValue(parts), '|')) {
      // Part numbers outside 1 to 6 are skipped, so the list may end up empty.
      if (std::optional<std::string> name = equipmentPartName(platform::intValue(Value(part))))
        names += *name + ",";
    }
    // pop_back on an empty string is undefined, hence the test before the trailing comma is cut.
    if (!names.empty()) {
      names.pop_back();
      text += names + "*";
    }
  }
  const auto& levelRows = store_.staticRows().jewelLevel;
  const Value current = levelRows ? levelRows(gid, level) : Value();
  const Value next = levelRows ? levelRows(gid, level + 1) : Value();
  // The lines are built first so that the heading appears only when there is at least one
  // attribute below it. The next level follows the same rule, which drops its section when that
  // row has nothing to show.
  if (std::string lines = attributeLines(current, kAllLabels); !lines.empty()) {
    text += "^4*" + plain("效果:") + lines;
  }
  if (std::string lines = attributeLines(next, kAllLabels); !lines.empty()) {
    text += "^5*" + plain(gameui::localizedText("player_data_helper_next_effect")) + lines;
  }
  text += "^8*" + saleLine(row) + "^4*";
  return finishTooltip(std::move(text));
}

// `id` names the owned stack; its "iid" leads to the static row.
std::optional<std::string> PlayerDataHelper::getItemDescribe(std::int32_t id) const {
  const Value stack = getItem(id);
  const Value& row = objectForId(itemInfos_, intForKey(stack, "iid"));
  if (!stack.is_object() || !row.is_object()) return std::nullopt;
  std::string text = "^2*" + gameui::markupEscape(platform::stringValue(platform::get(row, "name")));
  text += "#" + qualityColorHex(intForKey(row, "quality")) + "#20#0*^8*";
  text += tradeLine(stack) + "^5*";
  text += plain(gameui::localizedText("player_data_helper_effect"));
  text += plain(gameui::markupEscape(platform::stringValue(platform::get(row, "info")))) + "^5*";
  // Only items leave the sale line out when the price is not above 0; the other tooltips print it
  // regardless.
  if (intForKey(row, "price") > 0) text += "^5*" + saleLine(row) + "^5*";
  return finishTooltip(std::move(text));
}

std::optional<std::string> PlayerDataHelper::getFateDescribe(std::int32_t id) const {
  const Value fate = getFate(id);
  const std::int32_t fid = intForKey(fate, "fid");
  const std::int32_t level = intForKey(fate, "level");
  const Value& row = objectForId(fateInfos_, fid);
  // Unlike a jewel, a fate must also have a level of at least 1.
  if (!fate.is_object() || level < 1 || level > kTopLevel || !row.is_object()) return std::nullopt;
  std::string text = gameui::localizedFormat(
      "player_data_helper_level", {gameui::markupEscape(platform::stringValue(platform::get(row, "name"))),
                                   static_cast<long long>(level)});
  text += "#" + qualityColorHex(intForKey(row, "quality")) + "#20#0*^5*";
  text += tradeLine(fate);
  const auto& levelRows = store_.staticRows().fateLevel;
  const Value current = levelRows ? levelRows(fid, level) : Value();
  const Value next = levelRows ? levelRows(fid, level + 1) : Value();
  // Progress is the fate's own "exp" against the "exp" in the next level's row, for example 30 of
  // 100. When there is no next row there is no target, so the line is left out.
  if (next.is_object()) {
    text += plain(gameui::localizedFormat(
        "player_data_helper_exp",
        {static_cast<long long>(intForKey(fate, "exp")), static_cast<long long>(intForKey(next, "exp"))}));
  }
  if (std::string lines = attributeLines(current, kAllLabels); !lines.empty()) {
    text += "^5*" + plain("效果:") + lines;
  }
  if (std::string lines = attributeLines(next, kAllLabels); !lines.empty()) {
    text += "^5*" + plain(gameui::localizedText("player_data_helper_next_effect")) + lines;
  }
  if (fid == kFateWithDescription) {
    text += "^5*" + plain(gameui::localizedText("player_data_helper_dec"));
    text += plain(gameui::markupEscape(platform::stringValue(platform::get(row, "info"))));
  }
  text += "^10*" + saleLine(row) + "^5*";
  return finishTooltip(std::move(text));
}
