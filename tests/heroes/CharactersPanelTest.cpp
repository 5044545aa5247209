// The older character panel: the experience ratio (its battle power is the
// attribute block's power sum, tested with the data), the
// hero data it shows, the hero column and the selection, the experience bar,
// the weapon and fate buttons, the attribute drawer, leaving the team and
// the shared instance.

#include "heroes/CharactersPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/playerRecord.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/Attribute.h"
#include "items/CharacterPanelLink.h"
#include "net/gameNotifications.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/LayoutSettled.h"
#include "tests/support/WorldBox.h"
#include "ui/MessageAlert.h"
#include "ui/RoleCard.h"
#include "ui/Window.h"

namespace phalanxtest {
namespace {

TEST(CharactersPanelExperienceTest, RatioIsHaveOverNeedWithinZeroAndOne) {
  struct RatioCase {
    std::int32_t have, need;
    float ratio;
  };
  for (const RatioCase& c : {RatioCase{50, 200, 0.25f}, RatioCase{200, 200, 1}, RatioCase{500, 200, 1},
                             RatioCase{0, 200, 0}, RatioCase{-50, 200, 0}, RatioCase{5, 0, 1}, RatioCase{5, -3, 1},
                             RatioCase{0, 0, 0}, RatioCase{-5, 0, 0}}) {
    EXPECT_FLOAT_EQ(CharactersPanel::experienceRatio(c.have, c.need), c.ratio) << c.have << " / " << c.need;
  }
}

// Roles 11 (the player's own), 12 and 13 have rows; 12 and 13 carry weapon 1,
// 11 weapon 3. The player (level 30, 50 exp; 200 needed for 31) owns heroes
// 11, 12, 13, 15 and 21 in the team and 14 out of it.
class CharactersPanelTest : public PhalanxFixture {
 protected:
  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    auto role = [](int id, const char* name, int armId, int skill, const char* job, const char* office) {
      return Dict{{"id", id}, {"name", name}, {"armId", armId}, {"sk2", skill}, {"job", job}, {"office", office}};
    };
    ASSERT_TRUE(db.writeDB(Dict{{"11", role(11, "主角", 3, 100, "统帅", "将军")},
                                {"12", role(12, "关平", 1, 101, "猛将", "校尉")},
                                {"13", role(13, "周仓", 1, 101, "力士", "都尉")}},
                           "role"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "青锋剑"}}}, {"3", Dict{{"id", 3}, {"name", "紫檀杖"}}}},
                           "arm"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"100", Dict{{"id", 100}, {"name", "固守"}}}, {"101", Dict{{"id", 101}, {"name", "破阵斩"}}}},
        "skill"));
    ASSERT_TRUE(db.writeDB(Dict{{"30", Dict{{"level", 30}, {"exp", 150}}}, {"31", Dict{{"level", 31}, {"exp", 200}}}},
                           "role_exp"));
    // The bar's pictures: a 400 x 20 base, a 10-point cap, a 380-point fill.
    writeSolid("images/ui/common/exp.png", 400, 20, {40, 40, 40, 255});
    writeSolid("images/ui/common/exp2.png", 400, 20, {0, 0, 0, 0});
    writeSolid("images/ui/common/exp3.png", 380, 14, {0, 200, 0, 255});
    writeSolid("images/ui/common/exp4.png", 10, 14, {200, 200, 0, 255});
    writeSolid("images/ui/button/bt_fallout_1.png", 80, 30, {200, 0, 0, 255});
    writeSolid("images/ui/button/bt_fallout_2.png", 80, 30, {150, 0, 0, 255});
    writeSolid("images/ui/panel/t30.png", 120, 30, {60, 40, 20, 255});
    writeSolid("images/ui/panel/icon_weapon.png", 24, 24, {220, 220, 220, 255});
    writeSolid("images/ui/panel/icon_guanxing.png", 24, 24, {120, 120, 220, 255});
    writeSolid("images/ui/equip_pic/player_ui_12.png", 200, 260, {150, 100, 50, 255});
  }

  void TearDown() override {
    closePanel();
    PhalanxFixture::TearDown();
  }

  static datatest::PlayerRecordBuilder player() {
    datatest::PlayerRecordBuilder builder = record();
    builder.player("exp", 50);
    builder.heroField(2, "armLevel", 4).heroField(1, "armLevel", 2);
    return builder;
  }

  CharactersPanel* openPanel(const datatest::PlayerRecordBuilder& builder, std::int32_t pointer = 0) {
    start(Idiom::Pad);
    store().initPlayerData(builder.build());
    return openPanelOnly(pointer);
  }
  CharactersPanel* openPanelOnly(std::int32_t pointer = 0) {
    panel_ = pointer ? CharactersPanel::create(pointer) : CharactersPanel::create();
    scene_->addChild(panel_, 10);
    advance(0.1);
    return panel_.get();
  }
  // The panel's attribute drawer opened and settled; null when the panel
  // has none or it did not show.
  Attribute* openDrawer(CharactersPanel* p) {
    advance(0.1);
    Attribute* board = p->board();
    if (!board) return nullptr;
    p->checkShowChooseRoleAttribute();
    advance(0.5);
    return board->visible() ? board : nullptr;
  }
  void closePanel() {
    if (panel_) panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
  }

  std::vector<gameui::RoleCard*> cards() const {
    std::vector<gameui::RoleCard*> out;
    VxLayerList* list = panel_->cards();
    if (!list || !list->children()) return out;
    for (std::uint32_t i = 0; i < list->children()->count(); ++i) {
      if (auto* card = dynamic_cast<gameui::RoleCard*>(list->children()->objectAtIndex(i))) out.push_back(card);
    }
    return out;
  }
  std::vector<std::int32_t> cardRoles() const {
    std::vector<std::int32_t> out;
    for (gameui::RoleCard* card : cards()) out.push_back(card->RoleID());
    return out;
  }
  std::vector<std::int32_t> selectedRoles() const {
    std::vector<std::int32_t> out;
    for (gameui::RoleCard* card : cards()) {
      if (card->isSelect()) out.push_back(card->RoleID());
    }
    return out;
  }
  void select(std::int32_t roleId) {
    for (gameui::RoleCard* card : cards()) {
      if (card->RoleID() == roleId) {
        panel_->cards()->setSelected(card);
        return;
      }
    }
    ADD_FAILURE() << "no card for " << roleId;
  }
  std::string label(int index) const {
    auto* l = dynamic_cast<VxLabelTTF*>(panel_->getChildByTag(CharactersPanel::kFirstLabelTag + index));
    return l ? l->string() : std::string("<none>");
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i) out.push_back(label(i));
    return out;
  }
  bool fallOutShown() const {
    VxNode* button = panel_->menu()->getChildByTag(CharactersPanel::kFallOutTag);
    return button && button->visible();
  }
  // The text label of a weapon or fate button's normal image.
  static std::string buttonText(VxMenuItemImage* button) {
    if (!button || !button->normalImage() || !button->normalImage()->children()) return "<none>";
    VxArray* children = button->normalImage()->children();
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      if (auto* text = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i))) return text->string();
    }
    return "<none>";
  }
  // Lets the equipment re-sorts run until none runs and no request waits:
  // each builds on a background queue, arrives on the main loop and ends
  // 0.1 s later, when another may follow.
  bool settleResorts() {
    for (int round = 0; round < 20 && (panel_->isResorting() || panel_->isRequesting()); ++round) {
      const auto* lists = &panel_->sortedEquipment();
      advance(0.125);
      if (panel_->isResorting() && &panel_->sortedEquipment() == lists) {
        platform::RunLoop::main().runUntil([&] { return &panel_->sortedEquipment() != lists; }, 2.0);
      }
    }
    return !panel_->isResorting();
  }
  static gameui::MessageAlert* runningAlert() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static std::int32_t heroStatus(std::int32_t roleId) {
    return platform::intValue(platform::get(store().getPlayerRoleFromListById(roleId), "status"));
  }

  Ref<CharactersPanel> panel_;
};

