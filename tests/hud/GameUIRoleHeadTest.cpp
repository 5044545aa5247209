// The HUD's role head: the level, VIP, name and currencies it shows from the
// player record (and keeps following), the hero column that never holds the
// player's own role, what each tap opens on and off a chapter, the column's
// fold, and the top-up button's pictures.

#include "hud/GameUIRoleHead.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/FileIO.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/data/WorldStoreTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class GameUIRoleHeadTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    // The role heads come from the bundle's resource folders.
    hooks_->resourcePath = [](int type, const std::string& name) {
      return GameResourceLoader::getFilePathByType(type, name);
    };
    hooks_->playClick = [this] { ++clicks_; };
    world_->setPlayerPanelShowRole = [this](int roleId) { panelRoles_.push_back(roleId); };
    // Each window the head opens is an empty layer.
    for (int type : {2, 26, 41}) {
      gameui::Window::setPanelMaker(type, []() -> Ref<VxNode> { return VxLayer::node(); });
    }
  }
  void TearDown() override {
    head_ = nullptr;
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    MapManager::stopAll();
    GameConfigure::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // A player (role 1) whose battle team lists the heroes of `team` in
  // formation order; chapter 1 is a story chapter, chapter 2 is not.
  static datatest::PlayerRecordBuilder record(const std::vector<int>& team, int chapter = 2) {
    datatest::PlayerRecordBuilder made(7);
    made.player("rid", 1)
        .player("name", "云中君")
        .player("level", 12)
        .player("vip", 0)
        .player("chapter", chapter);
    made.player("coin1", 1500).player("coin2", 20).player("coin3", 3).player("posId", 50);
    platform::Dict formation{{"id", 50}};
    for (int cell = 1; cell <= 15; ++cell) {
      const auto at = static_cast<std::size_t>(cell - 1);
      formation[fmt::format("s{}", cell)] = at < team.size() ? team[at] : 0;
    }
    made.set("position", platform::List{formation});
    int id = 100;
    for (int rid : team) made.hero(++id, rid);
    return made;
  }

  GameUIRoleHead* startHead(Idiom idiom, const datatest::PlayerRecordBuilder& player, bool tall = false) {
    start(idiom, tall);
    GameConfigure::shared().setStaticRows(worldtest::staticRows());
    GameConfigure::shared().initPlayerData(player.build());
    MapManager::shared()->setMapType(1);
    head_ = GameUIRoleHead::node();
    scene_->addChild(head_);
    head_->setPosition(CGPoint{0, height_ - (idiom == Idiom::Pad ? 120.0f : 60.0f)});
    return head_.get();
  }

  void updatePlayer(const std::string& json) {
    GameConfigure::shared().updatePlayerInfo(platform::parseJson(json).value());
  }

  VxNode* chargeItem() const {
    return head_->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kChargeItemTag);
  }

  // The type of the window open, or 0.
  static int openWindow() {
    gameui::Window* windows = gameui::Window::existing();
    if (!windows) return 0;
    for (int type : {2, 26, 41}) {
      if (windows->isHasWindowByType(type)) return type;
    }
    return 0;
  }
  void closeWindows() {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    advance(0.25);
  }

  gameworld::ScopedWorldHooks world_;
  Ref<GameUIRoleHead> head_;
  int clicks_ = 0;
  std::vector<int> panelRoles_;
};

