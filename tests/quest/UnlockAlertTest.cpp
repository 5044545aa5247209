// The function unlock alert on the virtual clock, over a HUD: the 3 s pause
// before a tap counts, the HUD entry each function adds, the function's bit
// sent with "funcsUpdate" (only for functions 1 to 31, the other bits kept),
// the caller's call 0.1 s after the tap, one alert at a time, the hero card
// of function 19, the wait for a dialogue's end, the screen lock's call after
// the alert has gone, and pictures on both devices.

#include "quest/UnlockAlert.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTextureCache.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "hud/UpperRightMenu.h"
#include "platform/image/PngCodec.h"
#include "tests/quest/questIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/hud/SampleTown.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/RoleThumbViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/iconLoaderSupport.h"
#include "world/GameEffects.h"
#include "world/WorldHooks.h"

namespace {

// Stands in for whoever opens an alert: a target whose only job is to count the calls it gets. A
// test reads the count to tell "not yet", "once" and "never" apart, and hands out a second
// instance where it matters which target was called.
class UnlockCaller : public platform::Object {
 public:
  void ended() { ++calls; }
  static platform::Selector<> endCall() { return VX_SEL(UnlockCaller::ended); }
  int calls = 0;
};

// Key and id of the row that the picture test writes to the "role" table; function 19 gets this
// number as its info text.
constexpr std::int32_t kUnlockRoleId = 7;

// Puts an alert over a live HUD on the virtual clock. A test calls enter() first, then show(),
// then moves time and taps, either by hand or through dismiss(), and reads the outcome from
// caller_, funcs() and sentFuncs().
class UnlockAlertTest : public worldtest::RolesFixture {
 protected:
  // Set in the constructor so that the value is in place before any SetUp runs.
  UnlockAlertTest() { bundleResources_ = true; }
  void SetUp() override {
    worldtest::RolesFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
    // checked here to stop this one as well.
    if (HasFatalFailure()) return;
    // Taken before the home folder is added, so that TearDown can put back the list without it.
    searchPath_ = VxFileUtils::sharedFileUtils()->searchPath();
    VxFileUtils::sharedFileUtils()->addSearchPath(home_.path().string());
    caller_ = make<UnlockCaller>();
  }
  // The alert, the screen lock, the alert queue and the HUD are reached through statics and would
  // outlive the fixture, so each is taken down here, before the base class clears up its own part.
  void TearDown() override {
    UnlockAlert::removeAlert();
    GameEffectsBlockTouck::unlockScreen();
    gameui::AlertManager::stopAll();
    GameUI::stopAll();
    VxFileUtils::sharedFileUtils()->setSearchPath(searchPath_);
    worldtest::RolesFixture::TearDown();
  }

