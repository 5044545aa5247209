// The function-button bar: which buttons the player's functions give and
// where they stand on each device, the fold that keeps the phone's role
// button and the fan-out that brings the buttons back, the experience bar,
// taps that open windows (and only click while something forbids them), the
// upgrade-tips hint arrows, and the bar's visibility by map type and chapter.

#include "hud/MainMenu.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxNode.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/support/VxArray.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/FileIO.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/hud/HudChatStripStandIn.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/hud/RecordingMailColumn.h"
#include "tests/support/hud/SampleTown.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "world/GameTipsHelper.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/PlayerSitManager.h"
#include "world/WorldHooks.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;
using Ids = std::vector<std::int32_t>;

// The function mask with the bits of the functions.
std::int32_t barFunctions(std::initializer_list<int> functions) {
  std::uint32_t mask = 0;
  for (int function : functions) mask |= std::uint32_t{1} << function;
  return static_cast<std::int32_t>(mask);
}

// Every function that gives a button.
const std::initializer_list<int> kEveryBarFunction = {1, 2, 3, 6, 7, 8, 9, 12, 13, 21};

class MainMenuTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    hooks_->playClick = [this] { ++clicks_; };
    hudtest::HudChatStripStandIn::install(gameworld::worldHooks());
  }
  void TearDown() override {
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    GameUI::stopAll();
    Intro::stopAll();
    Intro::resetCurrenStep();
    PlayerSitManager::stopAll();
    MapManager::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // The HUD with its bar on the running scene of the device, for a player at
  // level 12 with the functions of the mask, on no chapter.
  MainMenu* startBar(Idiom idiom, std::int32_t functionMask, int mapType = 1) {
    start(idiom);
    datatest::PlayerRecordBuilder record(7);
    record.player("level", 12)
        .player("exp", 150)
        .player("chapter", 5)
        .player("funcs", functionMask)
        .set("userMenu", platform::List{});
    // With sampleTown_, the player plays the sample world's first role in
    // its town (a map of its own type), as a player's HUD stands in play.
    if (sampleTown_) record.player("rid", hudtest::kSampleRoleId).player("name", "云中君");
    GameConfigure::shared().initPlayerData(record.build());
    MapManager::shared()->setMapType(mapType);
    if (sampleTown_) {
      EXPECT_TRUE(hudtest::standOnSampleTown());
    }
    world_->makeMailColumn = [] { return Ref<VxNode>(vxtest::RecordingMailColumn::node()); };
    GameUI* hud = GameUI::shared();
    scene_->addChild(Ref<VxNode>(hud), 10);
    hud->displayUI();
    return hud->mainMenu();
  }

  static void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01);
    EXPECT_NEAR(actual.y, expected.y, 0.01);
  }

  // Window makers that note the types they open.
  void recordWindows() {
    for (int type : {2, 6, 7, 8, 10, 11, 14, 30}) {
      gameui::Window::setPanelMaker(type, [this, type]() -> Ref<VxNode> {
        opened_.push_back(type);
        return VxLayer::node();
      });
    }
    // The guild panel adds itself.
    gameui::Window::setPanelOpener(13, [this] { opened_.push_back(13); });
  }
  void closeWindows() {
    gameui::Window::shared()->removeAllWindows();
    advance(0.25);
  }

  // The tutorial's step reached, as the player's record has it.
  static void setIntroStep(std::int32_t step) {
    GameConfigure::shared().setPlayerCliAttr(Intro::kStepKey, step);
    Intro::resetCurrenStep();
  }
  static std::int32_t introStep() {
    return static_cast<std::int32_t>(
        platform::intValue(GameConfigure::shared().getPlayerCliAttr(Intro::kStepKey)));
  }

  // The ids of the bar's buttons that show.
  static Ids shownButtons(MainMenu* menu) {
    Ids shown;
    for (std::int32_t id = 2; id <= MainMenu::kLastButton; ++id) {
      if (VxSimpleButton* button = menu->getButtonWithTag(id); button && button->visible())
        shown.push_back(id);
    }
    return shown;
  }

  // The HUD's mail column, which startBar makes a recording one.
  static vxtest::RecordingMailColumn* mailColumn() {
    return static_cast<vxtest::RecordingMailColumn*>(MailColumn::shared());
  }

  gameworld::ScopedWorldHooks world_;
  bool sampleTown_ = false;
  int clicks_ = 0;
  std::vector<int> opened_;
};