TEST_F(CharactersPanelTest, EntryListsTheTeamSelectsThePointerAndShowsItsData) {
  CharactersPanel* p = openPanel(player(), 12);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cardRoles(), (std::vector<std::int32_t>{kMainRole, 12, 13, 15, 21}));
  EXPECT_EQ(selectedRoles(), std::vector<std::int32_t>{12});
  EXPECT_EQ(p->getCurrentRole(), 12);
  // The panel takes its background's size and stands in the window's middle.
  EXPECT_EQ(p->contentSize().width, 760);
  EXPECT_EQ(p->contentSize().height, 600);
  EXPECT_EQ(p->position().x, (1024 - 760) / 2);
  EXPECT_EQ(p->position().y, (768 - 600) / 2);

  const std::int32_t power = CharactersPanel::rolePower(store().getRoleAttribute(12, true));
  EXPECT_EQ(labels(),
            (std::vector<std::string>{"关平", "30", "破阵斩", std::to_string(power), "猛将", "校尉"}));
  EXPECT_EQ(buttonText(p->weaponButton()), "青锋剑  4阶");
  EXPECT_EQ(buttonText(p->fateButton()), gameui::localizedFormat("characters_fate", {std::string("0")}));
  EXPECT_TRUE(fallOutShown());
  // The hero's picture in the middle of the picture area.
  ASSERT_NE(p->pictureArea(), nullptr);
  ASSERT_NE(p->pictureArea()->children(), nullptr);
  EXPECT_EQ(p->pictureArea()->children()->count(), 1u);

  // Every hero shows the player's level; only the own hero the player's name.
  select(kMainRole);
  EXPECT_EQ(p->getCurrentRole(), kMainRole);
  EXPECT_EQ(label(0), "李云起");
  EXPECT_EQ(label(1), "30");
  EXPECT_EQ(buttonText(p->weaponButton()), "紫檀杖  2阶");
  EXPECT_FALSE(fallOutShown());
  // No picture for the own hero: the area stays empty.
  EXPECT_TRUE(!p->pictureArea()->children() || p->pictureArea()->children()->count() == 0);
}