  // The player with these functions open, on the map with the HUD.
  GameUI* enter(std::uint32_t funcs, Idiom idiom = Idiom::Pad, bool tall = false) {
    showMap(idiom, {}, tall);
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "萧长风")
        .player("level", 12)
        .player("chapter", 5)
        .player(playerrecord::player::kMapId, kMapId)
        .player(playerrecord::player::kFunctions, static_cast<std::int32_t>(funcs));
    // The bit set is stored as a signed number, so with bit 31 set it is negative; funcs() casts
    // it back to unsigned.
    GameConfigure::shared().initPlayerData(record.build());
    GameUI* hud = GameUI::shared();
    // Calling enter() again without GameUI::stopAll() may find the HUD already on the scene, and a
    // node must not be added to a second parent.
    if (!hud->parent()) scene_->addChild(Ref<VxNode>(hud), 10);
    hud->displayUI();
    // Comes last, so that sentFuncs() sees only what is sent after the HUD is up.
    socket_.writes.clear();
    return hud;
  }
  void show(std::int32_t unlockId, const std::string& info = "", UnlockCaller* caller = nullptr) {
    // A null caller means caller_ here, so a test that wants an alert with no target has to call
    // UnlockAlert::show itself.
    UnlockAlert::show(platform::Dict{{"unlockID", unlockId}, {"unlockInfo", info}}, caller ? caller : caller_.get(),
                      UnlockCaller::endCall());
  }
  void tapAnywhere() { tap(CGPoint{width_ / 3, height_ / 4}); }
  static std::uint32_t funcs() {
    return static_cast<std::uint32_t>(
        platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "funcs")));
  }
  // The "funcs" values sent with "funcsUpdate".
  std::vector<std::string> sentFuncs() const {
    // Keeps the order of sending and skips other requests, so an empty result means that no
    // "funcsUpdate" went out at all.
    std::vector<std::string> out;
    for (const auto& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) != "funcsUpdate") continue;
      out.push_back(platform::stringValue(platform::get(platform::get(request, "d"), "funcs")));
    }
    return out;
  }
  // Passes the pause and dismisses the alert; its call comes 0.1 s later.
  void dismiss() {
    // The extra step carries the clock past the end of the pause; a tap that came too early would
    // be ignored and the alert would stay.
    advance(UnlockAlert::kTouchDelay + kStep);
    tapAnywhere();
    advance(UnlockAlert::kCallBackDelay + kStep);
  }
  static bool shows(VxNode* node, const std::string& picture) {
    auto* sprite = dynamic_cast<VxSprite*>(node);
    // Compares texture pointers, not pixels: the cache hands out one shared texture per path. A
    // null node or one that is no sprite gives false.
    return sprite && sprite->texture() == VxTextureCache::sharedTextureCache()->addImage(picture).get();
  }

  // Depth-first search that tests a node before its children and returns the first card found, or
  // null. A node without children may have no array at all, hence the check before the loop.
  static const gameui::RoleThumbViewerContent* findThumb(const VxNode* node) {
    if (auto* thumb = dynamic_cast<const gameui::RoleThumbViewerContent*>(node)) return thumb;
    if (!node->children()) return nullptr;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      if (auto* found = findThumb(static_cast<const VxNode*>(node->children()->objectAtIndex(i)))) return found;
    }
    return nullptr;
  }

  Ref<UnlockCaller> caller_;
  std::vector<std::string> searchPath_;
};

TEST_F(UnlockAlertTest, TapsInTheFirstThreeSecondsDoNothingThenATapOpensTheFunction) {
  GameUI* hud = enter(1u << 3 | 1u << 11);
  show(13, "打坐修炼开启");
  // Held here: the alert lets itself go once it has ended.
  const Ref<UnlockAlert> alert(UnlockAlert::shared());
  ASSERT_NE(alert.get(), nullptr);
  EXPECT_TRUE(UnlockAlert::isUnlocking());
  EXPECT_EQ(alert->parent(), scene_.get());
  advance(1);
  tapAnywhere();
  // 1 + 1.9 = 2.9 s since the showing, so this tap is still just inside the pause.
  advance(1.9);
  tapAnywhere();
  EXPECT_TRUE(alert->visible());
  EXPECT_TRUE(sentFuncs().empty());
  // 2.9 + 0.1 s plus one step brings the clock just past 3 s, and the next tap is the first to
  // count.
  advance(0.1 + kStep);
  tapAnywhere();
  EXPECT_FALSE(alert->visible()) << "hidden at the tap";
  EXPECT_EQ(caller_->calls, 0) << "the call waits a tenth of a second";
  EXPECT_TRUE(UnlockAlert::isUnlocking());
  advance(UnlockAlert::kCallBackDelay + kStep);
  EXPECT_EQ(caller_->calls, 1);
  EXPECT_FALSE(UnlockAlert::isUnlocking());
  EXPECT_EQ(alert->parent(), nullptr);
  // Bit 13 joins the bits already set, and the seated practice button shows.
  EXPECT_EQ(funcs(), 1u << 3 | 1u << 11 | 1u << 13);
  // One request carrying the whole set, not just the new bit: 8 + 2048 + 8192 = 10248.
  EXPECT_EQ(sentFuncs(), std::vector<std::string>{std::to_string(1 << 3 | 1 << 11 | 1 << 13)});
  VxSimpleButton* sit = hud->mainMenu()->getButtonWithTag(MainMenu::kSit);
  ASSERT_NE(sit, nullptr);
  EXPECT_TRUE(sit->visible());
  // Further time must not repeat the call.
  advance(5);
  EXPECT_EQ(caller_->calls, 1);
}

