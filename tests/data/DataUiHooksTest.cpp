// The player-data hooks of the UI toolkit, answered from a static-data store
// filled by a download of the sample tables and from a player-state store
// with a record entered: error texts, item rows and rule texts (empty when
// the row or its text is missing), per-player settings stored and read back
// under the entered player, and whether the player is on a chapter.

#include "data/uiHooks.h"

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "tests/data/GameDBTestSupport.h"
#include "tests/data/WorldStoreTestSupport.h"
#include "ui/GameHooks.h"

namespace {

class DataUiHooksTest : public gamedbtest::GameDBTest {
 protected:
  void SetUp() override {
    GameDBTest::SetUp();
    serve("rule", gamedbtest::encodeTable(R"([{"id":3,"info":"每日可挑战三次"},{"id":4,"name":"no text"}])"));
    store->setStaticRows(worldtest::staticRows());
  }
  // Enters player `id` on `chapter` (chapter 1 starts a story part, 2 does not).
  void enter(std::int32_t id, int chapter) {
    store->initPlayerData(
        datatest::PlayerRecordBuilder(id).player(playerrecord::player::kChapter, chapter).build());
  }

  Ref<GameConfigure> store = make<GameConfigure>();
  gameui::ScopedGameHooks hooks;
};

TEST_F(DataUiHooksTest, StaticTextsAndRowsComeFromTheStaticData) {
  update();
  installDataUiHooks(db, store);
  EXPECT_EQ(hooks->errorText(5), "not enough coins");
  EXPECT_EQ(hooks->errorText(6), "bag full");
  EXPECT_EQ(hooks->errorText(99), "");
  EXPECT_EQ(platform::stringValue(platform::get(hooks->itemInfo(2), "name")), "item two");
  EXPECT_TRUE(hooks->itemInfo(99).empty());
  EXPECT_EQ(hooks->ruleText(3), "每日可挑战三次");
  EXPECT_EQ(hooks->ruleText(4), "");
  EXPECT_EQ(hooks->ruleText(99), "");
}

TEST_F(DataUiHooksTest, WithoutStoredTablesEveryStaticAnswerIsEmpty) {
  installDataUiHooks(db, store);
  EXPECT_EQ(hooks->errorText(5), "");
  EXPECT_TRUE(hooks->itemInfo(1).empty());
  EXPECT_EQ(hooks->ruleText(3), "");
}

TEST_F(DataUiHooksTest, SettingsAndTheChapterComeFromTheEnteredPlayer) {
  installDataUiHooks(db, store);
  enter(1024, 1);
  EXPECT_TRUE(hooks->isPlayerOnChapter());
  EXPECT_TRUE(hooks->playerSetting("no.remind.bait").is_null());
  hooks->recordPlayerSetting("no.remind.bait", true);
  EXPECT_EQ(hooks->playerSetting("no.remind.bait"), platform::Value(true));
  EXPECT_EQ(store->getPlayerRecord("no.remind.bait"), platform::Value(true));

  // Another player has settings and a chapter of its own.
  enter(2048, 2);
  EXPECT_FALSE(hooks->isPlayerOnChapter());
  EXPECT_TRUE(hooks->playerSetting("no.remind.bait").is_null());
  enter(1024, 2);
  EXPECT_EQ(hooks->playerSetting("no.remind.bait"), platform::Value(true));
}

TEST_F(DataUiHooksTest, StaticRowsAndTheEquipmentAHeroWearsComeFromTheirStores) {
  update();
  installDataUiHooks(db, store);
  EXPECT_EQ(platform::stringValue(platform::get(hooks->staticRow("role", 3), "name")), "archer");
  EXPECT_EQ(platform::stringValue(platform::get(hooks->staticRow("fate", 2), "name")), "fate two");
  EXPECT_TRUE(hooks->staticRow("fate", 99).empty());
  EXPECT_TRUE(hooks->staticRow("no such table", 1).empty());

  // Hero of role 3 wears equipment 70 (static id 41) in slot 2; hero of
  // role 5 wears an equipment that is not in the bag.
  store->initPlayerData(datatest::PlayerRecordBuilder(1024)
                            .hero(1, 3)
                            .heroField(1, "eq2", 70)
                            .hero(2, 5)
                            .heroField(2, "eq2", 71)
                            .equipment(70, 41)
                            .build());
  EXPECT_EQ(hooks->equipmentWorn(3, 2), 41);
  EXPECT_EQ(hooks->equipmentWorn(3, 1), 0);
  EXPECT_EQ(hooks->equipmentWorn(5, 2), 0);
  EXPECT_EQ(hooks->equipmentWorn(9, 2), 0);
}

}  // namespace
