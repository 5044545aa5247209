/*
 * Connects the UI toolkit's hooks to the static tables and the player store. install writes
 * lambdas into the shared hooks object, and they reach the data through two getters run at call
 * time; the public overloads differ in what those getters return. Installing again replaces the
 * earlier hooks.
 */
#include "data/uiHooks.h"

#include <functional>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "ui/GameHooks.h"

namespace {

void install(std::function<Ref<GameDB>()> db, std::function<GameConfigure&()> store) {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.errorText = [db](int code) { return db()->getErrorMsg(code); };
  hooks.itemInfo = [db](int itemId) { return platform::dictValue(db()->getItemInfo(itemId)); };
  hooks.ruleText = [db](int type) {
    return platform::stringValue(platform::get(db()->getRuleInfo(type), "info"));
  };
  hooks.playerSetting = [store](const std::string& key) { return store().getPlayerRecord(key); };
  hooks.recordPlayerSetting = [store](const std::string& key, const platform::Value& value) {
    store().recordPlayerSetting(key, value);
  };
  hooks.isPlayerOnChapter = [store] { return store().isPlayerOnChapter(); };
  hooks.staticRow = [db](const std::string& table, int id) {
    return platform::dictValue(db()->getInfo(table, id));
  };
  hooks.equipmentWorn = [store](int roleId, int slot) {
    const platform::Value hero = store().getPlayerRoleFromListById(roleId);
    // The "eq" field holds the id of a bag entry, not of an item row, so a second lookup is needed
    // for its "eid". Slot 3 reads "eq3"; 0 means nothing is worn there.
    const std::int32_t worn = platform::intValue(platform::get(hero, "eq" + std::to_string(slot)));
    if (worn == 0) return 0;
    return static_cast<int>(platform::intValue(platform::get(store().getPlayerEquipInfoById(worn), "eid")));
  };
}

}  // namespace

void installDataUiHooks() {
  // The store getter's return type is written out because the lambda would otherwise deduce a
  // plain GameConfigure, not a reference.
  install([] { return GameDB::shared(); },
          []() -> GameConfigure& { return GameConfigure::shared(); });
}

void installDataUiHooks(const Ref<GameDB>& db, const Ref<GameConfigure>& store) {
  install([db] { return db; }, [store]() -> GameConfigure& { return *store; });
}