TEST_F(CharactersPanelTest, ATeamOfOneShowsOneSelectedCardAndNoLeaveButton) {
  datatest::PlayerRecordBuilder builder(7);
  builder.player("level", 30).player("rid", kMainRole).hero(1, kMainRole).hero(2, 12, false);
  CharactersPanel* p = openPanel(builder);
  EXPECT_EQ(cardRoles(), std::vector<std::int32_t>{kMainRole});
  EXPECT_EQ(selectedRoles(), std::vector<std::int32_t>{kMainRole});
  EXPECT_EQ(p->getCurrentRole(), kMainRole);
  EXPECT_FALSE(fallOutShown());
}

TEST_F(CharactersPanelTest, TappingTheShownHeroRebuildsNothing) {
  CharactersPanel* p = openPanel(player(), 12);
  VxNode* picture = static_cast<VxNode*>(p->pictureArea()->children()->objectAtIndex(0));
  VxNode* weapon = p->weaponButton()->normalImage();
  select(12);
  ASSERT_EQ(p->pictureArea()->children()->count(), 1u);
  EXPECT_EQ(p->pictureArea()->children()->objectAtIndex(0), picture);
  EXPECT_EQ(p->weaponButton()->normalImage(), weapon);
  select(13);
  EXPECT_EQ(label(0), "周仓");
  EXPECT_NE(p->weaponButton()->normalImage(), weapon);
}

TEST_F(CharactersPanelTest, FateExpIsTheWornFatesExpOverFiveRoundedDown) {
  struct FateCase {
    const char* name;
    std::vector<int> exps;  // fates worn in slots 1.. of hero 12
    std::int32_t shown;
  };
  for (const FateCase& c : {FateCase{"five of 3 exp", {3, 3, 3, 3, 3}, 3}, FateCase{"4 in all", {1, 3}, 0},
                            FateCase{"none", {}, 0}, FateCase{"six of 10", {10, 10, 10, 10, 10, 10}, 12}}) {
    SCOPED_TRACE(c.name);
    datatest::PlayerRecordBuilder builder = player();
    // A fate in the bag that nobody wears counts nothing.
    builder.fate(90, 5).fate(91, 5);
    for (std::size_t i = 0; i < c.exps.size(); ++i) {
      builder.fate(static_cast<std::int32_t>(100 + i), 5).wearFate(2, i + 1, static_cast<std::int32_t>(100 + i));
    }
    Dict record = builder.build();
    for (Value& fate : record[playerrecord::kBag].as_object()[playerrecord::bag::kFates].as_array()) {
      const std::int32_t id = platform::intValue(platform::get(fate, "id"));
      fate.as_object()["exp"] = id >= 100 ? c.exps[static_cast<std::size_t>(id - 100)] : 1000;
    }
    start(Idiom::Pad);
    store().initPlayerData(record);
    openPanelOnly(12);
    EXPECT_EQ(platform::intValue(platform::get(panel_->getData(12), "fate_exp")), c.shown);
    EXPECT_EQ(buttonText(panel_->fateButton()),
              gameui::localizedFormat("characters_fate", {std::to_string(c.shown)}));
    closePanel();
  }
}