TEST_F(GameUIRoleHeadTest, LabelsAndCurrenciesFollowThePlayerRecord) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    GameUIRoleHead* head = startHead(idiom, record({1}));
    ASSERT_NE(head->levelLabel(), nullptr);
    ASSERT_NE(head->nameLabel(), nullptr);
    ASSERT_NE(head->vipLabel(), nullptr);
    EXPECT_EQ(head->levelLabel()->string(), "Lv12");
    EXPECT_EQ(head->nameLabel()->string(), "云中君");
    EXPECT_FALSE(head->vipLabel()->visible()) << "VIP 0 hides the label";
    EXPECT_EQ(head->coins(), (GameCoins{1500, 20, 3}));
    EXPECT_GT(head->barHeight(), 0);

    // Level, VIP: the text shown and whether the VIP label shows, in turn.
    struct Case {
      int level, vip;
      const char* levelText;
      const char* vipText;
      bool vipShown;
    };
    const Case cases[] = {
        {150, 3, "Lv99", "VIP3", true},   {99, 0, "Lv99", "VIP0", false}, {1, 1, "Lv1", "VIP1", true},
        {100, 12, "Lv99", "VIP12", true}, {0, 0, "Lv0", "VIP0", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.level);
      updatePlayer(
          fmt::format(R"({{"id":7,"rid":1,"level":{},"vip":{},"name":"x","coin1":{},"coin2":{},"coin3":9}})",
                      c.level, c.vip, c.level * 10, c.level));
      EXPECT_EQ(head->levelLabel()->string(), c.levelText);
      EXPECT_EQ(head->vipLabel()->string(), c.vipText);
      EXPECT_EQ(head->vipLabel()->visible(), c.vipShown);
      EXPECT_EQ(head->nameLabel()->string(), "x");
      // The first ingot in tag 5, the second in tag 6, the silver in tag 7.
      EXPECT_EQ(head->moneyDisplay(5)->moneyValue(), c.level);
      EXPECT_EQ(head->moneyDisplay(6)->moneyValue(), 9);
      EXPECT_EQ(head->moneyDisplay(7)->moneyValue(), c.level * 10);
      // The second ingot stands 10 points (5 on the phone) right of the first
      // one's right edge.
      gameui::GameMoney* first = head->moneyDisplay(5);
      EXPECT_FLOAT_EQ(head->moneyDisplay(6)->position().x,
                      first->position().x + first->contentSize().width + (idiom == Idiom::Pad ? 10 : 5));
      EXPECT_FLOAT_EQ(head->moneyDisplay(6)->position().y, first->position().y);
    }
    // Made once: later updates change the labels, never add more.
    int labels = 0;
    for (int tag : {8, 9, 10}) labels += head->getChildByTag(tag) ? 1 : 0;
    EXPECT_EQ(labels, 3);

    // Off the scene it no longer follows.
    head->removeFromParentAndCleanup(false);
    updatePlayer(R"({"id":7,"level":5})");
    EXPECT_EQ(head->levelLabel()->string(), "Lv0");
    head_ = nullptr;
    GameConfigure::stopAll();
  }
}

// The player's portrait lies in its round frame, centred on it and no larger
// than it, on both devices; it stays clear of the name beside the frame.
TEST_F(GameUIRoleHeadTest, ThePortraitFillsItsFrame) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    GameUIRoleHead* head = startHead(idiom, record({1}));
    auto* item = dynamic_cast<VxMenuItemSprite*>(
        head->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kPortraitItemTag));
    ASSERT_NE(item, nullptr);
    auto* icon = dynamic_cast<gameui::RoleIconViewerContent*>(item->normalImage());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->icon(), nullptr) << "the bundle's portrait shows at once";
    VxNode* frame = head->getChildByTag(GameUIRoleHead::kFrameTag);
    ASSERT_NE(frame, nullptr);
    // World rectangles of the frame and of the portrait's picture (mirrored:
    // its corners swap sides).
    const CGRect f = vxtest::worldBox(frame);
    const CGRect p = vxtest::worldBox(icon->icon());
    EXPECT_GT(p.size.width, f.size.width * 0.9f);
    EXPECT_NEAR(p.origin.x + p.size.width / 2, f.origin.x + f.size.width / 2, 0.5f);
    EXPECT_NEAR(p.origin.y + p.size.height / 2, f.origin.y + f.size.height / 2, 0.5f);
    EXPECT_GE(p.origin.x, f.origin.x - 0.5f);
    EXPECT_LE(p.origin.x + p.size.width, f.origin.x + f.size.width + 0.5f);
    EXPECT_GE(p.origin.y, f.origin.y - 0.5f);
    EXPECT_LE(p.origin.y + p.size.height, f.origin.y + f.size.height + 0.5f);
    ASSERT_NE(head->nameLabel(), nullptr);
    EXPECT_LE(p.origin.x + p.size.width, head->nameLabel()->convertToWorldSpace(CGPoint{0, 0}).x);
    // A new record remakes the portrait in the same place.
    updatePlayer(R"({"id":7,"rid":2,"name":"云中君"})");
    auto* again = dynamic_cast<gameui::RoleIconViewerContent*>(item->normalImage());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->icon(), nullptr);
    const CGRect q = vxtest::worldBox(again->icon());
    EXPECT_NEAR(q.origin.x, p.origin.x, 0.5f);
    EXPECT_NEAR(q.origin.y, p.origin.y, 0.5f);
    head->removeFromParentAndCleanup(true);
    head_ = nullptr;
    GameConfigure::stopAll();
  }
}