TEST_F(MainMenuTest, TheOpenFunctionsGiveTheButtonsOfTheRowTheColumnAndThePhoneColumn) {
  struct Case {
    Idiom idiom;
    std::int32_t functions;
    Ids row, column, phoneColumn;
  };
  const Case cases[] = {
      {Idiom::Pad, 0, {10}, {11}, {}},
      {Idiom::Pad, barFunctions(kEveryBarFunction), {2, 3, 4, 5, 6, 7, 8, 10}, {11, 12, 13, 14}, {}},
      {Idiom::Phone, 0, {10}, {}, {11}},
      {Idiom::Phone, barFunctions(kEveryBarFunction), {2, 3, 4, 5, 6, 7, 8, 10}, {13, 14}, {11, 12}},
      // Functions 9 and 21 alone: friends on the phone's column, the arena
      // on the right column.
      {Idiom::Phone, barFunctions({9, 21}), {10}, {14}, {11, 12}},
      // Functions without a button change nothing.
      {Idiom::Pad, barFunctions({4, 5, 10, 14}), {10}, {11}, {}},
  };
  for (const Case& c : cases) {
    const bool pad = c.idiom == Idiom::Pad;
    SCOPED_TRACE(testing::Message() << (pad ? "pad" : "phone") << ", functions " << c.functions);
    MainMenu* menu = startBar(c.idiom, c.functions);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->HImageItems(), c.row);
    EXPECT_EQ(menu->VImageItems(), c.column);
    EXPECT_EQ(menu->VIphoneImageItems(), c.phoneColumn);
    EXPECT_EQ(MainMenu::totalButtons(), static_cast<std::int32_t>(c.row.size()));
    EXPECT_EQ(MainMenu::share().get(), menu);
    EXPECT_TRUE(menu->OpenMenu());
    const float w = pad ? 1024 : 480;
    // Row slots from the right, 87 / 50 apart; column slots upwards, 94 / 48
    // apart; the phone column waits off screen while the bar is unfolded.
    for (std::size_t k = 0; k < c.row.size(); ++k) {
      VxSimpleButton* button = menu->getButtonWithTag(c.row[k]);
      ASSERT_NE(button, nullptr) << c.row[k];
      EXPECT_TRUE(button->visible());
      expectPoint(button->position(),
                  pad ? CGPoint{w - 144 - 87.0f * k, 60} : CGPoint{w - 80 - 50.0f * k, 30});
    }
    for (std::size_t k = 0; k < c.column.size(); ++k) {
      VxSimpleButton* button = menu->getButtonWithTag(c.column[k]);
      ASSERT_NE(button, nullptr) << c.column[k];
      expectPoint(button->position(),
                  pad ? CGPoint{w - 60, 148 + 94.0f * k} : CGPoint{w - 30, 83 + 48.0f * k});
    }
    for (std::size_t k = 0; k < c.phoneColumn.size(); ++k) {
      VxSimpleButton* button = menu->getButtonWithTag(c.phoneColumn[k]);
      ASSERT_NE(button, nullptr) << c.phoneColumn[k];
      EXPECT_TRUE(button->visible());
      expectPoint(button->position(), CGPoint{w + 30, 83 + 48.0f * k});
    }
    EXPECT_EQ(menu->getButtonWithTag(MainMenu::kBag), nullptr) << "the bag is never listed";
    GameUI::stopAll();
    EXPECT_EQ(MainMenu::existing(), nullptr);
    EXPECT_EQ(MainMenu::totalButtons(), 0);
  }
  // Without a menu in the scene, share makes one nobody keeps.
  Ref<MainMenu> loose = MainMenu::share();
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->parent(), nullptr);
  EXPECT_EQ(MainMenu::existing(), nullptr);
}