TEST_F(UnlockAlertTest, EachFunctionAddsItsOwnHudEntry) {
  struct Case {
    std::int32_t unlockId;
    std::uint32_t funcs;
    std::int32_t menuButton;  // 0: none added
    bool dailyButton, dailyHint, taskHint;
  };
  // Function 10 starts with bit 11 set, so the daily button is already there and only its hint is
  // new. The others start with no function open.
  const Case cases[] = {
      {11, 0, 0, true, false, false},          // the daily button comes
      {10, 1u << 11, 0, true, true, false},    // only a hint on the daily button
      {3, 0, MainMenu::kStrengthening, false, false, false},
      {21, 0, MainMenu::kArena, false, false, false},
      {16, 0, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "function " << c.unlockId);
    // Each case needs a fresh HUD, or a button or hint added by the case before would still be
    // there and count for this one.
    GameUI::stopAll();
    GameUI* hud = enter(c.funcs);
    UpperRightMenu* upper = hud->upperRightMenu();
    ASSERT_NE(upper, nullptr);
    // Read before the alert opens, so that for function 11 the button can be shown to come from
    // the unlock and not from the HUD's first layout.
    const bool hadDaily = upper->button(UpperRightMenu::kDailyTag) != nullptr;
    show(c.unlockId);
    dismiss();
    EXPECT_EQ(caller_->calls, 1);
    caller_->calls = 0;
    VxSimpleButton* daily = upper->button(UpperRightMenu::kDailyTag);
    EXPECT_EQ(daily != nullptr, c.dailyButton);
    if (c.unlockId == 11) {
      EXPECT_FALSE(hadDaily);
    }
    // A missing button counts as no hint, so the same line serves the cases without a daily
    // button.
    EXPECT_EQ(daily && daily->getChildByTag(VxSimpleButton::kSuggestTag), c.dailyHint);
    VxSimpleButton* quest = upper->button(UpperRightMenu::kTaskTag);
    EXPECT_EQ(quest && quest->getChildByTag(VxSimpleButton::kSuggestTag), c.taskHint);
    if (c.menuButton != 0) {
      VxSimpleButton* button = hud->mainMenu()->getButtonWithTag(c.menuButton);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->visible());
    }
    // The lookup must agree with the table, including 0 for the functions that add no main menu
    // button.
    EXPECT_EQ(GameConfigure::menuButtonForFunction(c.unlockId), c.menuButton);
  }
}

TEST_F(UnlockAlertTest, OnlyFunctionsOneToThirtyOneSetABit) {
  struct Case {
    std::int32_t unlockId;
    std::optional<std::string> sent;
  };
  // Every case starts with bit 2 set, value 4. Function 1 sends 2 + 4 = 6. Function 31 sends the
  // signed reading of bits 31 and 2, which is -2147483644. Numbers outside 1 to 31 send nothing; a
  // shift by 32 or by a negative count has no defined result on a 32-bit word.
  const Case cases[] = {{1, std::to_string(1 << 1 | 1 << 2)},
                        {31, std::to_string(static_cast<std::int32_t>(1u << 31 | 1u << 2))},
                        {0, std::nullopt},
                        {32, std::nullopt},
                        {-3, std::nullopt},
                        {40, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "function " << c.unlockId);
    GameUI::stopAll();
    enter(1u << 2);
    show(c.unlockId);
    dismiss();
    EXPECT_EQ(caller_->calls, 1) << "the caller goes on either way";
    caller_->calls = 0;
    // With no expected value the list must be empty: a request that repeats the old set would fail
    // too.
    EXPECT_EQ(sentFuncs(), c.sent ? std::vector<std::string>{*c.sent} : std::vector<std::string>{});
    if (!c.sent) {
      EXPECT_EQ(funcs(), 1u << 2);
    }
  }
}

