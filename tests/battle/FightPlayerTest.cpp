#include "battle/FightPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightTimer.h"
#include "net/GameConnectionRequest.h"
#include "tests/battle/FightPlayerFixture.h"
#include "tests/support/WorldBox.h"
#include "tools/standin/Servers.h"
#include "ui/uiDevice.h"

namespace {

using battletest::FightPlayerFixture;

// Counts the calls of its method.
class TimerProbe : public platform::Object {
 public:
  void hit() { ++hits; }
  int hits = 0;
};

TEST(FightTimerTest, FiresOnceWhenTheFrameTimesReachItsTime) {
  auto probe = platform::make<TimerProbe>();
  Ref<FightTimer> timer = FightTimer::timer(0.25f, probe.get(), VX_SEL(TimerProbe::hit));
  timer->check(0.125f);
  EXPECT_FALSE(timer->isFire());
  timer->check(0.125f);
  EXPECT_TRUE(timer->isFire());
  EXPECT_EQ(probe->hits, 1);
  // Fired timers forget their target and action, and add no more time.
  timer->check(1.0f);
  timer->fire();
  EXPECT_EQ(probe->hits, 1);
  EXPECT_FLOAT_EQ(timer->atime(), 0.25f);
  EXPECT_FALSE(timer->target());
}

TEST(FightTimerTest, ATargetThatHasGoneIsNotCalled) {
  Ref<FightTimer> timer;
  {
    auto probe = platform::make<TimerProbe>();
    timer = FightTimer::timer(0.1f, probe.get(), VX_SEL(TimerProbe::hit));
  }
  timer->check(0.2f);
  EXPECT_TRUE(timer->isFire());
}

// The times at which the layer takes each entry of its list (from the first)
// and at which the end runs, in virtual seconds.
struct PlaybackTrace {
  std::vector<double> taken;
  double ended = -1;
};

class FightPlayerLoopTest : public FightPlayerFixture {
 protected:
  PlaybackTrace playbackTrace(const platform::Dict& played, double limit = 20) {
    PlaybackTrace out;
    FightPlayer* layer = playUntilFirstEntry(played);
    if (!layer) return out;
    const double begin = now();
    out.taken.push_back(0);
    std::size_t left = layer->fightAry().size();
    while (now() - begin < limit && FightPlayer::shared() == layer) {
      tick();
      if (layer->fightAry().size() < left) {
        left = layer->fightAry().size();
        out.taken.push_back(now() - begin);
      }
      if (layer->isEndPlay()) {
        out.ended = now() - begin;
        break;
      }
    }
    return out;
  }
};

TEST_F(FightPlayerLoopTest, GapsAfterEachCodeAtFactorTwo) {
  FightPlayer::setSpeedFactor(2.0f);
  // No character stands at 1.9, so each of these entries is skipped after
  // its code's gap: 32 (and unknown codes) 0.5 s, 3, 11 and 12 0.1 s, all
  // divided by the factor; 1 and 21 0.002 s as they are. The pause of a
  // code-70 entry, the 0.5 s of a round end and the 1.5 s before the end
  // are not divided.
  const PlaybackTrace t = playbackTrace(record("32:1.9|77:1.9|3:1.9|11:1.9:1.0|12:1.9|1:1.9:-5:10:0:0:0|21:1.9|70:0.3|98|99:1:1"));
  const std::vector<double> gaps = {0.25, 0.25, 0.05, 0.05, 0.05, 0.002, 0.002, 0.3, 0.5};
  ASSERT_EQ(t.taken.size(), gaps.size() + 1);
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(t.taken[i + 1] - t.taken[i], gaps[i], 2 * kTick);
  }
  EXPECT_NEAR(t.ended - t.taken.back(), 1.5, 2 * kTick);
}

