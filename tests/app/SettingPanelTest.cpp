// The settings window on a pad and a phone, opened through the window host:
// the visible-players slider (held between 0 and 50, half filled at 25, the
// value handed on only when the finger lifts or the touch is cancelled), a
// touch outside the panel not blocking the next one, the links of the
// build's channel in their order and the pages behind them, the sound
// switches, the server switch and ticket buttons closing the window, and the
// contact box, whose e-mail link is a percent-encoded mailto address and
// which keeps every other control still while it shows. With the bundle's
// own pictures on a pad and a retina phone the window is drawn and kept under
// <build>/test-output/settings/<device>/ for a person to look at; its links,
// switches and slider do not cover one another, and on the pad and both
// phones the slider's number reads clear of the knob, track, end labels and
// title wherever the knob stands, the knob rides the track's centre line and
// an empty bar draws no green.

#include "app/SettingPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/GameSoundManager.h"
#include "app/GameStart.h"
#include "app/InAppBrowser.h"
#include "app/installAppUiHooks.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/app/SystemBrowser.h"
#include "platform/app/Touch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/WindowFixture.h"
#include "ui/MessageBox.h"
#include "ui/VxModalPresenter.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace {

class SettingPanelTest : public vxtest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The settings pictures at their sizes (phone points; the pad's twice).
    struct Picture {
      const char* name;
      int w, h;
    };
    const Picture pictures[] = {
        {"images/ui/panel/p13.png", 130, 10},
        {"images/ui/panel/setting_bf.png", 130, 10},
        {"images/ui/panel/recruit_detail_scroll_1.png", 4, 8},
        {"images/ui/panel/recruit_detail_scroll_2.png", 8, 8},
        {"images/ui/panel/recruit_detail_scroll_3.png", 4, 8},
        {"images/ui/panel/setting_plate.png", 24, 24},
    };
    for (const Picture& p : pictures) {
      writeSolid(p.name, p.w, p.h, {200, 120, 40, 255});
      writeSolid(padName(p.name), p.w * 2, p.h * 2, {200, 120, 40, 255});
    }
    for (int id = 0; id <= 7; ++id) {
      const std::string base = "images/ui/button/" + SettingPanel::buttonImage(id);
      for (const char* state : {"_1.png", "_2.png", "_3.png"}) {
        writeSolid(base + state, 60, 26, {40, 90, 160, 255});
        writeSolid(padName(base + state), 130, 56, {40, 90, 160, 255});
      }
    }
    platform::UserDefaults::standard().setBool(GameSoundManager::kMusicKey, false);
    platform::UserDefaults::standard().setBool(GameSoundManager::kEffectKey, true);

    gameapp::AppHooks hooks;
    hooks.maxPlayerCount = [this] { return stored_; };
    hooks.setMaxPlayerCount = [this](int count) {
      stored_ = count;
      handed_.push_back(count);
    };
    hooks.stopTask = [this] { log_.push_back("stop task"); };
    hooks.showReporter = [this] { log_.push_back("tickets"); };
    appHooks_.emplace(std::move(hooks));
    launcher_.emplace([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }

  void TearDown() override {
    InAppBrowser::hide();
    GameStart::hide();
    SettingLinks::setCurrent(SettingLinks::defaults());
    launcher_.reset();
    appHooks_.reset();
    GameSoundManager::stopAll();
    WindowFixture::TearDown();
  }

  // Opens window 14 on the device through the host, as the function bar does.
  SettingPanel* open(Device device) {
    start(device);
    if (HasFatalFailure()) return nullptr;
    gameui::Window::setPanelMakers(appWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(SettingPanel::kWindowType, true), 1);
    frames(1);
    return panelShown();
  }
  SettingPanel* panelShown() const {
    SettingPanel* found = nullptr;
    std::function<void(VxNode*)> walk = [&](VxNode* node) {
      if (auto* panel = dynamic_cast<SettingPanel*>(node)) found = panel;
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
        walk(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    };
    walk(scene_.get());
    return found;
  }

  void touch(platform::TouchPhase phase, CGPoint gl) {
    platform::Touch t;
    t.id = 1;
    t.phase = phase;
    t.location = t.previousLocation = {gl.x, static_cast<float>(viewHeight_) - gl.y};
    view_->touches(phase, {t});
  }
  void tap(CGPoint gl) {
    touch(platform::TouchPhase::Began, gl);
    touch(platform::TouchPhase::Ended, gl);
  }
  // A point of the panel's space on the screen.
  static CGPoint onScreen(SettingPanel* panel, CGPoint local) { return panel->convertToWorldSpace(local); }
  static CGPoint knobCentre(SettingPanel* panel) {
    PlateSprite* knob = panel->plate();
    return knob->convertToWorldSpace(CGPoint{25, 25});
  }
  static CGPoint itemCentre(SettingPanel* panel, int tag) {
    VxNode* item = panel->menu()->getChildByTag(tag);
    const CGSize size = item->contentSize();
    return item->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  int stored_ = 0;
  std::vector<int> handed_;
  std::vector<std::string> opened_;
  std::optional<gameapp::ScopedAppHooks> appHooks_;
  std::optional<platform::ScopedBrowserLauncher> launcher_;
};

TEST_F(SettingPanelTest, TheKnobStopsAtBothEndsAndHandsItsValueOnOnlyWhenTheFingerLifts) {
  struct Case {
    const char* name;
    float dx;         // the drag, in travels of the knob from its start
    bool cancelled;   // the touch ends by a cancellation
    int value;
  };
  const Case cases[] = {
      {"beyond the end", 1.5f, false, 50},
      {"left of the start", -0.5f, false, 0},
      {"a fifth of the way", 0.2f, false, 10},
      {"cancelled at the end", 1.0f, true, 50},
  };
  for (Device device : {Device::Pad, Device::Phone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(device == Device::Pad ? "pad, " : "phone, ") + c.name);
      stored_ = 20;
      handed_.clear();
      SettingPanel* panel = open(device);
      ASSERT_NE(panel, nullptr);
      PlateSprite* knob = panel->plate();
      ASSERT_NE(knob, nullptr);
      const float travel = knob->offLen();
      EXPECT_GT(travel, 0);
      EXPECT_EQ(static_cast<int>(knob->getNowValue()), 20) << "the stored value when the window opens";
      const CGPoint start = knob->startPos();

      const CGPoint from = knobCentre(panel);
      touch(platform::TouchPhase::Began, from);
      const float scaleOfPanel = panel->convertToWorldSpace(CGPoint{1, 0}).x - panel->convertToWorldSpace({}).x;
      // Down to the start first, then to the place of the case: the knob
      // follows the finger's x from its start.
      const CGPoint startOnScreen = onScreen(panel, start);
      // Half a point further, so that the value truncated from a whole
      // screen point is the one of the case.
      const CGPoint to{startOnScreen.x + (c.dx * travel + 0.5f) * scaleOfPanel, from.y + 40};
      touch(platform::TouchPhase::Moved, CGPoint{(from.x + to.x) / 2, from.y});
      touch(platform::TouchPhase::Moved, to);
      EXPECT_EQ(static_cast<int>(knob->getNowValue()), c.value);
      EXPECT_TRUE(handed_.empty()) << "nothing while the knob moves";
      EXPECT_EQ(stored_, 20);
      EXPECT_NEAR(panel->bar()->loadFloatValue(), c.value / 50.0f, 1e-4);
      const float d = std::clamp(c.dx * travel + 0.5f, 0.0f, travel);
      EXPECT_NEAR(knob->position().x, start.x + d, 0.5f);
      EXPECT_EQ(knob->position().y, start.y);

      touch(c.cancelled ? platform::TouchPhase::Cancelled : platform::TouchPhase::Ended, to);
      EXPECT_EQ(handed_, std::vector<int>{c.value});
      // The next touch is free again.
      touch(platform::TouchPhase::Began, knobCentre(panel));
      touch(platform::TouchPhase::Ended, knobCentre(panel));
      EXPECT_EQ(handed_.size(), 2u);
    }
  }
}

TEST_F(SettingPanelTest, TwentyFivePlayersFillHalfTheBarWithTheHeadAtTheFillsEnd) {
  for (Device device : {Device::Pad, Device::Phone}) {
    SCOPED_TRACE(device == Device::Pad ? "pad" : "phone");
    stored_ = 25;
    SettingPanel* panel = open(device);
    ASSERT_NE(panel, nullptr);
    LoadSprite* bar = panel->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->loadFloatValue(), 0.5f);
    VxNode* fill = bar->getChildByTag(LoadSprite::kFillTag);
    VxNode* head = bar->getChildByTag(LoadSprite::kHeadTag);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(head, nullptr);
    const float w = bar->contentSize().width;
    EXPECT_FLOAT_EQ(fill->contentSize().width, w - 13);
    EXPECT_FLOAT_EQ(fill->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(head->position().x, fill->position().x + 0.5f * fill->contentSize().width);
    // The drawn fill: half of the full width.
    EXPECT_FLOAT_EQ(fill->boundingBox().size.width, (w - 13) / 2);
    PlateSprite* knob = panel->plate();
    EXPECT_FLOAT_EQ(knob->position().x, knob->startPos().x + knob->offLen() / 2);
    ASSERT_NE(panel->valueLabel(), nullptr);
    EXPECT_EQ(panel->valueLabel()->string(), "25") << "the number read after the title";

    // Out-of-range fractions are held to the bar.
    bar->setLoadFloatValue(3);
    EXPECT_FLOAT_EQ(bar->loadFloatValue(), 1);
    bar->setLoadFloatValue(-1);
    EXPECT_FLOAT_EQ(bar->loadFloatValue(), 0);
  }
}

TEST_F(SettingPanelTest, TheRightFillAndOtherTypesOfTheBar) {
  start(Device::Pad);
  auto bar = LoadSprite::node();
  scene_->addChild(bar);
  bar->setLoadType(1);
  bar->setLoadFloatValue(0.25f);
  VxNode* fill = bar->getChildByTag(LoadSprite::kFillTag);
  ASSERT_NE(fill, nullptr);
  const float w = bar->contentSize().width;
  EXPECT_EQ(fill->anchorPoint().x, 1);
  EXPECT_FLOAT_EQ(fill->position().x, w - 5);
  EXPECT_FLOAT_EQ(bar->getChildByTag(LoadSprite::kHeadTag)->position().x, w - 5 - 0.25f * fill->contentSize().width);
  bar->setLoadType(2);
  bar->setLoadFloatValue(0.5f);
  EXPECT_EQ(bar->getChildByTag(LoadSprite::kFillTag), nullptr) << "no fill for another type";
  EXPECT_FLOAT_EQ(bar->loadFloatValue(), 0.5f);
}

TEST_F(SettingPanelTest, AKnobWithEqualBoundsOrReversedBoundsStaysSound) {
  start(Device::Pad);
  struct Recorder : PlateSprite::Target {
    std::vector<int> values;
    void setPlayersWithValue(int value) override { values.push_back(value); }
  } recorder;
  auto knob = PlateSprite::node();
  scene_->addChild(knob);
  knob->setPosition(CGPoint{10, 10});
  knob->setOffLen(100);
  knob->setTarger(&recorder);
  // Equal bounds: 0 shown, the knob stays; no division by a zero span.
  knob->setValue(5);
  EXPECT_EQ(knob->position().x, 10);
  knob->setMoveToPosition(CGPoint{60, 10});
  EXPECT_EQ(knob->position().x, 10);
  EXPECT_EQ(recorder.values.back(), 0);
  // Reversed: 50 at the start, 0 at the end.
  knob->setStartValue(50);
  knob->setEndValue(0);
  knob->setMoveToPosition(CGPoint{35, 10});
  EXPECT_EQ(recorder.values.back(), 37);  // 50 - 25 x 50 / 100, truncated
  knob->setValue(50);
  EXPECT_EQ(knob->position().x, 10);
  EXPECT_EQ(knob->startPos().x, 10) << "setValue keeps the start";
}

TEST_F(SettingPanelTest, ATouchOutsideThePanelDoesNotBlockTheNextOneInside) {
  stored_ = 0;
  SettingPanel* panel = open(Device::Pad);
  ASSERT_NE(panel, nullptr);
  const CGPoint outside = onScreen(panel, CGPoint{-30, -30});
  touch(platform::TouchPhase::Began, outside);
  // The outside touch is still down; a second finger would be refused only
  // while a touch is handled. Its end leaves the panel free either way.
  touch(platform::TouchPhase::Ended, outside);
  const CGPoint from = knobCentre(panel);
  touch(platform::TouchPhase::Began, from);
  const CGPoint end = onScreen(panel, CGPoint{panel->plate()->startPos().x + 1000, 0});
  touch(platform::TouchPhase::Moved, CGPoint{end.x, from.y});
  touch(platform::TouchPhase::Ended, CGPoint{end.x, from.y});
  EXPECT_EQ(handed_, std::vector<int>{50});
}

TEST_F(SettingPanelTest, TheChannelsLinksInTheirOrderAndThePagesBehindThem) {
  EXPECT_EQ(SettingPanel::buttonIds(8), (std::vector<int>{0, 2, 3, 4, 6}));
  EXPECT_EQ(SettingPanel::buttonIds(1), (std::vector<int>{0, 5, 3, 4}));
  EXPECT_EQ(SettingPanel::buttonIds(4), (std::vector<int>{0, 1, 3, 2, 7}));
  EXPECT_EQ(SettingPanel::buttonIds(9), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(SettingPanel::buttonIds(99), (std::vector<int>{0, 1, 3, 2}));

  const auto& pages = SettingLinks::current().pages;
  struct Case {
    int id, channel;
    int page;  // -1: nothing
  };
  const Case cases[] = {{1, 2, 0},  {1, 10, 5}, {1, 8, -1}, {2, 5, 1},  {2, 12, 2}, {2, 8, 3},
                        {2, 11, 4}, {2, 1, -1}, {4, 1, 7},  {4, 6, 2},  {4, 3, -1}, {4, 8, 8},
                        {4, 9, 9},  {4, 10, 6}, {4, 11, 10}, {4, 13, -1}, {0, 8, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.id << ", channel " << c.channel);
    const std::optional<std::string> page = SettingPanel::pageFor(c.id, c.channel);
    if (c.page < 0)
      EXPECT_FALSE(page);
    else
      EXPECT_EQ(page, pages[static_cast<std::size_t>(c.page)]);
  }

  for (Device device : {Device::Pad, Device::Phone}) {
    SCOPED_TRACE(device == Device::Pad ? "pad" : "phone");
    SettingPanel* panel = open(device);
    ASSERT_NE(panel, nullptr);
    std::vector<int> tags;
    VxArray* items = panel->menu()->children();
    for (std::uint32_t i = 0; i < items->count(); ++i) tags.push_back(static_cast<VxNode*>(items->objectAtIndex(i))->tag());
    EXPECT_EQ(tags, (std::vector<int>{-100, -98, -97, -96, -94, SettingPanel::kEffectTag, SettingPanel::kMusicTag}));
    // A row of three, then the next row.
    VxNode* first = panel->menu()->getChildByTag(-100);
    VxNode* fourth = panel->menu()->getChildByTag(-96);
    if (device == Device::Pad) {
      EXPECT_EQ(first->position(), (CGPoint{150, 340}));
      EXPECT_EQ(fourth->position(), (CGPoint{150, 270}));
    } else {
      EXPECT_EQ(first->position(), (CGPoint{160, 250}));
      EXPECT_EQ(fourth->position(), (CGPoint{160, 200}));
      EXPECT_FLOAT_EQ(fourth->scale(), 1.3f);
    }
  }
}

TEST_F(SettingPanelTest, TheOfficialSiteOpensTheConfiguredPageInTheBrowser) {
  SettingLinks links = SettingLinks::defaults();
  links.pages[3] = "games.portal.example/our-game";
  SettingLinks::setCurrent(links);
  SettingPanel* panel = open(Device::Pad);
  ASSERT_NE(panel, nullptr);
  tap(itemCentre(panel, SettingPanel::kOfficialSite - 100));
  auto* browser = dynamic_cast<InAppBrowser*>(VxModalPresenter::presentedView());
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->title(), gameui::localizedText("setting_office_net"));
  EXPECT_EQ(opened_, std::vector<std::string>{"http://games.portal.example/our-game"});
  EXPECT_NE(panelShown(), nullptr) << "the window stays under the browser";
}

TEST_F(SettingPanelTest, TheSwitchesFlipTheSoundSettingsAtOnce) {
  SettingPanel* panel = open(Device::Phone);
  ASSERT_NE(panel, nullptr);
  GameSoundManager* sound = GameSoundManager::shared();
  ASSERT_NE(sound, nullptr);
  auto* effects = dynamic_cast<VxMenuItemToggle*>(panel->menu()->getChildByTag(SettingPanel::kEffectTag));
  auto* music = dynamic_cast<VxMenuItemToggle*>(panel->menu()->getChildByTag(SettingPanel::kMusicTag));
  ASSERT_NE(effects, nullptr);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(effects->selectedIndex(), 1u) << "effects on";
  EXPECT_EQ(music->selectedIndex(), 0u) << "music off";

  tap(itemCentre(panel, SettingPanel::kEffectTag));
  EXPECT_FALSE(sound->isPlayEffectMusic());
  EXPECT_EQ(effects->selectedIndex(), 0u);
  tap(itemCentre(panel, SettingPanel::kMusicTag));
  EXPECT_TRUE(sound->isPlayBackgroundMusic());
  EXPECT_EQ(music->selectedIndex(), 1u);
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(GameSoundManager::kMusicKey));
  EXPECT_TRUE(handed_.empty()) << "the switches leave the slider alone";
}

TEST_F(SettingPanelTest, TheServerSwitchAndTheTicketsCloseTheWindowFirst) {
  SettingPanel* panel = open(Device::Pad);
  ASSERT_NE(panel, nullptr);
  clearRecords();
  tap(itemCentre(panel, SettingPanel::kTickets - 100));
  frames(1);
  wait(1);
  EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(SettingPanel::kWindowType));
  EXPECT_TRUE(logged("tickets"));

  panel = open(Device::Pad);
  ASSERT_NE(panel, nullptr);
  clearRecords();
  tap(itemCentre(panel, SettingPanel::kSwitchServer - 100));
  frames(1);
  wait(1);
  EXPECT_TRUE(logged("stop task"));
  EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(SettingPanel::kWindowType));
  EXPECT_TRUE(GameStart::isOpen()) << "the server page opens";
}