TEST_F(CharactersPanelTest, PowerKeepsTheOtherBuffsAfterAnEquipmentChange) {
  start(Idiom::Pad);
  store().initPlayerData(player().build());
  store().setPlayerBuff(Dict{{"t", 1}, {"buff", "STR:100"}, {"et", store().time() + 3600}}, 1);
  const std::int32_t withBuff = CharactersPanel::rolePower(store().getRoleAttribute(12, true));
  ASSERT_NE(withBuff, CharactersPanel::rolePower(store().getRoleAttribute(12, false)));
  CharactersPanel* p = openPanelOnly(12);
  EXPECT_EQ(label(3), std::to_string(withBuff));
  p->updateChangeEquip();
  EXPECT_EQ(platform::intValue(platform::get(p->getData(12), "role_zhanli")), withBuff);
  EXPECT_EQ(label(3), std::to_string(withBuff));
}

TEST_F(CharactersPanelTest, ExperienceBarIsMadeOnceWithTheRatioAndTheRawNumbers) {
  struct BarCase {
    const char* name;
    int level, exp;
    float fill;
    const char* text;
  };
  for (const BarCase& c : {BarCase{"a quarter", 30, 50, 0.25f, "50/200"}, BarCase{"more than needed", 30, 500, 1, "500/200"},
                           BarCase{"no row for the next level", 31, 5, 1, "5/0"},
                           BarCase{"no row and no experience", 31, 0, 0, "0/0"}}) {
    SCOPED_TRACE(c.name);
    CharactersPanel* p = openPanel(player().player("level", c.level).player("exp", c.exp));
    ASSERT_NE(p->experienceBar(), nullptr);
    ASSERT_NE(p->experienceLabel(), nullptr);
    EXPECT_EQ(p->experienceLabel()->string(), c.text);
    VxArray* parts = p->experienceBar()->children();
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->count(), 4u);
    auto* fill = static_cast<VxNode*>(parts->objectAtIndex(0));
    auto* rightCap = static_cast<VxNode*>(parts->objectAtIndex(2));
    EXPECT_FLOAT_EQ(fill->scaleX(), c.fill);
    EXPECT_FLOAT_EQ(fill->position().x, 10);
    EXPECT_FLOAT_EQ(rightCap->position().x, 10 + c.fill * 380);
    EXPECT_EQ(p->experienceBar()->position().x, 122);
    // Later changes of the experience do not show while the panel is open.
    store().initPlayerData(player().player("level", c.level).player("exp", c.exp + 7).build());
    p->showCharacterOtherInfo(12);
    EXPECT_EQ(p->experienceLabel()->string(), c.text);
    closePanel();
  }
}

TEST_F(CharactersPanelTest, WeaponAndFateButtonsAskForTheirFunction) {
  CharactersPanel* p = openPanel(player(), 12);
  ASSERT_NE(p->weaponButton(), nullptr);
  EXPECT_EQ(p->weaponButton()->tag(), CharactersPanel::kWeaponTag);
  EXPECT_EQ(p->fateButton()->tag(), CharactersPanel::kFateTag);
  p->menuCallbackBack(p->weaponButton());
  advance(0.1);
  ASSERT_NE(runningAlert(), nullptr);
  EXPECT_EQ(runningAlert()->message(), gameui::localizedText("characters_no_open"));
  // Switching heroes replaces the buttons' images, not the buttons.
  VxMenuItemImage* weapon = p->weaponButton();
  select(13);
  EXPECT_EQ(p->weaponButton(), weapon);
  EXPECT_EQ(buttonText(p->weaponButton()), "青锋剑  1阶");
}

