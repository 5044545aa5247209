/*
 * Checks that game callbacks answer with harmless defaults when none is installed, when one is set
 * to null, and after a scoped set has ended.
 */
#include <gtest/gtest.h>

#include "ui/GameHooks.h"

namespace {

using gameui::gameHooks;

TEST(GameHooksTest, AnswersAsIfTheGameAboveWereAbsentUntilInstalled) {
  gameui::ScopedGameHooks scoped;
  // The reset happens inside the scope, so the hooks in place before this case come back when it
  // ends.
  gameui::resetGameHooks();
  auto& hooks = gameHooks();
  EXPECT_FALSE(hooks.isInGame());
  EXPECT_FALSE(hooks.isFighting());
  EXPECT_FALSE(hooks.isQuestTalking());
  EXPECT_FALSE(hooks.mapTouchEnabled());
  EXPECT_EQ(hooks.errorText(7), "");
  EXPECT_TRUE(hooks.itemInfo(1001).empty());
  EXPECT_TRUE(hooks.playerSetting("no.remind.fusion").is_null());
  hooks.setMapTouchEnabled(true);  // callable, does nothing
  hooks.recordPlayerSetting("key", true);
}

TEST(GameHooksTest, AnEmptyHookMeansTheDefaultAndTheScopeRestoresTheSet) {
  {
    gameui::ScopedGameHooks scoped;
    scoped->isFighting = [] { return true; };
    EXPECT_TRUE(gameHooks().isFighting());
    gameHooks().isFighting = nullptr;
    EXPECT_FALSE(gameHooks().isFighting());
    scoped->errorText = [](int code) { return "error " + std::to_string(code); };
  }
  EXPECT_EQ(gameHooks().errorText(3), "");
}

}  // namespace