TEST_F(SettingPanelTest, TheContactBoxMailsAPercentEncodedAddressAndStillsThePanel) {
  EXPECT_EQ(SettingPanel::mailAddress("help@game.example"), "mailto:help%40game.example");
  EXPECT_EQ(SettingPanel::mailAddress("a b?c=d&e@x.example"), "mailto:a%20b%3Fc%3Dd%26e%40x.example");

  SettingLinks links = SettingLinks::defaults();
  links.supportEmail = "care+1@game.example";
  SettingLinks::setCurrent(links);
  stored_ = 10;
  SettingPanel* panel = open(Device::Pad);
  ASSERT_NE(panel, nullptr);
  panel->showServiceTips();
  VxSprite* box = panel->serviceTips();
  ASSERT_NE(box, nullptr);
  panel->showServiceTips();
  EXPECT_EQ(panel->serviceTips(), box) << "one box";

  // Buttons, switches and the slider do nothing while it shows.
  GameSoundManager* sound = GameSoundManager::shared();
  const bool effects = sound->isPlayEffectMusic();
  panel->menuCallbackBack(panel->menu()->getChildByTag(SettingPanel::kEffectTag));
  EXPECT_EQ(sound->isPlayEffectMusic(), effects);
  panel->menuCallbackBack(panel->menu()->getChildByTag(SettingPanel::kTickets - 100));
  EXPECT_FALSE(logged("tickets"));
  const CGPoint from = knobCentre(panel);
  touch(platform::TouchPhase::Began, from);
  touch(platform::TouchPhase::Moved, CGPoint{from.x + 500, from.y});
  touch(platform::TouchPhase::Ended, CGPoint{from.x + 500, from.y});
  EXPECT_TRUE(handed_.empty());
  EXPECT_EQ(static_cast<int>(panel->plate()->getNowValue()), 10);

  panel->sendEmail(nullptr);
  EXPECT_EQ(panel->serviceTips(), nullptr);
  EXPECT_EQ(opened_, std::vector<std::string>{"mailto:care%2B1%40game.example"});

  panel->showServiceTips();
  panel->servicTipsCall(nullptr);
  EXPECT_EQ(panel->serviceTips(), nullptr);
  EXPECT_EQ(opened_.size(), 1u) << "OK only closes the box";
}