TEST_F(FightPlayerLoopTest, AListWithoutItsEndEntryEndsAsAShownDefeatAfterItsLastEntry) {
  const PlaybackTrace t = playbackTrace(record("70:0.1|3:1.9"));
  ASSERT_EQ(t.taken.size(), 2u);
  EXPECT_NEAR(t.taken[1], 0.1, 2 * kTick);
  // The last entry's gap (0.1 s after a death), then the end's 1.5 s.
  EXPECT_NEAR(t.ended - t.taken[1], 0.1 + 1.5, 3 * kTick);
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  // Winner 0, the rival side: the defeat's panel and buttons.
  VxNode* menu = layer->getChildByTag(FightPlayer::kResultMenuTag);
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->getChildByTag(FightPlayer::kExitButtonTag), nullptr);
  EXPECT_EQ(menu->getChildByTag(FightPlayer::kOkButtonTag), nullptr);
}

TEST_F(FightPlayerLoopTest, PositionsThatNameNoCharacterAreSkipped) {
  // A malformed position, a side that does not exist, an empty entry: each
  // goes on after its gap instead of waiting for ever.
  const PlaybackTrace t = playbackTrace(record("21:9|21:|21:5.5|||99:1:0"));
  EXPECT_EQ(t.taken.size(), 6u);
  EXPECT_GE(t.ended, 0);
}

TEST_F(FightPlayerLoopTest, ARecordPauseThatIsNoNumberOrHugeIsBounded) {
  const PlaybackTrace t = playbackTrace(record("70:nan|70:1e30|99:1:0"), 60);
  ASSERT_EQ(t.taken.size(), 3u);
  EXPECT_NEAR(t.taken[1], 0, 2 * kTick);
  EXPECT_NEAR(t.taken[2] - t.taken[1], 10, 3 * kTick);
}

TEST_F(FightPlayerLoopTest, ADeadCharactersEntryIsSkippedAfterItsGap) {
  FightPlayer::showByDict(record("32:1.0|70:0.2|99:1:0", {}, {member(0)}));
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  ASSERT_GE(tickUntil([layer] { return layer->fightAry().size() == 3; }), 0);
  FightCharacter* dead = layer->getTargetCharacter("1.0");
  ASSERT_NE(dead, nullptr);
  dead->setIsDie(true);
  ASSERT_GE(tickUntil([layer] { return layer->fightAry().size() < 3; }), 0);
  // The status update is not played: after its 0.5 s gap the pause follows,
  // and then the end.
  const double pause = tickUntil([layer] { return layer->fightAry().size() < 2; });
  EXPECT_NEAR(pause, 0.5, 2 * kTick);
  const double end = tickUntil([layer] { return layer->fightAry().empty(); });
  EXPECT_NEAR(end, 0.2, 2 * kTick);
}

TEST_F(FightPlayerLoopTest, PositionsPickTheSideByItsClassIndex) {
  FightPlayer::showByDict(record("70:5|99:1:0", {member(3)}, {member(3), member(4)}));
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  ASSERT_GE(tickUntil([layer] { return layer->fightAry().size() == 2; }), 0);
  ASSERT_EQ(layer->group2()->groupId(), 1);
  EXPECT_EQ(layer->getFightGroupById(1), layer->group2());
  EXPECT_EQ(layer->getFightGroupById(0), layer->group1());
  // Any other number picks the first side.
  EXPECT_EQ(layer->getFightGroupById(7), layer->group1());
  EXPECT_EQ(layer->getTargetCharacter("1.4"), layer->group2()->getCharacterByIndex(4));
  EXPECT_NE(layer->getTargetCharacter("1.4"), nullptr);
  EXPECT_EQ(layer->getTargetCharacter("0.3"), layer->group1()->getCharacterByIndex(3));
  EXPECT_EQ(layer->getTargetCharacter("0.4"), nullptr);
  EXPECT_EQ(layer->getTargetCharacter("1"), nullptr);
  EXPECT_EQ(layer->getTargetCharacter(""), nullptr);
}