TEST_F(GameUIRoleHeadTest, TheHeroColumnNeverHoldsThePlayersOwnRole) {
  // The battle team in formation order -> the roles the column opens on.
  struct Case {
    std::vector<int> team;
    std::vector<int> column;
  };
  const Case cases[] = {
      {{1, 4, 7}, {4, 7}},
      {{4, 1, 7}, {4, 7}},
      {{1}, {}},
      {{9, 4, 7, 1, 10}, {9, 4, 7, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.team.size());
    GameUIRoleHead* head = startHead(Idiom::Pad, record(c.team));
    const std::vector<VxMenuItemSprite*> items = head->heroItems();
    ASSERT_EQ(items.size(), c.column.size());
    std::vector<int> opened;
    for (std::size_t k = 0; k < items.size(); ++k) {
      EXPECT_EQ(items[k]->tag(), 11 + static_cast<int>(k));
      // Each portrait below the one before, 3 points overlapping.
      if (k > 0) {
        EXPECT_FLOAT_EQ(items[k]->position().y,
                        items[k - 1]->position().y - (items[k - 1]->contentSize().height - 3));
      }
      head->menuCallbackBack(items[k]);
      opened.push_back(panelRoles_.empty() ? -1 : panelRoles_.back());
      closeWindows();
    }
    EXPECT_EQ(opened, c.column);
    // A later role-list change rebuilds the column the same way.
    GameConnection::post(kConnPost_updateRolelist);
    EXPECT_EQ(head->heroItems().size(), c.column.size());
    panelRoles_.clear();
    head->removeFromParentAndCleanup(true);
    head_ = nullptr;
  }
}

TEST_F(GameUIRoleHeadTest, TapsOpenTheirWindowsOffAChapterAndOnlyClickOnOne) {
  // What a tap on the node of the tag opens, off and on a story chapter; -1
  // no panel role. Hero portraits beyond the seventh open nothing.
  struct Case {
    int tag;
    bool firstCharge;
    int window, panelRole;
    bool folds;
  };
  const Case offChapter[] = {
      {0, true, 2, 0, false},  {1, true, 41, -1, false}, {1, false, 26, -1, false},
      {3, true, 0, -1, true},  {2, true, 0, -1, true},   {11, true, 2, 4, true},
      {17, true, 2, 10, true}, {18, true, 0, -1, false}, {99, true, 0, -1, false},
  };
  for (const bool chapter : {false, true}) {
    for (const Case& c : offChapter) {
      SCOPED_TRACE(testing::Message() << "tag " << c.tag << (chapter ? " on a chapter" : ""));
      auto player = record({1, 4, 5, 6, 7, 8, 9, 10, 11}, chapter ? 1 : 2);
      player.player("Payed", c.firstCharge ? 0 : 1);
      GameUIRoleHead* head = startHead(Idiom::Pad, player);
      EXPECT_EQ(chargeItem() != nullptr, !chapter) << "no top-up button on a chapter";
      // A stand-in node of the tag where the head has none of its own.
      Ref<VxNode> sender = VxNode::node();
      sender->setTag(c.tag);
      const int before = clicks_;
      head->menuCallbackBack(sender.get());
      EXPECT_EQ(clicks_, before + 1) << "every tap clicks";
      EXPECT_EQ(openWindow(), chapter ? 0 : c.window);
      EXPECT_EQ(panelRoles_.empty() ? -1 : panelRoles_.back(), chapter ? -1 : c.panelRole);
      // Chapters keep the arrow's fold but not the portraits' own.
      advance(0.2);
      EXPECT_EQ(head->uncoiledDir(), c.folds && !(chapter && c.tag <= 3) ? 1 : -1);
      panelRoles_.clear();
      closeWindows();
      head->removeFromParentAndCleanup(true);
      head_ = nullptr;
    }
  }
}

TEST_F(GameUIRoleHeadTest, TapsDoNothingWhileAWindowIsOpenOrTheHeadIsHidden) {
  GameUIRoleHead* head = startHead(Idiom::Phone, record({1, 4}));
  // A real tap on the portrait reaches the head's menu.
  advance(0.2);
  const VxNode* portrait = head->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kPortraitItemTag);
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(head->roleHeadUIMenu()->touchPriority(), -2);
  const CGPoint at = head->convertToWorldSpace(portrait->position());
  tap(at);
  EXPECT_EQ(openWindow(), 2);
  EXPECT_EQ(panelRoles_, std::vector<int>{0});
  advance(0.2);

  // With the panel open, the top-up button only clicks.
  head->menuCallbackBack(chargeItem());
  EXPECT_EQ(openWindow(), 2);
  EXPECT_EQ(clicks_, 2);
  closeWindows();

  head->setVisible(false);
  head->menuCallbackBack(head->getChildByTag(GameUIRoleHead::kArrowTag));
  advance(0.2);
  EXPECT_EQ(head->uncoiledDir(), -1);
  EXPECT_EQ(clicks_, 3);
}