TEST_F(MainMenuTest, ImagesAndPhoneColumnIdsFollowTheTable) {
  struct Case {
    std::int32_t id;
    const char* image;
    bool phoneColumn;
  };
  const Case cases[] = {
      {0, "", false},
      {1, "images/ui/button/bt_control.png", false},
      {2, "images/ui/button/bt_zazen", false},
      {10, "images/ui/button/bt_role", false},
      {11, "images/ui/button/bt_setting", true},
      {12, "images/ui/button/bt_friend", true},
      {13, "images/ui/button/bt_timebox", false},
      {18, "", false},
      {19, "images/ui/button/bt_daily", false},
      {20, "", false},
      {233, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(MainMenu::getImage(c.id), c.image);
    EXPECT_EQ(MainMenu::isIphoneItemWithTag(c.id), c.phoneColumn);
  }
}

TEST_F(MainMenuTest, AddingAButtonListsItOnceStoresItAndLaysItOutAgain) {
  MainMenu* menu = startBar(Idiom::Pad, barFunctions({1}));
  ASSERT_EQ(menu->HImageItems(), (Ids{7, 10}));
  GameUI::shared()->addMenuItem(MainMenu::kBag);
  EXPECT_EQ(menu->HImageItems(), (Ids{7, 9, 10}));
  VxSimpleButton* bag = menu->getButtonWithTag(MainMenu::kBag);
  ASSERT_NE(bag, nullptr);
  EXPECT_FLOAT_EQ(bag->scale(), 0) << "a new button grows at its slot";
  EXPECT_TRUE(mailColumn()->raised);
  advance(0.5);
  EXPECT_FLOAT_EQ(bag->scale(), 1);
  expectPoint(bag->position(), CGPoint{1024 - 144 - 87, 60});
  // The role button moved one slot on.
  expectPoint(menu->getButtonWithTag(MainMenu::kHeroPanel)->position(), CGPoint{1024 - 144 - 174, 60});

  // Again: listed once, stored once, and laid out again.
  menu->getButtonWithTag(MainMenu::kHeroPanel)->setPosition(CGPoint{0, 0});
  menu->addMenuItem(MainMenu::kBag, 1);
  EXPECT_EQ(menu->HImageItems(), (Ids{7, 9, 10}));
  advance(0.5);
  expectPoint(menu->getButtonWithTag(MainMenu::kHeroPanel)->position(), CGPoint{1024 - 144 - 174, 60});
  // The player's menu list keeps 2 to 15 only, once each.
  menu->addMenuItem(MainMenu::kJumpMap, 0);
  EXPECT_EQ(menu->VImageItems(), (Ids{11, 16}));
  const platform::Value& stored = GameConfigure::shared().getDataBykey("userMenu");
  ASSERT_TRUE(stored.is_array());
  EXPECT_EQ(stored.as_array().size(), 1u);
  EXPECT_EQ(platform::intValue(stored.as_array()[0]), MainMenu::kBag);

  // Ids without a place in a list are refused; 18 has a place but no image.
  for (std::int32_t id : {0, 1, 20, 233, -4}) menu->addMenuItem(id, 0);
  menu->addMenuItem(18, 0);
  EXPECT_EQ(menu->HImageItems(), (Ids{7, 9, 10}));
  EXPECT_EQ(menu->VImageItems(), (Ids{11, 16, 18}));
  EXPECT_EQ(menu->getButtonWithTag(18), nullptr);

  // Removing hides the button and re-lays the rest.
  menu->removeMenuItem(MainMenu::kBag, 0);
  EXPECT_FALSE(bag->visible());
  EXPECT_EQ(menu->HImageItems(), (Ids{7, 10}));
  advance(0.5);
  expectPoint(menu->getButtonWithTag(MainMenu::kHeroPanel)->position(), CGPoint{1024 - 144 - 87, 60});
  menu->removeAllMenuItem();
  EXPECT_TRUE(menu->HImageItems().empty());
  EXPECT_EQ(menu->getButtonWithTag(MainMenu::kHeroPanel), nullptr);
  // An empty bar folds and unfolds without a fan-out.
  menu->closeMenu();
  menu->unfoldMenu();
  advance(1.5);
  EXPECT_TRUE(menu->OpenMenu());
}

TEST_F(MainMenuTest, FoldingHidesTheButtonsButThePhonesRoleButtonAndUnfoldingFansThemOut) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    clicks_ = 0;
    MainMenu* menu = startBar(idiom, barFunctions(kEveryBarFunction));
    const float w = pad ? 1024 : 480;
    const CGPoint control = pad ? CGPoint{w - 60, 60} : CGPoint{w - 28, 30};
    expectPoint(menu->controlButton()->position(), control);
    EXPECT_EQ(menu->controlButton()->priority(), -6);
    EXPECT_FLOAT_EQ(menu->controlButton()->rotation(), 45);
    advance(0.1);

    // A tap on the control button folds, and the chat strip opens.
    tap(control);
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(menu->OpenMenu());
    EXPECT_TRUE(GameUI::shared()->chat()->isChatOpen());
    EXPECT_FALSE(mailColumn()->raised);
    advance(0.5);
    EXPECT_FLOAT_EQ(menu->controlButton()->rotation(), 0);
    expectPoint(menu->getChildByTag(MainMenu::kStripTag)->position(), CGPoint{w / 2, pad ? -30.0f : -15.0f});
    EXPECT_EQ(shownButtons(menu), pad ? Ids{} : (Ids{10, 11, 12}));
    if (!pad) {
      // The role button waits at the first slot; the phone column slid in.
      expectPoint(menu->getButtonWithTag(10)->position(), CGPoint{w - 80, 30});
      expectPoint(menu->getButtonWithTag(11)->position(), CGPoint{w - 30, 83});
      expectPoint(menu->getButtonWithTag(12)->position(), CGPoint{w - 30, 131});
    } else {
      expectPoint(menu->getButtonWithTag(2)->position(), control);
      expectPoint(menu->getButtonWithTag(14)->position(), control);
    }

    // Again: the bar unfolds, the row and column spring out one button after
    // the other, one step apart, and the chat strip closes.
    advance(0.1);
    tap(control);
    EXPECT_TRUE(menu->OpenMenu());
    EXPECT_FALSE(GameUI::shared()->chat()->isChatOpen());
    advance(0.02);
    EXPECT_EQ(shownButtons(menu), pad ? (Ids{10, 14}) : (Ids{10, 11, 12, 14}))
        << "the last button of each list leads the others out";
    advance(1.5);
    EXPECT_FLOAT_EQ(menu->controlButton()->rotation(), 45);
    const CGPoint from = pad ? control : CGPoint{control.x - 4, control.y};
    const float rowStep = pad ? 87 : 50;
    const float columnStep = pad ? 94 : 48;
    const Ids& row = menu->HImageItems();
    for (std::size_t k = 0; k < row.size(); ++k) {
      VxSimpleButton* button = menu->getButtonWithTag(row[k]);
      EXPECT_TRUE(button->visible()) << row[k];
      expectPoint(button->position(), CGPoint{from.x - rowStep * static_cast<float>(k + 1), from.y});
    }
    const Ids& column = menu->VImageItems();
    for (std::size_t k = 0; k < column.size(); ++k) {
      VxSimpleButton* button = menu->getButtonWithTag(column[k]);
      EXPECT_TRUE(button->visible()) << column[k];
      const float top = from.y + columnStep * static_cast<float>(column.size()) + (pad ? 0 : 2);
      expectPoint(button->position(),
                  CGPoint{from.x, top - columnStep * static_cast<float>(column.size() - 1 - k)});
    }
    if (!pad) expectPoint(menu->getButtonWithTag(11)->position(), CGPoint{w + 30, 83});
    expectPoint(menu->getChildByTag(MainMenu::kStripTag)->position(), CGPoint{w / 2, pad ? 30.0f : 15.0f});
    GameUI::stopAll();
  }
}