TEST_F(FightPlayerLoopTest, APinchOf40PointsChangesNothingAndOf60HidesIconsAndButtons) {
  FightPlayer::showByDict(record("70:5|99:1:0"));
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  ASSERT_GE(tickUntil([layer] { return layer->fightAry().size() == 2; }), 0);
  VxNode* button = layer->getChildByTag(FightPlayer::kSpeedButtonTag);
  ASSERT_NE(button, nullptr);
  const CGPoint place = layer->speedButtonPosition();
  EXPECT_EQ(button->position(), place);
  const bool iconsShown = layer->group2()->isShowHeadIcon();

  // Fingers 100 points apart spread to 140: below the phone's 50.
  pinch({100, 160}, {200, 160}, {80, 160}, {220, 160});
  runFor(0.6);
  EXPECT_EQ(button->position(), place);
  EXPECT_EQ(layer->group2()->isShowHeadIcon(), iconsShown);

  // Spread to 160: the icons slide away and the buttons leave the screen.
  pinch({100, 160}, {200, 160}, {70, 160}, {230, 160});
  runFor(0.6);
  EXPECT_EQ(button->position(), (CGPoint{480 + 25, 320 + 25}));
  EXPECT_FALSE(layer->group1()->isShowHeadIcon());
  EXPECT_FALSE(layer->group2()->isShowHeadIcon());

  // Brought together by 60: back in place.
  pinch({70, 160}, {230, 160}, {100, 160}, {200, 160});
  runFor(0.6);
  EXPECT_EQ(button->position(), place);
}

TEST_F(FightPlayerLoopTest, ShakingReturnsTheLayerToItsPlaceEvenWhenShakenAgainMidway) {
  FightPlayer::showByDict(record("70:5|99:1:0"));
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  const CGPoint home = layer->position();
  FightPlayer::setSpeedFactor(2.0f);
  layer->shake();
  runFor(0.03);
  EXPECT_NE(layer->position(), home);
  layer->shake();
  // Thirteen moves of 0.05 s / 2.
  runFor(13 * 0.025 - 0.01);
  EXPECT_NE(layer->position(), home);
  runFor(0.02);
  EXPECT_EQ(layer->position(), home);
}

TEST_F(FightPlayerLoopTest, LeavingTheSceneDropsTimersGroupsAndPendingRequests) {
  Ref<FightPlayer> layer;
  FightPlayer::showByDict(record("70:5|99:1:0", {member(0)}, {member(0)}));
  layer = FightPlayer::shared();
  ASSERT_TRUE(layer);
  ASSERT_GE(tickUntil([&layer] { return layer->fightAry().size() < 2; }), 0);
  layer->doFreeSpeed(nullptr, 1.5f);
  ASSERT_FALSE(GameConnectionRequest::liveRequests().empty());
  EXPECT_EQ(GameConnectionRequest::liveRequests().back()->target(), layer.get());

  FightPlayer::hide();
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  EXPECT_FALSE(layer->isRunning());
  EXPECT_EQ(layer->pendingTimerCount(), 0u);
  EXPECT_TRUE(layer->fightAry().empty());
  EXPECT_TRUE(layer->original().empty());
  EXPECT_EQ(layer->group1(), nullptr);
  EXPECT_EQ(layer->group2(), nullptr);
  EXPECT_EQ(layer->children() ? layer->children()->count() : 0u, 0u);
  EXPECT_EQ(GameConnectionRequest::liveRequests().back()->target(), nullptr);
}