TEST_F(UnlockAlertTest, TheSameFunctionIsIgnoredAndAnotherReplacesTheAlertWithoutItsCall) {
  enter(0);
  Ref<UnlockCaller> second = make<UnlockCaller>();
  show(13, "", caller_.get());
  UnlockAlert* first = UnlockAlert::shared();
  advance(2);
  // Function 13 is already showing, so this request is dropped whole: the alert object stays the
  // same and so does its target.
  show(13, "", second.get());
  EXPECT_EQ(UnlockAlert::shared(), first);
  EXPECT_EQ(first->target(), caller_.get());
  show(3, "", second.get());
  UnlockAlert* replacing = UnlockAlert::shared();
  ASSERT_NE(replacing, nullptr);
  EXPECT_EQ(replacing->unlockId(), 3);
  EXPECT_EQ(UnlockAlert::shared()->target(), second.get());
  EXPECT_EQ(onScene<UnlockAlert>().size(), 1u);
  // 2 + 1.5 = 3.5 s since the first alert but only 1.5 s since the second, so the tap would count
  // if the pause were carried over.
  advance(1.5);
  tapAnywhere();
  EXPECT_TRUE(replacing->visible()) << "the new alert has its own pause";
  dismiss();
  EXPECT_EQ(caller_->calls, 0);
  EXPECT_EQ(second->calls, 1);
  // Only bit 3, value 8: the replaced alert sent nothing for function 13, just as it never called
  // its own target.
  EXPECT_EQ(sentFuncs(), std::vector<std::string>{std::to_string(1 << 3)});
}

TEST_F(UnlockAlertTest, AnAlertAskedForDuringADialogueShowsWhenTheDialogueHasGone) {
  enter(0);
  bool talking = true;
  // The hook reads the local variable at each call, so changing it later is enough to end the
  // dialogue.
  hooks_->isQuestTalking = [&talking] { return talking; };
  show(13);
  // Held here: the alert lets itself go once it has ended.
  const Ref<UnlockAlert> alert(UnlockAlert::shared());
  ASSERT_NE(alert.get(), nullptr);
  EXPECT_TRUE(UnlockAlert::isUnlocking()) << "open though not on screen";
  EXPECT_EQ(alert->parent(), nullptr);
  // Longer than the pause, to show that time spent waiting behind the dialogue does not use it up.
  advance(5);
  tapAnywhere();
  EXPECT_EQ(alert->parent(), nullptr);
  // The dialogue's end lets the alert queue go on.
  talking = false;
  // Changing the flag tells nobody, so the queue has to be asked to look again.
  gameui::AlertManager::shared()->checkStatus();
  EXPECT_EQ(alert->parent(), scene_.get());
  advance(1);
  tapAnywhere();
  EXPECT_TRUE(alert->visible()) << "the pause runs from the showing";
  dismiss();
  EXPECT_EQ(caller_->calls, 1);
  EXPECT_FALSE(UnlockAlert::isUnlocking());
  EXPECT_FALSE(gameui::AlertManager::shared()->hasAlert()) << "the queue let it go";
}

TEST_F(UnlockAlertTest, WithTheScreenLocksCallTheTapAfterTheAlertEndsTheStep) {
  enter(0);
  Ref<UnlockCaller> lockCaller = make<UnlockCaller>();
  GameEffectsBlockTouck::lockScreen(lockCaller.get(), UnlockCaller::endCall());
  // Called directly because show() would fill in caller_; here the alert has no call of its own
  // and the step hangs on the lock's.
  UnlockAlert::show(platform::Dict{{"unlockID", 1}, {"unlockInfo", "布阵开启"}}, nullptr, {});
  dismiss();
  EXPECT_FALSE(UnlockAlert::isUnlocking());
  EXPECT_EQ(lockCaller->calls, 0) << "the alert took that tap";
  EXPECT_EQ(sentFuncs(), std::vector<std::string>{std::to_string(1 << 1)});
  // The lock calls at the tap itself, with no time passing in between, and is gone afterwards.
  tapAnywhere();
  EXPECT_EQ(lockCaller->calls, 1);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
}