// On a phone the panel stands beside the bag at a quarter of its pad points
// or less, so its letters are drawn larger than set to stay legible: from the
// moment it is shrunk, before any frame is drawn, the lower row of captions
// stays under the upper one, the captions within the hero's frame clear of
// its rim and each
// button's line on its plate, on the pad as on a phone shrunk that far.
TEST_F(CharactersPanelTest, AsDrawnTheCaptionRowsStayApartAndTheButtonLinesOnTheirPlates) {
  struct DrawnCase {
    Idiom idiom;
    float hostScale;  // the host's shrink of the pair to the screen
  };
  for (const DrawnCase& c : {DrawnCase{Idiom::Pad, 1}, DrawnCase{Idiom::Phone, 0.55f}}) {
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "pad" : "phone");
    start(c.idiom);
    store().initPlayerData(player().build());
    CharactersPanel* p = openPanelOnly(12);
    p->setScale(CharactersPanel::measureScale() * c.hostScale);
    advance(0.15);
    for (int column = 0; column < 3; ++column) {
      auto* upper = dynamic_cast<VxLabelTTF*>(p->getChildByTag(CharactersPanel::kFirstLabelTag + column));
      auto* lower = dynamic_cast<VxLabelTTF*>(p->getChildByTag(CharactersPanel::kFirstLabelTag + column + 3));
      ASSERT_NE(upper, nullptr);
      ASSERT_NE(lower, nullptr);
      const CGRect up = vxtest::worldBox(upper);
      const CGRect low = vxtest::worldBox(lower);
      EXPECT_GE(up.origin.y + 0.01f, low.origin.y + low.size.height)
          << "\"" << upper->string() << "\" over \"" << lower->string() << "\"";
      // Inside the hero's frame (the pad points 122 to 542), clear of its rim
      // by 3 points as drawn.
      const float frameRight = p->convertToWorldSpace(CGPoint{122 + 420, 0}).x;
      for (const CGRect& box : {up, low}) EXPECT_LE(box.origin.x + box.size.width, frameRight - 3 + 0.01f);
      EXPECT_FLOAT_EQ(up.origin.x, low.origin.x) << "one column";
    }
    for (VxMenuItemImage* button : {p->weaponButton(), p->fateButton()}) {
      ASSERT_NE(button, nullptr);
      for (VxNode* image : {button->normalImage(), button->selectedImage()}) {
        ASSERT_NE(image, nullptr);
        VxLabelTTF* line = nullptr;
        for (std::uint32_t i = 0; i < image->children()->count(); ++i) {
          if (auto* label = dynamic_cast<VxLabelTTF*>(image->children()->objectAtIndex(i))) line = label;
        }
        ASSERT_NE(line, nullptr);
        const CGRect text = vxtest::worldBox(line);
        const CGRect plate = vxtest::worldBox(image);
        EXPECT_LE(text.origin.x + text.size.width, plate.origin.x + plate.size.width + 0.01f)
            << line->string();
        EXPECT_FLOAT_EQ(std::fabs(line->scaleY()), charactersTextScale(14)) << "letters as high as set";
      }
    }
    closePanel();
  }
}

// On every device, shrunk as the host shrinks it beside the bag, then showing
// another hero, the panel is laid out before its first frame: drawing moves,
// scales or resizes nothing under it.
TEST_F(CharactersPanelTest, ThePanelsLayoutIsFinalBeforeItIsDrawn) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    store().initPlayerData(player().build());
    CharactersPanel* p = openPanelOnly(12);
    p->setScale(CharactersPanel::measureScale() * (device.idiom == Idiom::Pad ? 1.0f : 0.55f));
    select(13);
    const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(p);
    director_->drawScene();
    director_->drawScene();
    EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
    closePanel();
  }
}