TEST_F(GameUIRoleHeadTest, TheColumnFlipsOnlyWhenAMoveCompletes) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    const float out = idiom == Idiom::Pad ? 30 : 15;
    GameUIRoleHead* head = startHead(idiom, record({1, 4}));
    VxNode* toggle = head->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kToggleItemTag);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(head->uncoiledDir(), -1);
    EXPECT_FLOAT_EQ(toggle->scaleX(), -1);
    EXPECT_FLOAT_EQ(head->peiJiangMenu()->position().x, -out);
    const float y = head->peiJiangMenu()->position().y;

    head->moveUncoil();
    advance(0.0625);
    // A second tap halfway starts the same move again.
    head->moveUncoil();
    EXPECT_EQ(head->uncoiledDir(), -1);
    advance(0.125);
    EXPECT_EQ(head->uncoiledDir(), 1);
    EXPECT_FLOAT_EQ(toggle->scaleX(), 1);
    EXPECT_FLOAT_EQ(head->peiJiangMenu()->position().x, out);
    EXPECT_FLOAT_EQ(head->peiJiangMenu()->position().y, y);

    head->moveUncoil();
    advance(0.125);
    EXPECT_EQ(head->uncoiledDir(), -1);
    EXPECT_FLOAT_EQ(toggle->scaleX(), -1);
    EXPECT_FLOAT_EQ(head->peiJiangMenu()->position().x, -out);

    // Entering again starts folded in.
    head->moveUncoil();
    advance(0.125);
    head->removeFromParentAndCleanup(false);
    scene_->addChild(head_);
    EXPECT_EQ(head->uncoiledDir(), -1);
    EXPECT_FLOAT_EQ(head->peiJiangMenu()->position().x, -out);
    head->removeFromParentAndCleanup(true);
    head_ = nullptr;
  }
}