// The window with the bundle's own pictures, drawn and kept for a person to
// look at.
class SettingPanelPicturesTest : public SettingPanelTest {
 protected:
  // Opens the window with the bundle's pictures; a phone is a retina one
  // (2 pixels a point), whose pictures they are, 480 or (tall) 568 points
  // wide.
  SettingPanel* openWithBundle(bool pad, bool tall = false) {
    VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
    start(pad ? Device::Pad : tall ? Device::TallPhone : Device::Phone);
    if (HasFatalFailure()) return nullptr;
    if (!pad) {
      HeadlessDirector::attachView(tall ? 568 : 480, 320, 2, platform::DeviceProfile::Idiom::Phone, tall);
      VxConfiguration::sharedConfiguration()->setDeviceProfile(
          platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, tall));
      VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
      VxFileUtils::sharedFileUtils()->purgeCachedEntries();
      VxTextureCache::purgeSharedTextureCache();
    }
    gameui::Window::setPanelMakers(appWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(SettingPanel::kWindowType, true), 1);
    frames(1);
    return panelShown();
  }
  // Draws the scene and keeps the picture.
  void shoot(const std::string& device, const std::string& name) {
    clearScreen(0.2f, 0.4f, 0.3f, 1);
    scene_->visit();
    readScreen();
    const int w = viewWidth_ * scale_, h = viewHeight_ * scale_;
    const auto folder = vxtest::testOutputDir() / "settings" / device;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(
        platform::writePng(folder / (name + ".png"), pixels_.data(), w, h, static_cast<std::size_t>(w) * 4));
  }
  vxtest::Rgba pixelAt(CGPoint points) const {
    return at(static_cast<int>(points.x * static_cast<float>(scale_)),
              static_cast<int>(points.y * static_cast<float>(scale_)));
  }
};