TEST_F(FightPlayerLoopTest, MissingPicturesAreFetchedAsOneGroupBeforeThePlaybackIsBuilt) {
  // A suited role (target id below 7) with a skill name and two effects,
  // a monster in the bundle, and a background that is not.
  const std::string role = "0:r5:1000:1:2:Hero:0:100:5:1:0:1.000000:4:1:0:2:7:8:1000:";
  platform::Dict played = record("99:1:0", {member(0)}, {role});
  played["a"] = "bgx";
  // A resource server that is not there: every download fails at once.
  GameResourceLoader::shared()->setDownloadPath("http://127.0.0.1:9/res");
  FightPlayer::showByDict(played);
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  std::vector<std::pair<std::string, int>> asked;
  for (const Ref<GameLoaderHelper>& helper : GameResourceLoader::shared()->downloading()) {
    asked.emplace_back(helper->path(), helper->type());
    EXPECT_TRUE(helper->isPostLoading());
    EXPECT_EQ(helper->target().get(), layer);
  }
  const std::vector<std::pair<std::string, int>> expected = {{"images/fight/fbg/bgx.png", 0},
                                                             {"images/fight/ani/r5_2.qy", 12},
                                                             {"images/fight/sname/skilltxt4.png", 14},
                                                             {"images/fight/eff/effects/7.qy", 13},
                                                             {"images/fight/eff/effects/8.qy", 13}};
  EXPECT_EQ(asked, expected);
  // The group ends (here without a server, in failure) and the playback is
  // built all the same.
  EXPECT_TRUE(platform::RunLoop::main().runUntil(
      [this, layer] {
        tick();
        return layer->fightAry().size() == 1;
      },
      10.0));
  GameResourceLoader::purgeShared();
}

// The battle's loading screen fills its bar with the record's loads: empty
// as the battle is asked for, then the share of the record's resources at
// hand (shipped, or fetched from the stand-in's resource server; a failed
// fetch counts as done), never going back; one file held back on the server
// keeps it short of full and the battle unbuilt; full as the battle is built,
// until the white-out takes the bar away.
TEST_F(FightPlayerLoopTest, TheLoadingBarFillsWithTheRecordsLoadsAndIsFullWhenTheBattleIsBuilt) {
  standin::Servers servers;
  GameResourceLoader::purgeShared();
  GameResourceLoader::shared()->setDownloadPath(std::string(servers.serverList().at("res_url").as_string()));
  // Six resources: the monster's figure (in the bundle), the background, the
  // role's figure pack, its skill name and two effect packs. The skill name
  // stalls on the server after a byte.
  const std::string role = "0:r5:1000:1:2:Hero:0:100:5:1:0:1.000000:4:1:0:2:7:8:1000:";
  platform::Dict played = record("99:1:0", {member(0), member(1)}, {role});
  played["a"] = "bgx";
  const std::string held = "images/fight/sname/skilltxt4.png";
  servers.resources().put(held, std::string(64, 's'));
  servers.resources().setFault(held, {.holdAfter = 1});

  for (const char* piece : {"p", "p-1", "p-2", "p-3", "p-4"}) {
    writeSolid(std::string("images/start/loading/") + piece + ".png", 20, 10, {200, 150, 0, 255});
  }
  GameLoading::showFight("", false);
  GameLoading* loading = GameLoading::existing();
  ASSERT_NE(loading, nullptr);
  VxNode* fill = loading->getChildByTag(GameLoading::kTagBarFill);
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->visible());
  EXPECT_EQ(loading->percent(), 0.0f);

  FightPlayer::showByDict(played);
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  std::vector<float> seen{loading->percent()};
  const auto sample = [&] {
    tick();
    if (seen.back() != loading->percent()) seen.push_back(loading->percent());
  };
  const float allButOne = 5.0f / 6.0f;
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] {
        sample();
        return loading->percent() >= allButOne - 1e-6f;
      },
      10.0));
  // The held file keeps the bar there and the battle waits.
  for (int i = 0; i < 256; ++i) sample();
  EXPECT_FLOAT_EQ(loading->percent(), allButOne);
  EXPECT_EQ(layer->group1(), nullptr);
  EXPECT_FLOAT_EQ(fill->scaleX(), allButOne * GameLoading::kFillScale);

  servers.web().release();
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] {
        sample();
        return layer->group1() != nullptr;
      },
      10.0));
  EXPECT_EQ(loading->percent(), 1.0f);
  // The bar stays full until the white-out removes it.
  float lastScale = fill->scaleX();
  Ref<VxNode> heldFill(fill);
  const double until = now() + 5;
  while (heldFill->parent() != nullptr && now() < until) {
    lastScale = heldFill->scaleX();
    sample();
  }
  EXPECT_EQ(heldFill->parent(), nullptr);
  EXPECT_FLOAT_EQ(lastScale, GameLoading::kFillScale);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
  EXPECT_GE(seen.size(), 3u) << "the bar went from empty to full in one step";
  GameResourceLoader::purgeShared();
}