TEST_F(UnlockAlertTest, TheAlertShowsTheFunctionsPictureAndCaptionOrTheJoiningHero) {
  enter(0);
  ASSERT_TRUE(GameDB::shared()->writeDB(
      platform::Dict{{std::to_string(kUnlockRoleId),
                      platform::Dict{{"id", kUnlockRoleId}, {"name", "神射"}, {"quality", 2}, {"office", "射手"}}}},
      "role"));
  struct Case {
    std::int32_t unlockId;
    std::string info;
    std::string picture;  // empty: none at tag 999
    bool caption;
  };
  // Picture and caption are independent: 13 without text has only the picture, 5 has only the
  // caption. For function 19 the text is a role id and is never shown as a caption; an empty id,
  // or 99, which has no row here, gives neither.
  const Case cases[] = {{13, "打坐修炼开启", "images/ui/alert/unlock/unlock13.png", true},
                        {13, "", "images/ui/alert/unlock/unlock13.png", false},
                        {5, "新功能", "", true},
                        {19, std::to_string(kUnlockRoleId), "images/ui/panel/recruit_itembg_2_1.png", false},
                        {19, "", "", false},
                        {19, "99", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "function " << c.unlockId << " info " << c.info);
    // Needed because neighbouring cases share a function, and a request for the one already
    // showing would be ignored, leaving the old content to be checked.
    UnlockAlert::removeAlert();
    show(c.unlockId, c.info);
    UnlockAlert* alert = UnlockAlert::shared();
    ASSERT_NE(alert, nullptr);
    VxNode* picture = alert->getChildByTag(UnlockAlert::kPictureTag);
    if (c.picture.empty()) {
      EXPECT_EQ(picture, nullptr);
    } else {
      EXPECT_TRUE(shows(picture, c.picture));
    }
    auto* caption = dynamic_cast<VxLabelFX*>(alert->getChildByTag(UnlockAlert::kCaptionTag));
    EXPECT_EQ(caption != nullptr, c.caption);
    if (caption) {
      EXPECT_EQ(caption->string(), c.info);
    }
    EXPECT_EQ(alert->position().y, height_ / 2 + 100);
  }
}

// Pictures of the alert for a person to look at: a function with its
// caption and a joining hero, on the pad and both phones.
TEST_F(UnlockAlertTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "unlock";
  std::filesystem::create_directories(folder);
  // The hero who joins is one of the sample world's (柳飞絮, from its role
  // table), whose thumbnail the stand-in serves.
  questtest::useSampleQuestIconsAndThumbs(*hooks_);
  // The HUD behind it: the player's portrait from the bundle's heads, and
  // the place plaque naming the sample world's town the player stands in.
  const auto samples = hooks_->resourcePath;
  // Wraps the hook installed above, so the copy in samples must be taken after that call. Head
  // icons go to the bundle and all other types pass through to the sample icons.
  hooks_->resourcePath = [samples](int type, const std::string& name) -> std::string {
    return type == gameui::iconloader::kHeadIconType ? "images/ui/characterIcon/head_icon/" + name
                                                     : samples(type, name);
  };
  constexpr std::int32_t kJoiningRoleId = 12;
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    // The HUD is dropped so that enter() builds a new one for this device's size.
    GameUI::stopAll();
    GameUI* hud = enter(0, device.idiom, device.tall);
    ASSERT_TRUE(hudtest::standOnSampleTown());
    hud->updateMapName();
    hudtest::expectPortraitAndPlaceName(*hud);
    ASSERT_TRUE(vxtest::storeSampleRecords({"role"}));
    const struct {
      const char* name;
      std::int32_t unlockId;
      std::string info;
    } shots[] = {{"function", 13, "打坐修炼开启"}, {"hero", 19, std::to_string(kJoiningRoleId)}};
    for (const auto& shot : shots) {
      // Clears the alert left by the shot before; no shot is tapped away, so each one stays up
      // until it is removed.
      UnlockAlert::removeAlert();
      show(shot.unlockId, shot.info);
      advance(0.5);
      clearScreen(0.2f, 0.3f, 0.2f, 1);
      scene_->visit();
      readScreen();
      // The picture is measured in pixels, the view size times the scale, with four bytes to a
      // pixel, which makes a row w * 4 bytes long.
      const int w = static_cast<int>(viewWidth_ * scale_);
      const int h = static_cast<int>(viewHeight_ * scale_);
      const std::string file = fmt::format("{}-{}.png", shot.name, device.picture);
      vxtest::expectFinishedScreen(scene_.get(), folder / file);
      EXPECT_TRUE(platform::writePng(folder / file, pixels_.data(), w, h, w * 4));
      if (shot.unlockId == 19) {
        // The card shows the hero's thumbnail.
        const gameui::RoleThumbViewerContent* thumb = findThumb(scene_.get());
        ASSERT_NE(thumb, nullptr);
        EXPECT_NE(thumb->children(), nullptr);
        // EXPECT_NE does not stop the test, so the null case is handled again here before the
        // count is read.
        EXPECT_GT(thumb->children() ? thumb->children()->count() : 0u, 0u) << "a blank card";
      }
    }
  }
}

}  // namespace