class SettingPanelShowcaseTest : public SettingPanelPicturesTest,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(SettingPanelShowcaseTest, TheWindowAsAPersonSeesIt) {
  const bool pad = GetParam();
  const std::string device = pad ? "pad" : "phone";
  stored_ = 25;
  SettingPanel* panel = openWithBundle(pad);
  ASSERT_NE(panel, nullptr);
  shoot(device, "half");

  // Every link drew its blue (or its white label) where it stands.
  std::vector<std::pair<std::string, CGRect>> boxes;
  for (std::uint32_t i = 0; i < panel->menu()->children()->count(); ++i) {
    auto* item = static_cast<VxNode*>(panel->menu()->children()->objectAtIndex(i));
    boxes.emplace_back("menu item " + std::to_string(item->tag()), vxtest::worldBox(item));
    if (item->tag() >= -100 && item->tag() <= -93) {
      EXPECT_GT(item->contentSize().width, 0) << item->tag();
      const vxtest::Rgba c = pixelAt(itemCentre(panel, item->tag()));
      EXPECT_GE(c.b, c.r) << "link " << item->tag() << " drew nothing";
    }
  }
  ASSERT_GE(boxes.size(), 6u) << "four links and two switches";
  LoadSprite* bar = panel->bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_GT(bar->contentSize().width, 0) << "the track has its picture";
  boxes.emplace_back("slider", vxtest::worldBox(bar));
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(vxtest::overlap(boxes[i].second, boxes[j].second))
          << boxes[i].first << " covers " << boxes[j].first;