// The background is as wide as the screen and covers it on every device; a
// screen wider than the picture's shape (the phones) leaves off at most a
// twentieth of its height at the top, where the horizon's houses stand near
// (the tall phone cut their roofs when both ends lost alike), the rest from
// the near ground at the bottom.
TEST_F(FightPlayerLoopTest, TheBackgroundCoversTheScreenAndKeepsItsSkyOnEveryDevice) {
  struct DeviceCase {
    const char* name;
    Idiom idiom;
    bool tall;
  };
  for (const DeviceCase& c : {DeviceCase{"pad", Idiom::Pad, false}, DeviceCase{"phone", Idiom::Phone, false},
                              DeviceCase{"tall phone", Idiom::Phone, true}}) {
    SCOPED_TRACE(c.name);
    FightPlayer::stopAll();
    start(c.idiom, c.tall);
    writeSolid("images/fight/fbg/bgt.png", 1024, 768, {90, 140, 90, 255});
    platform::Dict played = record("99:1:0", {member(0)}, {});
    played["a"] = "bgt";
    FightPlayer* layer = playUntilFirstEntry(played);
    ASSERT_NE(layer, nullptr);
    VxNode* background = nullptr;
    for (std::uint32_t i = 0; layer->children() && i < layer->children()->count(); ++i) {
      auto* child = static_cast<VxNode*>(layer->children()->objectAtIndex(i));
      if (child->zOrder() == FightPlayer::kBackgroundZ) background = child;
    }
    ASSERT_NE(background, nullptr);
    const CGSize win = gameui::windowSize();
    const CGRect box = vxtest::worldBox(background);
    EXPECT_NEAR(box.origin.x, 0, 0.01f);
    EXPECT_NEAR(box.size.width, win.width, 0.01f);
    EXPECT_LE(box.origin.y, 0.01f) << "a band of the screen's bottom left bare";
    EXPECT_GE(box.origin.y + box.size.height, win.height - 0.01f) << "a band of the screen's top left bare";
    EXPECT_LE(box.origin.y + box.size.height - win.height, 0.05f * box.size.height + 0.01f)
        << "its top cut by " << box.origin.y + box.size.height - win.height << " of " << box.size.height;
  }
}

TEST_F(FightPlayerLoopTest, CheckSpeedAndCheckTimeUseTheFactor) {
  FightPlayer::setSpeedFactor(2.0f);
  EXPECT_FLOAT_EQ(FightPlayer::checkSpeed(100), 200);
  EXPECT_FLOAT_EQ(FightPlayer::checkTime(0.5f), 0.25f);
  FightPlayer::setSpeedFactor(1.0f);
  EXPECT_FLOAT_EQ(FightPlayer::checkTime(0.5f), 0.5f);
}

TEST_F(FightPlayerLoopTest, ShowTakesAJsonRecordAndRefusesAnythingElse) {
  EXPECT_FALSE(FightPlayer::show("not json"));
  EXPECT_FALSE(FightPlayer::show("[1,2]"));
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  EXPECT_TRUE(FightPlayer::show(R"({"a":"","b":0,"c":0,"1":"0:0:1:2:1:==[]","2":"1:7:1:1:1:7==[]","f":"99:1:0"})"));
  ASSERT_NE(FightPlayer::shared(), nullptr);
  EXPECT_EQ(FightRecord::textOf(FightPlayer::shared()->original(), "f"), "99:1:0");
}

}  // namespace