TEST_F(MainMenuTest, FoldingDuringTheFanOutLeavesEveryButtonFolded) {
  MainMenu* menu = startBar(Idiom::Pad, barFunctions(kEveryBarFunction));
  menu->closeMenu();
  advance(0.5);
  menu->unfoldMenu();
  advance(0.3);
  ASSERT_FALSE(shownButtons(menu).empty());
  menu->closeMenu();
  advance(1.5);
  EXPECT_EQ(shownButtons(menu), Ids{});
  // The enlarged hit area around the control button also folds and unfolds;
  // it draws nothing.
  VxSimpleButton* hitArea = nullptr;
  VxArray* children = menu->children();
  for (std::uint32_t i = 0; children && i < children->count(); ++i) {
    auto* node = dynamic_cast<VxSimpleButton*>(children->objectAtIndex(i));
    if (node && node->zOrder() == MainMenu::kHitAreaZ) hitArea = node;
  }
  ASSERT_NE(hitArea, nullptr);
  EXPECT_EQ(hitArea->displayedOpacity(), 0);
  advance(0.6);
  tap(CGPoint{1024 - 60 - 70, 60 + 70});
  EXPECT_TRUE(menu->OpenMenu());
}

// Without a requirement the label shows the experience alone, never "of 0".
TEST_F(MainMenuTest, TheExperienceBarFillsByTheNextLevelsRequirementAndIsFullWithoutOne) {
  struct Case {
    int exp;
    int need;  // the next level's requirement; -1: no row
    double ratio;
    const char* label;
  };
  const Case cases[] = {
      {150, 600, 0.25, "150/600"}, {900, 600, 1, "900/600"}, {-5, 600, 0, "-5/600"},
      {150, -1, 1, "150"},         {150, 0, 1, "150"},
  };
  MainMenu* menu = startBar(Idiom::Phone, 0);
  VxLabelFX* label = menu->exeSprite();
  ASSERT_NE(label, nullptr);
  expectPoint(label->position(), CGPoint{240, 6});
  VxNode* fill = menu->getChildByTag(MainMenu::kExpFillTag);
  VxNode* head = menu->getChildByTag(MainMenu::kExpHeadTag);
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(head, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform::Dict rows;
    if (c.need >= 0) rows["13"] = platform::Dict{{"level", 13}, {"exp", c.need}};
    rows["99"] = platform::Dict{{"level", 99}, {"exp", 1}};
    ASSERT_TRUE(GameDB::shared()->writeDB(rows, "role_exp"));
    // A player update redraws the bar.
    GameConfigure::shared().setPlayerExp(c.exp);
    GameConnection::post(kConnPost_updatePlayerInfo);
    EXPECT_EQ(label->string(), c.label);
    EXPECT_NEAR(fill->contentSize().width * fill->scaleX(), 480 * c.ratio, 0.01);
    EXPECT_NEAR(head->position().x, 480 * c.ratio, 0.01);
  }
  // A tap on the bar keeps the label it has.
  advance(0.1);
  tap(CGPoint{100, 2});
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(menu->exeSprite(), label);
}

