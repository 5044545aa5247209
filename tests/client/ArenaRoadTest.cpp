// The arena on the road, on the pad: the player goes to the arena's map
// (1007), its master's window opens with the stand-in's ladder, a rival above
// is challenged (battle kind 4 against his player id), the battle is played
// at speed factor 2 and its outcome reported with its record, and 0.8 s after
// the map is back the arena window is there again with the new log line,
// and a toast says what the challenge paid.
// The screens are kept as pictures under <build>/test-output/client-road/.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "dungeons/Arena.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/ArenaActions.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/MapManager.h"

namespace {

class ArenaRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }
  static Arena* shownArena() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Arena*>(host->getChildByTag(Arena::kWindowType)) : nullptr;
  }
};

TEST_F(ArenaRoadTest, AChallengeIsReportedAndTheArenaIsBackAfterTheBattle) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  // The rankings' players of higher levels stand above the new one on the
  // ladder.
  createAndEnter("擂台新秀");
  advance(1.5);
  FightPlayer::setSpeedFactor(2.0f);

  Arena::enterArena();
  ASSERT_TRUE(pumpUntil([this] { return mapShown(Arena::kMapId); }));
  advance(1.0);
  ASSERT_EQ(gameui::Window::shared()->showWindow(Arena::kWindowType), 1);
  ASSERT_TRUE(pumpUntil([] { return shownArena() && !shownArena()->cards().empty(); }));
  EXPECT_TRUE(Arena::arenaIsOpen());
  advance(1.0);
  pumpUntilDownloaded();
  saveScreen("arena-1-window");

  Arena* arena = shownArena();
  const Arena::Card* rival = nullptr;
  for (const Arena::Card& card : arena->cards()) {
    if (!card.own) rival = &card;
  }
  ASSERT_NE(rival, nullptr) << "the new player stands below others on the ladder";
  const std::int32_t rivalId = rival->playerId;
  const std::int32_t placeBefore = arena->currenRank();
  const std::int64_t silver = platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1"));
  arena->btnCallBackFigth(rival->button.get());
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }));
  EXPECT_EQ(Arena::rivalId(), rivalId);
  // While the battle plays, one of the town's company of a higher level
  // comes by: he moves nobody's place.
  ASSERT_TRUE(servers_.world().putSimulated(
      standin::SimulatedPlayer{900001, "擂台老将", 30, 4, 0, 0, 1, standin::Tile{20, 17}, 0, ""}));
  ASSERT_TRUE(pumpUntil(
      [] {
        FightPlayer* player = FightPlayer::shared();
        return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
      },
      240.0));
  EXPECT_FALSE(Arena::arenaIsOpen()) << "the battle removed the window";
  saveScreen("arena-2-battle-result");
  const bool won = FightManager::isWinFight();
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() == nullptr; }));
  // Reported, and the window back 0.8 s after the map.
  EXPECT_TRUE(Arena::isReopening());
  ASSERT_TRUE(pumpUntil([] { return shownArena() && !shownArena()->logLines().empty(); }, 30.0));
  arena = shownArena();
  EXPECT_EQ(arena->logLines().size(), 1u);
  if (won) {
    EXPECT_LT(arena->currenRank(), placeBefore) << "a win over a player above takes his place";
  } else {
    EXPECT_EQ(arena->currenRank(), placeBefore);
  }
  // The window's place is the stand-in's ladder's.
  const std::vector<std::int64_t> ladder = servers_.world().arenaRanking();
  const auto mine = std::find(ladder.begin(), ladder.end(), GameConfigure::shared().playerId());
  ASSERT_NE(mine, ladder.end());
  EXPECT_EQ(arena->currenRank(), mine - ladder.begin() + 1);
  advance(1.0);
  // Over the window, a toast says what the challenge paid.
  const std::int64_t paid = won ? standin::ArenaActions::kArenaWinSilver : standin::ArenaActions::kArenaLossSilver;
  const std::vector<std::string> toasts = toastTexts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "获得： 银两X" + std::to_string(paid)), toasts.end())
      << ::testing::PrintToString(toasts);
  EXPECT_EQ(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1")), silver + paid);
  saveScreen("arena-3-after-the-battle");
}

}  // namespace