  // Half the bar is filled, its far end is not, and the knob is drawn.
  const CGRect track = vxtest::worldBox(bar);
  const float midY = track.origin.y + track.size.height / 2;
  const vxtest::Rgba filled = pixelAt(CGPoint{track.origin.x + track.size.width * 0.25f, midY});
  const vxtest::Rgba empty = pixelAt(CGPoint{track.origin.x + track.size.width * 0.75f, midY});
  EXPECT_GT(filled.g, filled.r) << "the green fill";
  EXPECT_LT(empty.g, 100) << "the dark groove";
  const vxtest::Rgba knob = pixelAt(knobCentre(panel));
  EXPECT_GT(knob.r, 150) << "the gold knob";

  // Every strip of picture (the divider) lies on the field, short of its rims.
  gameui::MessageBox* field = nullptr;
  std::vector<VxSprite*> strips;
  for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
    auto* child = static_cast<VxNode*>(panel->children()->objectAtIndex(i));
    if (auto* found = dynamic_cast<gameui::MessageBox*>(child)) field = found;
    auto* sprite = dynamic_cast<VxSprite*>(child);
    if (sprite && vxtest::worldBox(sprite).size.width >= 5 * vxtest::worldBox(sprite).size.height)
      strips.push_back(sprite);
  }
  ASSERT_NE(field, nullptr);
  ASSERT_FALSE(strips.empty()) << "the divider";
  const CGRect fieldBox = vxtest::worldBox(field);
  // The field lies on the frame's parchment, inside its wooden band (30
  // points of the pad's frame, 12 of the phone's), never over the wood.
  ASSERT_NE(panel->background(), nullptr);
  const CGRect frameBox = vxtest::worldBox(panel->background());
  const float band = (pad ? 30.0f : 12.0f) * frameBox.size.width / panel->background()->contentSize().width;
  EXPECT_GE(fieldBox.origin.x, frameBox.origin.x + band - 0.5f);
  EXPECT_GE(fieldBox.origin.y, frameBox.origin.y + band - 0.5f);
  EXPECT_LE(fieldBox.origin.x + fieldBox.size.width, frameBox.origin.x + frameBox.size.width - band + 0.5f);
  EXPECT_LE(fieldBox.origin.y + fieldBox.size.height, frameBox.origin.y + frameBox.size.height - band + 0.5f);
  for (VxSprite* strip : strips) {
    const CGRect b = vxtest::worldBox(strip);
    EXPECT_GE(b.origin.x, fieldBox.origin.x);
    EXPECT_LE(b.origin.x + b.size.width, fieldBox.origin.x + fieldBox.size.width);
  }

  panel->setLoadWithValue(SettingPanel::kMapRolesMax);
  shoot(device, "full");
  panel->setLoadWithValue(0);
  shoot(device, "empty");
}