// The label of the experience stands wholly on the screen, on a back of the
// bar's look that lets nothing through: the pad's bar is as high as the label,
// the phone's is half that and a plate as wide as the label raises it there.
TEST_F(MainMenuTest, TheExperienceLabelStandsOnTheScreenOverAnOpaqueBack) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    MainMenu* menu = startBar(idiom, 0);
    VxLabelFX* label = menu->exeSprite();
    ASSERT_NE(label, nullptr);
    const float width = pad ? 1024 : 480;
    expectPoint(label->position(), CGPoint{width / 2, MainMenu::kExpLabelHeight / 2});
    // The letters (10 points high at this size) clear the bottom edge.
    EXPECT_GE(label->position().y - 5, 0);
    // What stands under the label: the bar on the pad, the plate on the phone.
    VxNode* bar = menu->getChildByTag(MainMenu::kExpBar);
    ASSERT_NE(bar, nullptr);
    VxNode* plate = menu->getChildByTag(MainMenu::kExpPlateTag);
    if (pad) {
      EXPECT_EQ(plate, nullptr);
      EXPECT_GE(bar->contentSize().height * bar->scaleY(), MainMenu::kExpLabelHeight);
    } else {
      ASSERT_NE(plate, nullptr);
      EXPECT_LT(bar->contentSize().height * bar->scaleY(), MainMenu::kExpLabelHeight);
      EXPECT_LT(plate->zOrder(), label->zOrder());
      // Every piece of the plate spans the label and its margins, the bar's
      // height of the pad, from the bottom edge.
      const float labelWidth = label->contentSize().width;
      ASSERT_NE(plate->children(), nullptr);
      ASSERT_EQ(plate->children()->count(), 2u);
      for (std::uint32_t i = 0; i < plate->children()->count(); ++i) {
        auto* piece = dynamic_cast<VxNode*>(plate->children()->objectAtIndex(i));
        ASSERT_NE(piece, nullptr);
        const CGPoint low = piece->convertToWorldSpace(CGPoint{0, 0});
        const CGPoint high =
            piece->convertToWorldSpace(CGPoint{piece->contentSize().width, piece->contentSize().height});
        EXPECT_NEAR(low.y, 0, 0.01);
        EXPECT_NEAR(high.y, MainMenu::kExpLabelHeight, 0.01);
        EXPECT_NEAR(high.x - low.x, labelWidth + 2 * MainMenu::kExpPlateMargin, 0.01);
        EXPECT_NEAR((low.x + high.x) / 2, width / 2, 0.01);
      }
      // A longer text widens the plate with it.
      GameConfigure::shared().setPlayerExp(123456);
      GameConnection::post(kConnPost_updatePlayerInfo);
      EXPECT_GT(label->contentSize().width, labelWidth);
      EXPECT_NEAR(plate->contentSize().width, label->contentSize().width + 2 * MainMenu::kExpPlateMargin,
                  0.01);
    }
    // The back's picture is opaque all over.
    for (const char* file :
         {"images/ui/panel/mainmenu_exp_bg.png", "images/ui/panel/mainmenu_exp_bg-ipad.png"}) {
      const auto bytes = platform::readFileLimited(vxtest::resourcesDir() / file, 1 << 20);
      ASSERT_TRUE(bytes.has_value()) << file;
      const auto image = platform::decodePng(
          platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
      ASSERT_TRUE(image.has_value()) << file;
      for (std::size_t i = 3; i < image->rgba.size(); i += 4) ASSERT_EQ(image->rgba[i], 255) << file;
    }
    GameUI::stopAll();
  }
}

