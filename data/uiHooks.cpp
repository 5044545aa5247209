#include "data/uiHooks.h"

#include <functional>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "ui/GameHooks.h"

namespace {

void install(std::function<GameDB&()> db, std::function<GameConfigure&()> store) {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.errorText = [db](int code) { return db().getErrorMsg(code); };
  hooks.itemInfo = [db](int itemId) { return platform::dictValue(db().getItemInfo(itemId)); };
  hooks.ruleText = [db](int type) {
    return platform::stringValue(platform::get(db().getRuleInfo(type), "info"));
  };
  hooks.playerSetting = [store](const std::string& key) { return store().getPlayerRecord(key); };
  hooks.recordPlayerSetting = [store](const std::string& key, const platform::Value& value) {
    store().recordPlayerSetting(key, value);
  };
  hooks.isPlayerOnChapter = [store] { return store().isPlayerOnChapter(); };
}

}  // namespace

void installDataUiHooks() {
  install([]() -> GameDB& { return GameDB::shared(); },
          []() -> GameConfigure& { return GameConfigure::shared(); });
}

void installDataUiHooks(const Ref<GameDB>& db, const Ref<GameConfigure>& store) {
  install([db]() -> GameDB& { return *db; }, [store]() -> GameConfigure& { return *store; });
}