INSTANTIATE_TEST_SUITE_P(Devices, SettingPanelShowcaseTest, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Pad" : "Phone"; });

// The labels under a node, however deep, whose text is `text`.
std::vector<VxLabelTTF*> labelsReading(VxNode* node, const std::string& text) {
  std::vector<VxLabelTTF*> found;
  auto* label = dynamic_cast<VxLabelTTF*>(node);
  if (label && label->string() == text) found.push_back(label);
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
    for (VxLabelTTF* inner : labelsReading(static_cast<VxNode*>(node->children()->objectAtIndex(i)), text))
      found.push_back(inner);
  }
  return found;
}

class SettingPanelValueTest : public SettingPanelPicturesTest,
                              public ::testing::WithParamInterface<vxtest::DeviceCase> {};

// The number the slider stands at reads clearly wherever the knob is: its
// text lies clear of the knob, the track, the end labels and the title, on
// the window's field, in letters no smaller than the end labels'.
TEST_P(SettingPanelValueTest, TheSlidersNumberStandsClearOfEverythingAroundIt) {
  const vxtest::DeviceCase& device = GetParam();
  const bool pad = device.idiom == platform::DeviceProfile::Idiom::Pad;
  stored_ = 25;
  SettingPanel* panel = openWithBundle(pad, device.tall);
  ASSERT_NE(panel, nullptr);
  PlateSprite* knob = panel->plate();
  ASSERT_NE(knob, nullptr);
  VxSprite* plate = nullptr;  // the knob's picture
  for (std::uint32_t i = 0; knob->children() && i < knob->children()->count(); ++i) {
    auto* child = dynamic_cast<VxSprite*>(knob->children()->objectAtIndex(i));
    if (child && !dynamic_cast<VxLabelTTF*>(child)) plate = child;
  }
  ASSERT_NE(plate, nullptr);
  auto only = [&](const std::string& text) -> VxLabelTTF* {
    const std::vector<VxLabelTTF*> found = labelsReading(panel, text);
    EXPECT_EQ(found.size(), 1u) << "labels reading \"" << text << "\"";
    return found.empty() ? nullptr : found.front();
  };
  VxLabelTTF* title = only(gameui::localizedText("setting_players"));
  VxLabelTTF* low = only(gameui::localizedText("setting_show_zero"));
  VxLabelTTF* high =
      only(gameui::localizedFormat("setting_show", {static_cast<long long>(SettingPanel::kMapRolesMax)}));
  ASSERT_TRUE(title && low && high);
  gameui::MessageBox* field = nullptr;
  for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
    if (auto* found = dynamic_cast<gameui::MessageBox*>(panel->children()->objectAtIndex(i))) field = found;
  }
  ASSERT_NE(field, nullptr);
  const CGRect fieldBox = vxtest::worldBox(field);

  for (int value : {0, 25, SettingPanel::kMapRolesMax}) {
    SCOPED_TRACE("at " + std::to_string(value));
    panel->setLoadWithValue(value);
    shoot(device.picture, "value-" + std::to_string(value));
    VxLabelTTF* number = only(std::to_string(value));
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->visible());
    const CGRect box = vxtest::worldBox(number);
    const std::pair<const char*, CGRect> around[] = {{"the knob", vxtest::worldBox(plate)},
                                                     {"the track", vxtest::worldBox(panel->bar())},
                                                     {"the low end's label", vxtest::worldBox(low)},
                                                     {"the high end's label", vxtest::worldBox(high)},
                                                     {"the title", vxtest::worldBox(title)}};
    for (const auto& [name, other] : around) {
      EXPECT_FALSE(vxtest::overlap(box, other))
          << "the number (" << box.origin.x << ", " << box.origin.y << ", " << box.size.width << " x "
          << box.size.height << ") over " << name << " (" << other.origin.x << ", " << other.origin.y << ", "
          << other.size.width << " x " << other.size.height << ")";
    }
    EXPECT_GE(box.origin.x, fieldBox.origin.x);
    EXPECT_GE(box.origin.y, fieldBox.origin.y);
    EXPECT_LE(box.origin.x + box.size.width, fieldBox.origin.x + fieldBox.size.width);
    EXPECT_LE(box.origin.y + box.size.height, fieldBox.origin.y + fieldBox.size.height);
    EXPECT_GE(box.size.height, vxtest::worldBox(low).size.height - 0.01f)
        << "letters as large as the end labels' at least";
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SettingPanelValueTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