TEST_F(GameUIRoleHeadTest, TheTopUpButtonShowsTheFirstTopUpOfferUntilThePlayerPaid) {
  struct Case {
    Idiom idiom;
    int payed;
    const char* path;
  };
  const Case cases[] = {
      {Idiom::Pad, 0, "images/ui/button/bt_First_charge"},
      {Idiom::Phone, 0, "images/ui/button/bt_First_charge"},
      {Idiom::Pad, 1, "images/ui/button/bt_main_ui_deposit"},
      {Idiom::Phone, 1, "images/ui/wback/bt_main_ui_deposit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto player = record({1});
    player.player("Payed", c.payed);
    GameUIRoleHead* head = startHead(c.idiom, player);
    EXPECT_EQ(GameUIRoleHead::getChargePath(), c.path);
    VxNode* item = chargeItem();
    ASSERT_NE(item, nullptr) << "the picture loads";
    EXPECT_FLOAT_EQ(item->anchorPoint().x, 0);
    EXPECT_FLOAT_EQ(item->anchorPoint().y, 1);
    const float inset = c.idiom == Idiom::Pad ? 10 : 5;
    EXPECT_FLOAT_EQ(item->position().x, head->contentSize().width);
    EXPECT_FLOAT_EQ(item->position().y, head->barHeight() - inset);
    // Remade, never doubled.
    head->updateStatus(1);
    head->updateStatus(7);
    int items = 0;
    VxArray* children = head->roleHeadUIMenu()->children();
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      items += dynamic_cast<VxNode*>(children->objectAtIndex(i))->tag() == GameUIRoleHead::kChargeItemTag;
    }
    EXPECT_EQ(items, 1);
    head->removeFromParentAndCleanup(true);
    head_ = nullptr;
  }
}

}  // namespace

// The map must not show between the letters of the amounts: every point of
// each amount's label lies on an opaque pixel of the bar or of the tab that
// holds the silver row under it.
TEST_F(GameUIRoleHeadTest, TheAmountsStandOnOpaquePictures) {
  struct Picture {
    VxNode* node = nullptr;
    platform::PngImage image;
  };
  const auto load = [](const std::string& file) {
    const auto text = platform::readFileLimited(vxtest::resourcesDir() / file, 1 << 20);
    EXPECT_TRUE(text.has_value()) << file;
    std::optional<platform::PngImage> image;
    if (text)
      image = platform::decodePng(
          platform::ByteView(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    EXPECT_TRUE(image.has_value()) << file;
    return image.value_or(platform::PngImage{});
  };
  // Opaque under the world point `at`: the picture's pixel there.
  const auto opaqueAt = [](const Picture& picture, CGPoint at) {
    if (!picture.node || picture.image.width == 0) return false;
    const CGPoint local = picture.node->convertToNodeSpace(at);
    const CGSize size = picture.node->contentSize();
    if (local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height) return false;
    const int x = static_cast<int>(local.x / size.width * static_cast<float>(picture.image.width));
    const int y = static_cast<int>((1 - local.y / size.height) * static_cast<float>(picture.image.height));
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.image.width) +
                           static_cast<std::size_t>(x)) *
                              4 +
                          3;
    return picture.image.rgba[i] == 255;
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    // The amounts of the sample players; then the longest silver amount the
    // record holds, which the tab must still hold.
    datatest::PlayerRecordBuilder player = record({1});
    player.player("coin1", 200500).player("coin2", 3000).player("coin3", 500);
    GameUIRoleHead* head = startHead(idiom, player);
    for (const std::int32_t silver : {200500, std::numeric_limits<std::int32_t>::max()}) {
      SCOPED_TRACE(silver);
      updatePlayer(fmt::format(R"({{"coin1":{},"coin2":3000,"coin3":500}})", silver));
      GameConnection::post(kConnPost_updatePlayerInfo);
      ASSERT_EQ(head->coins().coin1, silver);
      const std::string suffix = pad ? "-ipad.png" : ".png";
      Picture bar, tab;
      VxArray* children = head->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        auto* sprite = dynamic_cast<VxSprite*>(children->objectAtIndex(i));
        if (sprite && sprite->tag() == -1 && sprite->position().x == 0 && sprite->position().y == 0 &&
            sprite->contentSize().height == head->barHeight()) {
          bar.node = sprite;
        }
      }
      bar.image = load("images/ui/panel/bar" + suffix);
      tab.node = head->getChildByTag(GameUIRoleHead::kCoinTabTag);
      tab.image = load("images/ui/panel/bar_coin" + suffix);
      ASSERT_NE(bar.node, nullptr);
      ASSERT_NE(tab.node, nullptr);
      for (const int tag :
           {GameUIRoleHead::kCoin2Tag, GameUIRoleHead::kCoin3Tag, GameUIRoleHead::kCoin1Tag}) {
        SCOPED_TRACE(tag);
        gameui::GameMoney* money = head->moneyDisplay(tag);
        ASSERT_NE(money, nullptr);
        VxLabelFX* label = money->txt();
        // The letters' middle band, across the whole text.
        const CGSize size = label->contentSize();
        int bare = 0;
        for (float fy : {0.3f, 0.5f, 0.7f}) {
          for (float fx = 0.05f; fx < 1; fx += 0.1f) {
            const CGPoint at = label->convertToWorldSpace(CGPoint{size.width * fx, size.height * fy});
            if (!opaqueAt(bar, at) && !opaqueAt(tab, at)) ++bare;
          }
        }
        EXPECT_EQ(bare, 0) << label->string();
      }
    }
    head_->removeFromParentAndCleanup(true);
    head_ = nullptr;
  }
}