TEST_F(MainMenuTest, TapsOpenTheFunctionsWindowsAndEndTheirTutorialSteps) {
  struct Case {
    std::int32_t id;
    int window;     // 0: none
    int introStep;  // the step the tap ends; 0: none
  };
  const Case cases[] = {
      {3, 13, 0}, {4, 10, 2}, {5, 8, 18},  {6, 11, 9},  {7, 6, 5},
      {8, 7, 16}, {10, 2, 0}, {11, 14, 0}, {12, 30, 0},
  };
  std::vector<int> showRole;
  int timeBoxes = 0;
  int arenas = 0;
  bool fighting = false;
  world_->setPlayerPanelShowRole = [&](int role) { showRole.push_back(role); };
  world_->enterTimeBox = [&] { ++timeBoxes; };
  world_->enterArena = [&] { ++arenas; };
  world_->isFighting = [&] { return fighting; };
  MainMenu* menu = startBar(Idiom::Pad, barFunctions(kEveryBarFunction));
  recordWindows();
  advance(0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    opened_.clear();
    if (c.introStep) setIntroStep(c.introStep);
    VxSimpleButton* button = menu->getButtonWithTag(c.id);
    ASSERT_NE(button, nullptr);
    tap(button->position());
    EXPECT_EQ(opened_, std::vector<int>{c.window});
    if (c.introStep) {
      EXPECT_EQ(introStep(), c.introStep + 1);
    }
    closeWindows();
  }
  EXPECT_EQ(showRole, std::vector<int>{0}) << "the hero panel opens on the role page";

  // Strengthening ends step 13 instead of 9 once function 14 is open.
  GameConfigure::shared().updatePlayerInfo(
      platform::parseJson(
          fmt::format(R"({{"id":7,"funcs":{}}})", barFunctions({1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 21})))
          .value());
  setIntroStep(13);
  tap(menu->getButtonWithTag(MainMenu::kStrengthening)->position());
  EXPECT_EQ(introStep(), 14);
  closeWindows();

  // The chapter challenge ends step 24 and enters unless a battle runs; the
  // arena enters; sitting starts.
  setIntroStep(24);
  tap(menu->getButtonWithTag(MainMenu::kChapterChallenge)->position());
  EXPECT_EQ(introStep(), 25);
  EXPECT_EQ(timeBoxes, 1);
  fighting = true;
  advance(0.6);
  tap(menu->getButtonWithTag(MainMenu::kChapterChallenge)->position());
  EXPECT_EQ(timeBoxes, 1);
  fighting = false;
  tap(menu->getButtonWithTag(MainMenu::kArena)->position());
  EXPECT_EQ(arenas, 1);
  // Sitting unlocked, as the game's start does at the sitting level.
  PlayerSitManager::shared()->start();
  ASSERT_TRUE(PlayerSitManager::isUnlocked());
  tap(menu->getButtonWithTag(MainMenu::kSit)->position());
  EXPECT_TRUE(PlayerSitManager::shared()->isInSitting());
}

