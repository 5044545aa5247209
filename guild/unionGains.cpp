/*
 * Splits a package delta into the two things shown to the player: toast texts for risen currencies
 * and a list of goods. gainTexts subtracts the stored player totals from the delta's, so once the
 * delta is merged the differences would vanish. A delta that is not an object gives no texts and
 * no list.
 */
#include "guild/unionGains.h"

#include <string>

#include "data/GameConfigure.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

namespace guild {

std::vector<std::string> gainTexts(const platform::Value& delta, const std::vector<GainName>& names,
                                   std::string_view formatKey) {
  std::vector<std::string> texts;
  const platform::Dict* changes = delta.if_object();
  if (!changes) return texts;
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  for (const GainName& name : names) {
    const auto it = changes->find(name.key);
    if (it == changes->end()) continue;
    // With 500 stored, a delta total of 620 gives a gain of 120, while 501 gives 1 and adds no
    // text.
    const long long gain = static_cast<long long>(platform::int64Value(it->value())) -
                           static_cast<long long>(platform::int64Value(platform::get(player, name.key)));
    if (gain > 1) {
      texts.push_back(gameui::localizedFormat(formatKey, {gameui::localizedText(name.nameKey), gain}));
    }
  }
  return texts;
}

void showGains(const platform::Value& delta, const std::vector<GainName>& names, std::string_view formatKey) {
  for (const std::string& text : gainTexts(delta, names, formatKey)) gameui::ShowItem::showItemAct(text);
}

std::optional<platform::List> goodsOfDelta(const platform::Value& delta) {
  const platform::Dict* changes = delta.if_object();
  if (!changes) return std::nullopt;
  // The keys are erased from a copy, so the caller's delta stays whole for merging.
  platform::Dict goods = *changes;
  for (const char* key : {"coin1", "coin2", "coin3", "exp", "train"}) goods.erase(key);
  if (goods.empty()) return std::nullopt;
  return GameConfigure::shared().getPackageAddData(platform::Value(std::move(goods)));
}

}  // namespace guild