TEST_F(CharactersPanelTest, DrawerSlidesOutAndBackAndASecondTapTurnsAtOnce) {
  CharactersPanel* p = openPanel(player(), 12);
  ASSERT_NE(p->board(), nullptr);
  Attribute* board = p->board();
  const float closedX = 760 - Attribute::kWidth - 80;
  EXPECT_EQ(board->position().x, closedX);
  EXPECT_EQ(board->position().y, 15);
  EXPECT_FALSE(board->isOpen());
  EXPECT_FALSE(board->visible()) << "closed, it lies wholly behind the background";

  // Out to the panel's right edge (the bag stands past it), in front of the
  // panel's pictures while open, behind the background again once closed.
  const float openX = 760 - Attribute::kWidth;
  EXPECT_EQ(board->zOrder(), 0);
  p->checkShowChooseRoleAttribute();
  EXPECT_TRUE(board->isOpen());
  advance(0.25);
  EXPECT_FLOAT_EQ(board->position().x, openX);
  EXPECT_GT(board->zOrder(), 6) << "over the labels, the plate and the experience label";
  EXPECT_GT(p->menu()->zOrder(), board->zOrder()) << "the close button in its corner stays whole";
  EXPECT_TRUE(board->visible());
  p->checkShowChooseRoleAttribute();
  EXPECT_FALSE(board->isOpen());
  EXPECT_EQ(board->zOrder(), 0);
  advance(0.1);
  EXPECT_TRUE(board->visible()) << "seen sliding back";
  advance(0.15);
  EXPECT_FLOAT_EQ(board->position().x, closedX);
  EXPECT_FALSE(board->visible());

  // Half-way out, a second tap starts the way back at once.
  p->checkShowChooseRoleAttribute();
  advance(0.1);
  const float halfWay = board->position().x;
  EXPECT_GT(halfWay, closedX);
  EXPECT_LT(halfWay, openX);
  p->checkShowChooseRoleAttribute();
  advance(4 * kStep);
  EXPECT_LT(board->position().x, halfWay);
  advance(0.25);
  EXPECT_FLOAT_EQ(board->position().x, closedX);
  EXPECT_EQ(p->board(), board);

  // Opened again while closing: the hiding at the end of the way back is
  // called off with it.
  p->checkShowChooseRoleAttribute();
  advance(0.25);
  p->checkShowChooseRoleAttribute();
  advance(0.1);
  p->checkShowChooseRoleAttribute();
  advance(0.5);
  EXPECT_TRUE(board->isOpen());
  EXPECT_TRUE(board->visible());
  EXPECT_FLOAT_EQ(board->position().x, openX);
}

// The phone shows the panel at half its points: its sheet, wider and in two
// columns of the panel's legible letters, opens over the hero's frame, inside
// the panel and clear of the weapon, fate and close buttons; the slots stay
// under it.
TEST_F(CharactersPanelTest, OnThePhoneTheDrawerOpensOverTheHerosFrameClearOfTheButtons) {
  start(Idiom::Phone);
  store().initPlayerData(player().build());
  CharactersPanel* p = openPanelOnly(12);
  ASSERT_NE(p->board(), nullptr);
  Attribute* board = p->board();
  ASSERT_EQ(board->contentSize().width, Attribute::kPhoneWidth);
  EXPECT_FALSE(board->visible());
  EXPECT_EQ(board->position().x, p->contentSize().width - Attribute::kPhoneWidth - 80);

  p->checkShowChooseRoleAttribute();
  advance(0.25);
  EXPECT_TRUE(board->visible());
  const CGRect sheet = board->boundingBox();
  EXPECT_GE(sheet.origin.x, 122);
  EXPECT_GE(sheet.origin.y, 18);
  EXPECT_LE(sheet.origin.x + sheet.size.width, 122 + 420);
  EXPECT_LE(sheet.origin.y + sheet.size.height, 18 + 440);
  for (VxNode* button : {static_cast<VxNode*>(p->weaponButton()), static_cast<VxNode*>(p->fateButton()),
                         p->menu()->getChildByTag(CharactersPanel::kCloseTag)}) {
    ASSERT_NE(button, nullptr);
    const CGRect b = button->boundingBox();
    EXPECT_TRUE(b.origin.y >= sheet.origin.y + sheet.size.height || b.origin.x >= sheet.origin.x + sheet.size.width)
        << "button " << button->tag();
  }
  EXPECT_GT(board->zOrder(), p->menu()->zOrder()) << "over the slots";
  auto* row = dynamic_cast<VxLabelTTF*>(board->children()->objectAtIndex(0));
  ASSERT_NE(row, nullptr);
  EXPECT_GE(row->fontSize() * row->scaleY(), 22);
  p->checkShowChooseRoleAttribute();
  advance(0.25);
  EXPECT_FALSE(board->visible());
}