// A dialog standing over the HUD on a phone (another player's panel and the
// practice team list: 380 x 300; the offer alert: 390 x 300), grown to its
// width on the 568-point phone and shrunk to it on the 480-point one when
// wider, leaves each of the role head's currency icons and amounts, its
// portrait and its level plate wholly under it or wholly clear of it with a
// visible gap: none cut by its edge nor crowding it.
TEST_F(GameUIRoleHeadTest, ADialogOverTheHudCutsNoneOfTheAmountsNorCrowdsThem) {
  // Under it by a little more than rounding; apart from it by 1.5 points of
  // the boxes (the level plate's picture has a clear rim of half a point, so
  // 2 points show between them).
  constexpr float kMargin = 0.25f, kGap = 1.5f;
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    if (device.idiom == platform::DeviceProfile::Idiom::Pad) continue;
    SCOPED_TRACE(device.name);
    datatest::PlayerRecordBuilder player = record({1});
    player.player("coin1", 200500).player("coin2", 3000).player("coin3", 500);
    GameUIRoleHead* head = startHead(device.idiom, player, device.tall);
    std::vector<std::pair<std::string, CGRect>> parts;
    for (const int tag : {GameUIRoleHead::kCoin2Tag, GameUIRoleHead::kCoin3Tag, GameUIRoleHead::kCoin1Tag}) {
      gameui::GameMoney* money = head->moneyDisplay(tag);
      ASSERT_NE(money, nullptr);
      parts.emplace_back("icon " + std::to_string(tag), vxtest::worldBox(money->sprite()));
      parts.emplace_back("amount " + money->txt()->string(), vxtest::worldBox(money->txt()));
    }
    for (const int tag : {GameUIRoleHead::kFrameTag, GameUIRoleHead::kLevelPlateTag}) {
      VxNode* node = head->getChildByTag(tag);
      ASSERT_NE(node, nullptr) << tag;
      parts.emplace_back("head part " + std::to_string(tag), vxtest::worldBox(node));
    }
    for (const CGSize size : {CGSize{380, 300}, CGSize{390, 300}}) {
      SCOPED_TRACE(size.width);
      const gameui::DialogPlace place = gameui::dialogPlace(size);
      const CGSize shown{size.width * place.scale, size.height * place.scale};
      const CGRect dialog{{place.centre.x - shown.width / 2, place.centre.y - shown.height / 2}, shown};
      const CGRect grown{{dialog.origin.x - kGap, dialog.origin.y - kGap},
                         {dialog.size.width + 2 * kGap, dialog.size.height + 2 * kGap}};
      for (const auto& [name, box] : parts) {
        const bool under = box.origin.x >= dialog.origin.x + kMargin &&
                           box.origin.x + box.size.width <= dialog.origin.x + dialog.size.width - kMargin &&
                           box.origin.y >= dialog.origin.y + kMargin &&
                           box.origin.y + box.size.height <= dialog.origin.y + dialog.size.height - kMargin;
        const bool clear = !vxtest::overlap(box, grown);
        EXPECT_TRUE(under || clear) << name << " from x " << box.origin.x << " to "
                                    << box.origin.x + box.size.width << ", the dialog from x "
                                    << dialog.origin.x << " to " << dialog.origin.x + dialog.size.width;
      }
    }
    head_->removeFromParentAndCleanup(true);
    head_ = nullptr;
  }
}