TEST_F(MainMenuTest, LaidOutButtonsPointTheTutorialOnlyAtTheStepReached) {
  struct Case {
    std::int32_t step;
    std::int32_t button;  // the button pointed at; 0: none
  };
  const Case cases[] = {{2, 4}, {5, 7}, {9, 6}, {16, 8}, {18, 5}, {24, 13}, {1, 0}, {3, 0}, {25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    MainMenu* menu = startBar(Idiom::Pad, barFunctions(kEveryBarFunction));
    // startBar made a new record: the step is set on it again and the bar
    // laid out once more.
    setIntroStep(c.step);
    menu->sortAllMenuItem(false);
    Intro* intro = Intro::existing();
    VxNode* pointed = intro ? intro->currenTager() : nullptr;
    EXPECT_EQ(pointed, c.button ? menu->getButtonWithTag(c.button) : nullptr);
    EXPECT_EQ(Intro::readCurrenStep(), c.step) << "laying out never moves the tutorial on";
    GameUI::stopAll();
    Intro::stopAll();
    Intro::resetCurrenStep();
  }
}

TEST_F(MainMenuTest, TapsWhileAWindowIsOpenOrTouchesAreForbiddenOnlyClick) {
  bool bossTouch = true;
  bool allyTouch = true;
  world_->checkWorldBossTouch = [&] { return bossTouch; };
  world_->checkAllyBossTouch = [&] { return allyTouch; };
  MainMenu* menu = startBar(Idiom::Pad, barFunctions(kEveryBarFunction));
  recordWindows();
  advance(0.2);
  GameUI* hud = GameUI::shared();
  const CGPoint recruit = menu->getButtonWithTag(MainMenu::kRecruitment)->position();
  // Each row forbids taps one way; the bar's button then only clicks.
  struct Case {
    const char* why;
    std::function<void()> forbid, allow;
  };
  const Case cases[] = {
      {"a window is open", [&] { gameui::Window::shared()->showWindow(14); }, [&] { closeWindows(); }},
      {"the world boss forbids", [&] { bossTouch = false; }, [&] { bossTouch = true; }},
      {"the guild boss forbids", [&] { allyTouch = false; }, [&] { allyTouch = true; }},
      {"the HUD is hidden", [&] { hud->setVisible(false); }, [&] { hud->setVisible(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setIntroStep(2);
    c.forbid();
    opened_.clear();
    const int before = clicks_;
    const bool open = menu->OpenMenu();
    advance(0.6);
    menu->menuCallbackBack(menu->getButtonWithTag(MainMenu::kRecruitment));
    menu->menuCallbackBack(menu->controlButton());
    EXPECT_EQ(clicks_, before + 2);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(introStep(), 2);
    EXPECT_EQ(menu->OpenMenu(), open) << "the control button neither folds nor unfolds";
    c.allow();
  }
  // Hiding the HUD folded the bar.
  menu->unfoldMenu();
  advance(1.5);
  // A hidden bar takes no taps at all.
  hud->partialRenewal(GameUI::kPartMainMenu, false);
  advance(0.6);
  opened_.clear();
  menu->menuCallbackBack(menu->getButtonWithTag(MainMenu::kRecruitment));
  EXPECT_TRUE(opened_.empty());
  hud->partialRenewal(GameUI::kPartMainMenu, true);
  tap(recruit);
  EXPECT_EQ(opened_, std::vector<int>{10});
}

TEST_F(MainMenuTest, TipsPutHintArrowsOnlyWhileTheBarShowsAndZeroCountsKeepThem) {
  MainMenu* menu = startBar(Idiom::Pad, barFunctions(kEveryBarFunction));
  auto arrows = [menu] {
    Ids marked;
    for (std::int32_t id : {MainMenu::kRecruitment, MainMenu::kFormations, MainMenu::kWeapon}) {
      if (menu->getButtonWithTag(id)->getChildByTag(VxSimpleButton::kSuggestTag)) marked.push_back(id);
    }
    return marked;
  };
  auto postTips = [](int arms, int formations, int roles) {
    GameConnection::post(GameTipsHelper::kMessage,
                         platform::Value(platform::Dict{
                             {"arm_count", arms}, {"pos_count", formations}, {"role_count", roles}}));
  };
  struct Case {
    bool barShown;
    int arms, formations, roles;
    Ids marked;  // after the post
  };
  const Case cases[] = {
      {false, 3, 3, 3, {}},       {true, 0, 0, 0, {}},        {true, 1, 0, 0, {8}},
      {true, 0, 2, 1, {4, 7, 8}}, {true, 0, 0, 0, {4, 7, 8}}, {false, 0, 0, 0, {4, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.barShown << " " << c.arms << c.formations << c.roles);
    GameUI::shared()->partialRenewal(GameUI::kPartMainMenu, c.barShown);
    postTips(c.arms, c.formations, c.roles);
    EXPECT_EQ(arrows(), c.marked);
  }
}

TEST_F(MainMenuTest, MapTypesShowTheBarAndAChapterHidesItWhereTheChapterRulesFollow) {
  // The bar after updateStatus, shown before, off and on a chapter.
  struct Case {
    int mapType;
    bool offChapter, onChapter;
  };
  const Case cases[] = {
      {1, true, false},  {2, true, false}, {3, true, true},  {4, true, false},
      {5, true, false},  {6, true, false}, {7, true, false}, {8, false, false},
      {9, false, false}, {10, true, true}, {0, true, false},
  };
  GameUI* hud = GameUI::shared();
  startBar(Idiom::Phone, 0);
  for (const bool chapter : {false, true}) {
    GameConfigure::StaticRows rows = GameConfigure::shared().staticRows();
    rows.chapter = [chapter](std::int64_t id) {
      return chapter ? platform::Value(platform::Dict{{"id", id}, {"start", 1}}) : platform::Value();
    };
    GameConfigure::shared().setStaticRows(rows);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "map type " << c.mapType << (chapter ? " on a chapter" : ""));
      hud->partialRenewal(GameUI::kPartMainMenu, true);
      MapManager::shared()->setMapType(c.mapType);
      hud->updateStatus();
      EXPECT_EQ(hud->checkPartVisible(GameUI::kPartMainMenu), chapter ? c.onChapter : c.offChapter);
    }
  }
}

// Pictures of the HUD with the bar unfolded and folded on both devices, for
// a person to look at.
TEST_F(MainMenuTest, HeadlessScreenshotsUnfoldedAndFolded) {
  const auto folder = vxtest::testOutputDir() / "hud";
  std::filesystem::create_directories(folder);
  sampleTown_ = true;
  // The role heads come from the bundle through the resource folders.
  hooks_->resourcePath = [](int type, const std::string& name) {
    return GameResourceLoader::getFilePathByType(type, name);
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    MainMenu* menu = startBar(idiom, barFunctions(kEveryBarFunction));
    hudtest::expectPortraitAndPlaceName(*GameUI::shared());
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"13", platform::Dict{{"level", 13}, {"exp", 600}}}},
                                          "role_exp"));
    GameConfigure::shared().setPlayerExp(400);
    GameConnection::post(kConnPost_updatePlayerInfo);
    for (const bool folded : {false, true}) {
      if (folded) menu->closeMenu();
      advance(1.0);
      clearScreen(0.2f, 0.3f, 0.2f, 1);
      scene_->visit();
      readScreen();
      const int w = viewWidth_ * scale_;
      const int h = viewHeight_ * scale_;
      const std::string name =
          fmt::format("bar-{}-{}.png", folded ? "folded" : "unfolded", pad ? "pad" : "phone");
      vxtest::expectFinishedScreen(scene_.get(), folder / name);
      EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
      // The control button covers its place; the first row slot shows a
      // button only while unfolded (and the phone's role button stays).
      const vxtest::Rgba control = atPoint(pad ? 1024 - 60 : 480 - 28, pad ? 60 : 30);
      EXPECT_FALSE(control.r == 51 && control.g == 76 && control.b == 51);
      const CGPoint slot = pad ? CGPoint{1024 - 144 - 87 * 3, 60} : CGPoint{480 - 80 - 50 * 3, 30};
      const vxtest::Rgba first = atPoint(slot.x, slot.y);
      const bool background = first.r == 51 && first.g == 76 && first.b == 51;
      EXPECT_NE(background, !folded) << name;
    }
    GameUI::stopAll();
  }
}

}  // namespace