// Beside the bag a phone draws the panel smaller still (about 0.29 of its
// points): the drawer, grown there to hold its rows, opens inside the panel
// under the weapon and fate buttons, and as drawn nothing behind it (the
// hero's figure, the slots, the captions) shows through: every pixel of it
// that no row covers is its own dark fill.
TEST_F(CharactersPanelTest, OnAPhoneBesideTheBagTheOpenDrawerHidesWhatLiesBehindIt) {
  start(Idiom::Phone);
  store().initPlayerData(player().build());
  CharactersPanel* p = openPanelOnly(12);
  p->setScale(0.29f);
  const CGRect placed = vxtest::worldBox(p);
  p->setPosition(CGPoint{p->position().x + 4 - placed.origin.x, p->position().y + 4 - placed.origin.y});
  Attribute* board = openDrawer(p);
  ASSERT_NE(board, nullptr);

  const CGRect panel = vxtest::worldBox(p);
  const CGRect sheet = vxtest::worldBox(board);
  EXPECT_GE(sheet.origin.x, panel.origin.x);
  EXPECT_GE(sheet.origin.y, panel.origin.y);
  EXPECT_LE(sheet.origin.x + sheet.size.width, panel.origin.x + panel.size.width);
  for (VxNode* button : {static_cast<VxNode*>(p->weaponButton()), static_cast<VxNode*>(p->fateButton())}) {
    ASSERT_NE(button, nullptr);
    EXPECT_LE(sheet.origin.y + sheet.size.height, vxtest::worldBox(button).origin.y + 0.5f) << button->tag();
  }

  clearScreen(1, 1, 1, 1);
  scene_->visit();
  readScreen();
  EXPECT_TRUE(onlyFillShows(board, vxtest::kBlack));
}

// On the pad the open drawer lies over the panel's frame and the hero's
// experience bar: as drawn none of it shows through the drawer's rows.
TEST_F(CharactersPanelTest, OnThePadTheOpenDrawerHidesWhatLiesBehindIt) {
  start(Idiom::Pad);
  store().initPlayerData(player().build());
  CharactersPanel* p = openPanelOnly(12);
  Attribute* board = openDrawer(p);
  ASSERT_NE(board, nullptr);
  // The close button stands in front of the sheet's upper corner: it is not
  // behind it.
  VxNode* close = p->menu()->getChildByTag(CharactersPanel::kCloseTag);
  ASSERT_NE(close, nullptr);
  close->setVisible(false);

  clearScreen(1, 1, 1, 1);
  scene_->visit();
  readScreen();
  EXPECT_TRUE(onlyFillShows(board, vxtest::kBlack));
}

TEST_F(CharactersPanelTest, LeavingTheTeamAcceptedOrRefused) {
  // Accepted: the hero leaves, the selection returns to the own hero.
  CharactersPanel* p = openPanel(player(), 12);
  p->menuCallbackBack(p->menu()->getChildByTag(CharactersPanel::kFallOutTag));
  p->memberAskforLeave(13);  // one at a time
  ASSERT_EQ(sentOf("roleLeave").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("roleLeave")[0], "rid")), 2);  // the record id
  EXPECT_TRUE(p->isRequesting());
  answer(R"({"s":1,"f":"roleLeave","d":{"rid":2}})");
  EXPECT_EQ(heroStatus(12), 0);
  EXPECT_EQ(p->getCurrentRole(), kMainRole);
  EXPECT_EQ(p->Pointer(), kMainRole);
  EXPECT_EQ(cardRoles(), (std::vector<std::int32_t>{kMainRole, 13, 15, 21}));
  EXPECT_EQ(selectedRoles(), std::vector<std::int32_t>{kMainRole});
  EXPECT_EQ(label(0), "李云起");
  // The re-sort that follows ends the wait.
  EXPECT_TRUE(p->isRequesting());
  EXPECT_TRUE(settleResorts());
  EXPECT_FALSE(p->isRequesting());
  closePanel();

  // Refused: the team and the selection stay; the column is rebuilt.
  p = openPanel(player(), 13);
  Ref<VxLayerList> before(p->cards());
  p->memberAskforLeave(13);
  ASSERT_EQ(sentOf("roleLeave").size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("roleLeave")[1], "rid")), 3);
  answer(R"({"s":0,"f":"roleLeave","m":1})");
  EXPECT_EQ(heroStatus(13), 1);
  EXPECT_EQ(p->getCurrentRole(), 13);
  EXPECT_EQ(before->parent(), nullptr);
  EXPECT_NE(p->cards(), nullptr);
  EXPECT_EQ(cardRoles(), (std::vector<std::int32_t>{kMainRole, 12, 13, 15, 21}));
  EXPECT_EQ(selectedRoles(), std::vector<std::int32_t>{13});
}