class SettingPanelSliderTest : public SettingPanelPicturesTest,
                               public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  // The fill's green as drawn: far greener than red or blue.
  static bool green(const vxtest::Rgba& c) { return c.g > c.r + 50 && c.g > c.b + 50; }
  // The green pixels drawn inside a box of world points.
  int greenPixelsIn(const CGRect& box) const {
    const float s = static_cast<float>(scale_);
    int count = 0;
    for (int y = static_cast<int>(std::floor(box.origin.y * s));
         y < static_cast<int>(std::ceil((box.origin.y + box.size.height) * s)); ++y) {
      for (int x = static_cast<int>(std::floor(box.origin.x * s));
           x < static_cast<int>(std::ceil((box.origin.x + box.size.width) * s)); ++x) {
        if (green(at(x, y))) ++count;
      }
    }
    return count;
  }
};

// The knob rides the track: the centre of its drawn picture stands on the
// track's centre line wherever it is; and the bar shows green only for a
// value above 0, none at all at 0 (neither the fill nor its end pieces).
TEST_P(SettingPanelSliderTest, TheKnobRidesTheTracksCentreLineAndZeroDrawsNoFill) {
  const vxtest::DeviceCase& device = GetParam();
  const bool pad = device.idiom == platform::DeviceProfile::Idiom::Pad;
  stored_ = 25;
  SettingPanel* panel = openWithBundle(pad, device.tall);
  ASSERT_NE(panel, nullptr);
  LoadSprite* bar = panel->bar();
  PlateSprite* knob = panel->plate();
  ASSERT_TRUE(bar && knob);
  VxSprite* plate = nullptr;  // the knob's picture
  for (std::uint32_t i = 0; knob->children() && i < knob->children()->count(); ++i) {
    if (auto* child = dynamic_cast<VxSprite*>(knob->children()->objectAtIndex(i))) plate = child;
  }
  ASSERT_NE(plate, nullptr);
  ASSERT_GT(plate->contentSize().height, 0) << "the knob has its picture";

  struct Case {
    int value;
    bool fill;  // some green is drawn
  };
  const Case cases[] = {{0, false}, {25, true}, {SettingPanel::kMapRolesMax, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.value));
    panel->setLoadWithValue(c.value);
    clearScreen(0.2f, 0.4f, 0.3f, 1);
    scene_->visit();
    readScreen();
    const CGRect track = vxtest::worldBox(bar);
    const CGRect drawn = vxtest::worldBox(plate);
    EXPECT_NEAR(drawn.origin.y + drawn.size.height / 2, track.origin.y + track.size.height / 2, 1.0f)
        << "the knob's centre against the track's centre line";

    const int greens = greenPixelsIn(track);
    if (c.fill) {
      EXPECT_GT(greens, 0) << "the fill shows";
    } else {
      EXPECT_EQ(greens, 0) << "green drawn on the bar at 0";
      for (int tag : {LoadSprite::kCapTag, LoadSprite::kFillTag, LoadSprite::kHeadTag}) {
        VxNode* part = bar->getChildByTag(tag);
        EXPECT_TRUE(!part || !part->visible()) << "the fill's part tagged " << tag << " shows";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SettingPanelSliderTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