TEST_F(CharactersPanelTest, NoLeaveRequestForTheOwnHeroOrAHeroNotOwned) {
  CharactersPanel* p = openPanel(player());
  p->memberAskforLeave(kMainRole);
  p->memberAskforLeave(77);
  EXPECT_TRUE(sentOf("roleLeave").empty());
  EXPECT_FALSE(p->isRequesting());
}

TEST_F(CharactersPanelTest, ThePendingRequestBelongsToTheOpenPanel) {
  // A lost link ends the wait.
  CharactersPanel* p = openPanel(player(), 12);
  p->memberAskforLeave(12);
  ASSERT_TRUE(p->isRequesting());
  GameConnection::post(kConnPost_disconnect);
  EXPECT_FALSE(p->isRequesting());
  p->memberAskforLeave(13);
  EXPECT_EQ(sentOf("roleLeave").size(), 2u);
  closePanel();

  // A panel that left with a request on its way: the next one may send.
  p = openPanelOnly(12);
  EXPECT_FALSE(p->isRequesting());
  p->memberAskforLeave(12);
  ASSERT_EQ(sentOf("roleLeave").size(), 3u);
  closePanel();
  p = openPanelOnly(15);
  EXPECT_FALSE(p->isRequesting());
  p->memberAskforLeave(15);
  EXPECT_EQ(sentOf("roleLeave").size(), 4u);
}

TEST_F(CharactersPanelTest, CloseWorksOnlyOnceTheFirstSortHasEnded) {
  start(Idiom::Pad);
  store().initPlayerData(player().build());
  panel_ = CharactersPanel::create();
  gameui::Window::shared()->addChild(panel_, 10, 2);
  advance(kStep);
  ASSERT_TRUE(panel_->isResorting());
  panel_->closeCharacterPanel();
  advance(0.5);
  EXPECT_EQ(panel_->parent(), gameui::Window::shared());
  EXPECT_TRUE(settleResorts());
  EXPECT_TRUE(panel_->bCanClose());
  gameui::Window::shared()->setIsSetupEq(true);
  panel_->closeCharacterPanel();
  advance(0.5);
  EXPECT_EQ(panel_->parent(), nullptr);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(2), nullptr);
  // On the way off the stage the host forgets the equipment set-up.
  EXPECT_FALSE(gameui::Window::shared()->isSetupEq());
  gameui::Window::stopAll();
}

TEST_F(CharactersPanelTest, SharedInstanceAndLinkAreClearedOnlyByThePanelTheyName) {
  start(Idiom::Pad);
  store().initPlayerData(player().build());
  Ref<CharactersPanel> first = CharactersPanel::create();
  EXPECT_EQ(CharactersPanel::share(), first.get());
  Ref<CharactersPanel> second = CharactersPanel::create(12);
  EXPECT_EQ(CharactersPanel::share(), second.get());
  EXPECT_EQ(second->Pointer(), 12);
  EXPECT_EQ(first->Pointer(), kMainRole);

  scene_->addChild(second);
  EXPECT_EQ(CharacterPanelLink::shared(), static_cast<CharacterPanelLink*>(second.get()));
  // The older panel comes and goes: the newer one stays shared.
  scene_->addChild(first);
  first->removeFromParentAndCleanup(true);
  EXPECT_EQ(CharactersPanel::share(), second.get());
  second->removeFromParentAndCleanup(true);
  EXPECT_EQ(CharactersPanel::share(), nullptr);
  EXPECT_EQ(CharacterPanelLink::shared(), nullptr);
}

}  // namespace
}  // namespace phalanxtest
