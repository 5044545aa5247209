// The older character panel: its layout, hero column, hero data, experience
// bar, weapon, fate and leave-team buttons and the attribute sheet.

#include "heroes/CharactersPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/LineFitting.h"
#include "ui/RoleCard.h"
#include "ui/ScreenCover.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

using platform::Dict;
using platform::Value;

namespace {

constexpr const char* kCharactersFont = "Verdana-Bold";
// A light orange: it stands on the dark panel under the hero.
// A light gold that reads on the brown plate under the figure.
constexpr _vxColor3B kCharactersInfoColour{255, 210, 120};
// Dark brown on the parchment beside the experience bar.
constexpr _vxColor3B kCharactersExpColour{86, 45, 20};
constexpr _vxColor3B kCharactersButtonTextColour{220, 220, 220};
constexpr float kCharactersDrawerSlide = 0.2f;
constexpr float kCharactersDrawerY = 15;
constexpr float kCharactersDrawerGap = 80;
// The hero's frame (p6), over which the phone's drawer opens, and the room
// kept under its top edge.
constexpr CGRect kCharactersHeroFrame{{122, 18}, {420, 440}};
constexpr float kCharactersDrawerFrameMargin = 5;
// The open drawer stands over the panel's pictures and labels; the menu then
// comes over it, so that the close button in the corner it reaches stays
// whole (no other button lies in its span). Both below the description box.
constexpr int kCharactersDrawerClosedZ = 0;
constexpr int kCharactersDrawerOpenZ = 7;
constexpr int kCharactersMenuOverDrawerZ = 8;
constexpr int kCharactersMenuZ = 6;
constexpr int kCharactersListZ = 4;
constexpr int kCharactersLabelZ = 4;
constexpr int kCharactersPlateZ = 5;
constexpr int kCharactersExpLabelZ = 6;
constexpr int kCharactersMessageZ = 10;

// The six info labels: the key of the hero's data each shows, and where.
struct CharactersInfoLabel {
  const char* key;
  CGPoint at;
};
constexpr CharactersInfoLabel kCharactersInfoLabels[] = {
    {"role_name", {185, 105}},          {"role_level_string", {320, 105}}, {"skill_name", {455, 105}},
    {"role_zhanli_string", {185, 85}},  {"role_job", {320, 85}},           {"role_office", {455, 85}},
};
// The labels' size: half as large again as the buttons' texts, so that the
// panel shrunk beside the bag still shows them legibly (16 came out ten
// pixels high); the second row stands a row's height below the first.
constexpr float kCharactersInfoSize = 24;

}  // namespace

float charactersTextScale(float size) {
  // The phone shows the panel at half its pad points, and the host shrinks
  // the pair further to fit beside the bag: a text set in fewer pad points
  // than this is grown to it there, so that its letters stay legible.
  constexpr float kPhoneLegible = 22;
  if (gameui::onPad() || !(size > 0)) return 1.0f;
  return std::max(1.0f, kPhoneLegible / size);
}

namespace {

platform::WeakRef<CharactersPanel>& charactersPanelInstance() {
  static platform::WeakRef<CharactersPanel> panel;
  return panel;
}

std::int32_t charactersInt(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

Ref<VxSprite> charactersSprite(const std::string& file) { return VxSprite::spriteWithFile(file); }

Ref<VxLabelTTF> charactersLabel(const std::string& text, float size, const _vxColor3B& colour, CGPoint anchor,
                                int hAlignment) {
  Ref<VxLabelTTF> label =
      VxLabelTTF::labelWithString(text, kCharactersFont, size, CGSize{0, 0}, hAlignment, kVxAlignMiddle);
  if (!label) return label;
  label->setColor(colour);
  label->setAnchorPoint(anchor);
  label->setScale(charactersTextScale(size));
  return label;
}

// One state image of the weapon or fate button: the background with the
// icon and the text.
Ref<VxNode> charactersButtonImage(const char* iconFile, float iconShift, const std::string& text) {
  Ref<VxNode> image = charactersSprite("images/ui/panel/t30.png");
  if (!image) image = VxNode::node();
  const float middle = image->contentSize().height / 2;
  float iconWidth = 0;
  if (Ref<VxSprite> icon = charactersSprite(iconFile)) {
    iconWidth = icon->contentSize().width;
    icon->setPosition(CGPoint{iconWidth / 2 + iconShift, middle});
    image->addChild(icon);
  }
  if (Ref<VxLabelTTF> label =
          charactersLabel(text, 14, kCharactersButtonTextColour, CGPoint{0, 0.5f}, kVxAlignLeft)) {
    label->setPosition(CGPoint{iconWidth, middle});
    image->addChild(label);
  }
  return image;
}

}  // namespace

CharactersPanelButtonImages charactersPanelButtonImages(const std::string& file, float factor) {
  Ref<VxSprite> inner = charactersSprite(file);
  Ref<VxSprite> grown = charactersSprite(file);
  if (!inner || !grown) return {};
  const CGSize size = inner->contentSize();
  Ref<VxNode> normal = VxNode::node();
  normal->setContentSize(CGSize{size.width * factor, size.height * factor});
  inner->setAnchorPoint(CGPoint{0, 0});
  inner->setPosition(CGPoint{(factor - 1) / 2 * size.width, (factor - 1) / 2 * size.height});
  normal->addChild(inner);
  grown->setScale(factor);
  return {normal, grown};
}

CharactersPanel::~CharactersPanel() { GameConnection::freeRequest(this); }

namespace {

// A node's width in its parent's space.
float charactersDrawnWidth(const VxNode& node) { return node.contentSize().width * std::fabs(node.scaleX()); }

// The room kept between a caption and the hero frame's right edge: in the
// panel's points, and, as drawn on the screen (where the phone shrinks the
// panel to a quarter of them or less), clear of the frame's gold rim.
constexpr float kCharactersFrameTextMargin = 4;
constexpr float kCharactersDrawnRimClear = 4;

// The drawn points of one of the panel's points across (its scale and its
// parents'), 1 when it cannot tell.
float charactersDrawnScale(const VxNode& panel) {
  float across = 1;
  for (const VxNode* node = &panel; node; node = node->parent()) across *= std::fabs(node->scaleX());
  return across > 0 ? across : 1.0f;
}

// The place of info label `index` (of the width `width` as drawn): where the
// table puts it, its column moved left as far as it takes for both its
// labels to end inside the hero's frame; the lower row under the upper row's
// labels as drawn, when they reach lower.
CGPoint charactersLabelPlace(const VxNode& panel, int index, float width) {
  CGPoint at = kCharactersInfoLabels[index].at;
  const CGRect& frame = kCharactersHeroFrame;
  const int other = index < 3 ? index + 3 : index - 3;
  if (const VxNode* label = panel.getChildByTag(CharactersPanel::kFirstLabelTag + other)) {
    width = std::max(width, charactersDrawnWidth(*label));
  }
  const float margin =
      std::max(kCharactersFrameTextMargin, kCharactersDrawnRimClear / charactersDrawnScale(panel));
  at.x = std::min(at.x, frame.origin.x + frame.size.width - margin - width);
  if (index < 3) return at;
  for (int above = 0; above < 3; ++above) {
    if (VxNode* upper = panel.getChildByTag(CharactersPanel::kFirstLabelTag + above)) {
      at.y = std::min(at.y, upper->position().y - upper->contentSize().height * std::fabs(upper->scaleY()));
    }
  }
  return at;
}

// The room kept between a button's line and its plate's right edge.
constexpr float kCharactersButtonLineMargin = 6;

// A weapon or fate button's image: its line, begun right of the icon, is
// narrowed (its letters keep their height) when it would run past the plate.
void charactersFitButtonLine(VxNode* image) {
  if (!image || !image->children()) return;
  VxLabelTTF* line = nullptr;
  for (std::uint32_t i = 0; i < image->children()->count(); ++i) {
    if (auto* label = dynamic_cast<VxLabelTTF*>(image->children()->objectAtIndex(i))) line = label;
  }
  if (line)
    gameui::narrowToRoom(*line,
                         image->contentSize().width - kCharactersButtonLineMargin - line->position().x);
}

}  // namespace

// ---- Making and sharing.

Ref<CharactersPanel> CharactersPanel::create() {
  Ref<CharactersPanel> panel = make<CharactersPanel>();
  CGSize window{0, 0};
  if (VxDirector* director = VxDirector::sharedDirector()) window = director->winSize();
  if (!panel->initWithColor(_vxColor4B{0, 0, 0, 0}, window.width, window.height)) return nullptr;
  charactersPanelInstance() = panel.get();
  panel->setPointer(charactersInt(GameConfigure::shared().getPlayerInfo(), "rid"));
  return panel;
}

Ref<CharactersPanel> CharactersPanel::create(std::int32_t roleId) {
  Ref<CharactersPanel> panel = create();
  if (panel) panel->setPointer(roleId);
  return panel;
}

CharactersPanel* CharactersPanel::share() { return charactersPanelInstance().lock().get(); }

float CharactersPanel::measureScale() { return gameui::onPad() ? 1.0f : 0.5f; }

std::int32_t CharactersPanel::ownRoleId() { return GameConfigure::shared().getPlayerRole(); }

// ---- Entry and exit.

void CharactersPanel::onEnter() {
  // The panel's own handler: priority -200, not swallowing, so the menu and
  // the hero column still see the touch.
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(false);
  setTouchEnabled(true);
  VxLayerColor::onEnter();
  bCanClose_ = false;
  isDoubleClick_ = false;
  isRequesting_ = false;
  isReplyAwaited_ = false;
  global_ = Dict{};
  CharacterPanelLink::setShared(this, this);
  GameConnection::addPost(kConnPost_disconnect, this, VX_SEL(CharactersPanel::linkLost));

  if (!built_) {
    built_ = true;
    buildPanel();
    showExperience();
    // Opaque: the worn piece's box stands over the slots and the figure,
    // which would show through its rows.
    if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(
            CGPoint{10, 10}, _vxColor4B{128, 128, 128, 200}, _vxColor4B{0, 0, 0, 255})) {
      box->setVisible(false);
      box->setAdjustWidth(30);
      message_ = box;
      addChild(box, kCharactersMessageZ);
    }
  }
  id_select_ = pointer_;
  showRoleList();
  showCharacterOtherInfo(id_select_);
  isResorting_ = false;
  updateChooseRoleEquipInfo();
}

void CharactersPanel::buildPanel() {
  CGSize size = contentSize();
  // The frame is the pad's picture: on the phone, whose retina reads it at
  // half its points, it is grown back to the pad's measure.
  const float measure = measureScale();
  if (Ref<VxSprite> background = charactersSprite("images/ui/panel/p1.png")) {
    background->setAnchorPoint(CGPoint{0, 0});
    background->setPosition(CGPoint{0, 0});
    background->setScale(1 / measure);
    addChild(background, 1);
    background->addChild(gameui::HudShade::node());
    size = CGSize{background->contentSize().width / measure, background->contentSize().height / measure};
    setContentSize(size);
  }
  CGSize window = size;
  if (VxDirector* director = VxDirector::sharedDirector()) window = director->winSize();
  // Centred in the window at the device's measure.
  setScale(measure);
  setPosition(CGPoint{0, 0});
  const CGRect box = boundingBox();
  setPosition(CGPoint{(window.width - box.size.width) / 2 - box.origin.x,
                      (window.height - box.size.height) / 2 - box.origin.y});

  // The caption and the close button are the device's pictures: the pad's
  // measure in the panel.
  if (Ref<VxSprite> title = charactersSprite("images/ui/panel/t8.png")) {
    title->setPosition(CGPoint{size.width / 2, size.height - 10});
    title->setScale(1 / measure);
    addChild(title, 1);
  }
  menu_ = VxMenu::menuWithItems({});
  if (menu_) {
    menu_->setIgnoreAnchorPointForPosition(true);
    menu_->setPosition(CGPoint{0, 0});
    addChild(menu_, kCharactersMenuZ);
    const CharactersPanelButtonImages close = charactersPanelButtonImages("images/ui/button/bt_close.png", 1.1f);
    if (close.normal) {
      if (Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
              close.normal, close.selected, this, VX_SEL(CharactersPanel::closeCharacterPanel))) {
        item->setPosition(CGPoint{size.width - 43, size.height - 40});
        item->setScale(1 / measure);
        menu_->addChild(item, 0, kCloseTag);
      }
    }
  }
  aniView_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, 220, 280);
  if (aniView_) {
    aniView_->setPosition(CGPoint{228, 150});
    addChild(aniView_, 3, kPictureAreaTag);
  }
  if (Ref<VxSprite> frame = charactersSprite("images/ui/panel/p6.jpg")) {
    frame->setAnchorPoint(CGPoint{0, 0});
    frame->setPosition(CGPoint{122, 18});
    addChild(frame, 2);
  }
  if (Ref<VxSprite> plate = charactersSprite("images/ui/panel/t28.png")) {
    plate->setAnchorPoint(CGPoint{0, 0});
    plate->setPosition(CGPoint{132, 135});
    addChild(plate, kCharactersPlateZ);
  }
}

void CharactersPanel::onExit() {
  removeMoveTargetData();
  releaseSortedEquipment();
  global_ = Dict{};
  GameConnection::removePostTarget(this);
  // Replies still on their way are applied by the link without the panel;
  // the next panel starts with no request of its own pending.
  GameConnection::freeRequest(this);
  isRequesting_ = false;
  isReplyAwaited_ = false;
  CharacterPanelLink::clearShared(this);
  VxLayerColor::onExit();
  if (gameui::Window* host = gameui::Window::existing()) host->setIsSetupEq(false);
  if (charactersPanelInstance().lock().get() == this) charactersPanelInstance().reset();
}

void CharactersPanel::linkLost(const platform::Notification& /*note*/) {
  isRequesting_ = false;
  isReplyAwaited_ = false;
}

bool CharactersPanel::isInLayerWithTouch(VxTouch* touch) {
  if (!touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

// ---- The hero column.

void CharactersPanel::showRoleList() {
  if (cards_) {
    cards_->stopAllActions();
    cards_->removeFromParentAndCleanup(true);
    cards_ = nullptr;
  }
  cards_ = VxLayerList::listWith(VxLayerList::kColumn, CGPoint{0, 0}, 5, 4);
  if (!cards_) return;
  cards_->setDelegate(this);
  cards_->setIsDownward(true);
  for (std::int32_t roleId : GameConfigure::shared().getTeamMember()) {
    Ref<gameui::RoleCard> card = gameui::RoleCard::create(1);
    if (!card) continue;
    card->initFormID(roleId);
    // A card comes in the device's measure: the pad's in the panel.
    card->setScale(1 / measureScale());
    cards_->addChild(card);
    if (roleId == id_select_) cards_->setSelected(card.get());
  }
  cards_->setPosition(CGPoint{28, contentSize().height - 67 - cards_->contentSize().height});
  addChild(cards_, kCharactersListZ);
}

void CharactersPanel::selectedEvent(VxLayerList* /*list*/, VxListItem* item) {
  auto* card = dynamic_cast<gameui::RoleCard*>(item);
  if (!card || card->RoleID() == id_select_) return;
  id_select_ = card->RoleID();
  showCharacterOtherInfo(id_select_);
  updateEquipmentArray(id_select_);
}

// ---- The hero's data.

std::int32_t CharactersPanel::rolePower(const BaseAttribute& a) { return BaseAttributeRolePower(a); }

Value CharactersPanel::getData(std::int32_t roleId) {
  const std::string key = fmt::format("{}", roleId);
  if (const Value* cached = global_.if_contains(key)) return *cached;
  if (roleId < 1) return nullptr;
  GameConfigure& store = GameConfigure::shared();
  const Value hero = store.getPlayerRoleFromListById(roleId);
  if (!hero.is_object()) return nullptr;
  const Dict player = store.getPlayerInfo();
  Ref<GameDB> db = GameDB::shared();
  const Value role = db ? db->getRoleInfo(roleId) : Value{};

  Dict data;
  const std::int32_t level = charactersInt(player, "level");
  data["role_level"] = level;
  data["role_level_string"] = fmt::format("{}", level);
  const Value& name = roleId == ownRoleId() ? platform::get(player, "name") : platform::get(role, "name");
  if (name.is_string()) data["role_name"] = name;
  if (db && role.is_object()) {
    const Value skill = db->getSkillInfo(charactersInt(role, "sk2"));
    if (platform::get(skill, "name").is_string()) data["skill_name"] = platform::get(skill, "name");
  }
  const std::int32_t power = rolePower(store.getRoleAttribute(roleId, true));
  data["role_zhanli"] = power;
  data["role_zhanli_string"] = fmt::format("{}", power);
  if (role.is_object()) {
    data["role_job"] = platform::stringValue(platform::get(role, "job"));
    data["role_office"] = platform::stringValue(platform::get(role, "office"));
    const std::int32_t armId = charactersInt(role, "armId");
    data["arm_id"] = armId;
    const Value arm = db ? db->getArmInfo(armId) : Value{};
    if (platform::get(arm, "name").is_string()) data["arm_name"] = platform::get(arm, "name");
  }
  data["arm_level"] = charactersInt(hero, "armLevel");
  long long fateExp = 0;
  for (int slot = 1; slot <= 6; ++slot) {
    const std::int32_t fateId = charactersInt(hero, fmt::format("fate{}", slot));
    if (fateId < 1) continue;
    fateExp += charactersInt(store.getPlayerFateInfoById(fateId), "exp");
  }
  fateExp /= 5;
  data["fate_exp"] = static_cast<std::int32_t>(std::clamp<long long>(
      fateExp, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  global_[key] = data;
  return data;
}

void CharactersPanel::updateChangeEquip() { updateInfoWithHandle(id_select_); }

void CharactersPanel::updateInfoWithHandle(std::int32_t roleId) {
  if (roleId < 1) return;
  Value data = getData(roleId);
  if (!data.is_object()) return;
  // The other buffs count here as they did when the data was first made, so
  // that an equipment change alone never moves the power by them.
  const std::int32_t power = rolePower(GameConfigure::shared().getRoleAttribute(roleId, true));
  data.as_object()["role_zhanli"] = power;
  data.as_object()["role_zhanli_string"] = fmt::format("{}", power);
  global_[fmt::format("{}", roleId)] = data;
  updateLabel(roleId);
  updateAttribute(roleId);
}

void CharactersPanel::showCharacterOtherInfo(std::int32_t roleId) {
  if (roleId < 1) return;
  updateRoleImageWithRID(roleId);
  updateWeaponAndFate(roleId);
  updateLabel(roleId);
  updateFallOut(roleId);
  updateAttribute(roleId);
}

void CharactersPanel::updateCharacterPanel(gameui::RoleCard* card) {
  if (card) updateEquipmentArray(card->RoleID());
}

void CharactersPanel::updateRoleImageWithRID(std::int32_t roleId) {
  VxNode* area = getChildByTag(kPictureAreaTag);
  if (!area) return;
  area->removeAllChildrenWithCleanup(true);
  if (Ref<VxSprite> picture = charactersSprite(fmt::format("images/ui/equip_pic/player_ui_{}.png", roleId))) {
    const CGSize size = area->contentSize();
    picture->setPosition(CGPoint{size.width / 2, size.height / 2});
    area->addChild(picture);
  }
}

void CharactersPanel::updateLabel(std::int32_t roleId) {
  const Value data = getData(roleId);
  if (!data.is_object()) return;
  for (int index = 0; index < 6; ++index) {
    const CharactersInfoLabel& spec = kCharactersInfoLabels[index];
    const std::string text = platform::stringValue(platform::get(data, spec.key));
    const int tag = kFirstLabelTag + index;
    if (auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(tag))) {
      label->setString(text);
      continue;
    }
    if (Ref<VxLabelTTF> label =
            charactersLabel(text, kCharactersInfoSize, kCharactersInfoColour, CGPoint{0, 0}, kVxAlignLeft)) {
      addChild(label, kCharactersLabelZ, tag);
    }
  }
  // Each label's place follows the other labels' sizes, known once all of
  // them hold their texts in the panel.
  placeInfoLabels();
}

void CharactersPanel::descendantResized(VxNode* /*node*/) {
  // A phone raised a label's letters once the panel's scale was known
  // (shrunk beside the bag, to the screen).
  placeInfoLabels();
  fitButtonLines();
}

void CharactersPanel::placeInfoLabels() {
  for (int index = 0; index < 6; ++index) {
    if (VxNode* label = getChildByTag(kFirstLabelTag + index)) {
      label->setPosition(charactersLabelPlace(*this, index, charactersDrawnWidth(*label)));
    }
  }
}

void CharactersPanel::fitButtonLines() {
  for (VxMenuItemImage* button : {bt_weapon_.get(), bt_fate_.get()}) {
    if (!button) continue;
    charactersFitButtonLine(button->normalImage());
    charactersFitButtonLine(button->selectedImage());
  }
}

// ---- Buttons.

void CharactersPanel::closeCharacterPanel(platform::Object* /*sender*/) {
  if (!bCanClose_) return;
  if (gameui::Window* host = gameui::Window::existing()) host->closeCharacter();
}

void CharactersPanel::didFinshed(const Value& reply, const Value& /*arg*/) {
  (void)platform::get(reply, "s");
}

void CharactersPanel::menuCallbackBack(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  std::int64_t function = 0;
  int windowType = 0;
  switch (item->tag()) {
    case kFallOutTag:
      memberAskforLeave(id_select_);
      return;
    case kWeaponTag:
      function = kWeaponFunction;
      windowType = kWeaponWindowType;
      break;
    case kFateTag:
      function = kFateFunction;
      windowType = kFateWindowType;
      break;
    default:
      return;
  }
  if (GameConfigure::shared().checkPlayerFunction(function)) {
    if (gameui::Window* host = gameui::Window::shared()) host->showWindow(windowType);
  } else if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessage(gameui::localizedText("characters_no_open"), this, {}, {}, this);
  }
}

void CharactersPanel::showFallOut(bool show) {
  if (!menu_) return;
  VxNode* button = menu_->getChildByTag(kFallOutTag);
  if (!show) {
    if (button) button->setVisible(false);
    return;
  }
  if (!button) {
    const std::string file = "images/ui/button/bt_fallout";
    Ref<VxMenuItemImage> item = VxMenuItemImage::itemWithNormalImage(file + "_1.png", file + "_2.png", this,
                                                                     VX_SEL(CharactersPanel::menuCallbackBack));
    if (!item) return;
    item->setPosition(CGPoint{340, 58});
    menu_->addChild(item, 2, kFallOutTag);
    button = item.get();
  }
  button->setVisible(true);
}

void CharactersPanel::updateFallOut(std::int32_t roleId) { showFallOut(roleId != ownRoleId()); }

void CharactersPanel::updateWeaponInfo(std::int32_t /*armId*/, const std::string& info) {
  const char* icon = "images/ui/panel/icon_weapon.png";
  Ref<VxNode> normal = charactersButtonImage(icon, 0, info);
  Ref<VxNode> selected = charactersButtonImage(icon, 0, info);
  if (bt_weapon_) {
    bt_weapon_->setNormalImage(normal);
    bt_weapon_->setSelectedImage(selected);
    fitButtonLines();
    return;
  }
  if (!menu_) return;
  bt_weapon_ = VxMenuItemImage::itemWithNormalSprite(normal, selected, this, VX_SEL(CharactersPanel::menuCallbackBack));
  if (!bt_weapon_) return;
  bt_weapon_->setAnchorPoint(CGPoint{0, 1});
  bt_weapon_->setPosition(CGPoint{132, 500});
  menu_->addChild(bt_weapon_, 0, kWeaponTag);
  fitButtonLines();
}

void CharactersPanel::updateFate(const std::string& text) {
  const char* icon = "images/ui/panel/icon_guanxing.png";
  const std::string line = gameui::localizedFormat("characters_fate", {text});
  Ref<VxNode> normal = charactersButtonImage(icon, -3, line);
  Ref<VxNode> selected = charactersButtonImage(icon, -3, line);
  if (bt_fate_) {
    bt_fate_->setNormalImage(normal);
    bt_fate_->setSelectedImage(selected);
    fitButtonLines();
    return;
  }
  if (!menu_) return;
  bt_fate_ = VxMenuItemImage::itemWithNormalSprite(normal, selected, this, VX_SEL(CharactersPanel::menuCallbackBack));
  if (!bt_fate_) return;
  bt_fate_->setAnchorPoint(CGPoint{1, 1});
  bt_fate_->setPosition(CGPoint{545, 500});
  menu_->addChild(bt_fate_, 0, kFateTag);
  fitButtonLines();
}

void CharactersPanel::updateWeaponAndFate(std::int32_t roleId) {
  const Value data = getData(roleId);
  if (!data.is_object()) return;
  const std::string weapon = fmt::format("{}  {}阶", platform::stringValue(platform::get(data, "arm_name")),
                                         charactersInt(data, "arm_level"));
  updateWeaponInfo(charactersInt(data, "arm_id"), weapon);
  updateFate(fmt::format("{}", charactersInt(data, "fate_exp")));
}

// ---- Experience.

float CharactersPanel::experienceRatio(std::int32_t have, std::int32_t need) {
  if (need <= 0) return have > 0 ? 1.0f : 0.0f;
  const float ratio = static_cast<float>(have) / static_cast<float>(need);
  return std::clamp(ratio, 0.0f, 1.0f);
}

Ref<VxSprite> CharactersPanel::expSprite(float ratio) {
  if (!(ratio >= 0)) ratio = 0;
  ratio = std::min(ratio, 1.0f);
  Ref<VxSprite> base = charactersSprite("images/ui/common/exp.png");
  if (!base) return base;
  const CGSize size = base->contentSize();
  const float middle = size.height / 2;
  Ref<VxSprite> capLeft = charactersSprite("images/ui/common/exp4.png");
  const float capWidth = capLeft ? capLeft->contentSize().width : 0;
  float fillWidth = 0;
  if (Ref<VxSprite> fill = charactersSprite("images/ui/common/exp3.png")) {
    fillWidth = fill->contentSize().width;
    fill->setAnchorPoint(CGPoint{0, 0.5f});
    fill->setScaleX(ratio);
    fill->setPosition(CGPoint{capWidth, middle});
    base->addChild(fill);
  }
  if (capLeft) {
    capLeft->setAnchorPoint(CGPoint{0, 0.5f});
    capLeft->setPosition(CGPoint{0, middle});
    base->addChild(capLeft);
  }
  if (Ref<VxSprite> capRight = charactersSprite("images/ui/common/exp4.png")) {
    capRight->setFlipX(true);
    capRight->setAnchorPoint(CGPoint{0, 0.5f});
    capRight->setPosition(CGPoint{capWidth + ratio * fillWidth, middle});
    base->addChild(capRight);
  }
  if (Ref<VxSprite> overlay = charactersSprite("images/ui/common/exp2.png")) {
    overlay->setPosition(CGPoint{size.width / 2, middle});
    base->addChild(overlay);
  }
  return base;
}

void CharactersPanel::showExperience() {
  GameConfigure& store = GameConfigure::shared();
  const Dict player = store.getPlayerInfo();
  const std::int32_t level = charactersInt(player, "level");
  Ref<GameDB> db = GameDB::shared();
  const std::int32_t need =
      db && level < std::numeric_limits<std::int32_t>::max() ? charactersInt(db->getRoleExpInfo(level + 1), "exp") : 0;
  const std::int32_t have = charactersInt(player, "exp");
  expBar_ = expSprite(experienceRatio(have, need));
  if (expBar_) {
    expBar_->setAnchorPoint(CGPoint{0, 0.5f});
    expBar_->setPosition(CGPoint{122, 26});
    addChild(expBar_, kCharactersPlateZ);
  }
  expLabel_ = charactersLabel("", 12, kCharactersExpColour, CGPoint{1, 0}, kVxAlignRight);
  if (expLabel_) {
    expLabel_->setPosition(CGPoint{contentSize().width - 30, 30});
    addChild(expLabel_, kCharactersExpLabelZ);
    expLabel_->setString(fmt::format("{}/{}", have, need));
  }
}

// ---- The attribute sheet.

void CharactersPanel::updateAttribute(std::int32_t roleId) {
  const BaseAttribute values = GameConfigure::shared().getRoleAttribute(roleId, false);
  if (board_) {
    board_->showAttribute(values);
    // An open sheet may have grown or shrunk with its rows.
    if (board_->isOpen() && board_->numberOfRunningActions() == 0) board_->setPosition(drawerOpenPosition());
    return;
  }
  board_ = Attribute::create(values);
  if (!board_) return;
  board_->setPosition(drawerClosedPosition());
  // Closed, it lies wholly behind the background: it is not drawn.
  board_->setVisible(false);
  addChild(board_, kCharactersDrawerClosedZ);
}

CGPoint CharactersPanel::drawerClosedPosition() const {
  return CGPoint{contentSize().width - (board_ ? board_->contentSize().width : 0) - kCharactersDrawerGap,
                 kCharactersDrawerY};
}

CGPoint CharactersPanel::drawerOpenPosition() const {
  const CGSize sheet = board_ ? board_->contentSize() : CGSize{0, 0};
  // The pad: flush with the panel's right edge (past it stands the bag).
  if (gameui::onPad()) return CGPoint{contentSize().width - sheet.width, kCharactersDrawerY};
  // The phone's wider sheet: centred over the hero's frame, its top a little
  // under the frame's, so that the weapon and fate buttons above stay clear;
  // a sheet grown wider than the frame keeps the margin at the frame's left
  // and reaches over the parchment to its right.
  const CGRect& frame = kCharactersHeroFrame;
  return CGPoint{
      frame.origin.x + std::max(kCharactersDrawerFrameMargin, (frame.size.width - sheet.width) / 2),
      frame.origin.y + frame.size.height - kCharactersDrawerFrameMargin - sheet.height};
}

void CharactersPanel::showChooseRoleAttribute() {
  if (id_select_ >= 1) updateAttribute(id_select_);
}

void CharactersPanel::checkShowChooseRoleAttribute() {
  if (!board_ || !board_->isOpen()) {
    showChooseRoleAttribute();
    if (!board_) return;
    board_->setIsOpen(true);
    // A move still running gives way to the new one. The open drawer stands
    // over the panel's pictures, so it comes in front of them; closing, it
    // goes behind them at once and is no longer drawn once it is back.
    board_->stopAllActions();
    board_->setVisible(true);
    reorderChild(board_, kCharactersDrawerOpenZ);
    const CGPoint open = drawerOpenPosition();
    // Where it reaches the close button's corner, the menu comes over it so
    // that the button stays whole (no other button lies in the pad's span);
    // the phone's drawer, clear of that corner, stays over the slots.
    if (menu_) reorderChild(menu_, drawerReachesClose(open) ? kCharactersMenuOverDrawerZ : kCharactersMenuZ);
    board_->runAction(VxMoveTo::actionWithDuration(kCharactersDrawerSlide, open));
    return;
  }
  board_->stopAllActions();
  reorderChild(board_, kCharactersDrawerClosedZ);
  if (menu_) reorderChild(menu_, kCharactersMenuZ);
  // The action runs on the sheet: the sheet outlives it.
  Attribute* sheet = board_.get();
  board_->runAction(VxSequence::actions(VxMoveTo::actionWithDuration(kCharactersDrawerSlide, drawerClosedPosition()),
                                        VxCallBlock::actionWithBlock([sheet] { sheet->setVisible(false); })));
  board_->setIsOpen(false);
}

bool CharactersPanel::drawerReachesClose(CGPoint open) const {
  VxNode* close = menu_ ? menu_->getChildByTag(kCloseTag) : nullptr;
  if (!close || !board_) return false;
  const CGRect button = close->boundingBox();
  const CGSize sheet = board_->contentSize();
  return open.x < button.origin.x + button.size.width && open.x + sheet.width > button.origin.x &&
         open.y < button.origin.y + button.size.height && open.y + sheet.height > button.origin.y;
}

// ---- Leaving the team.

void CharactersPanel::memberAskforLeave(std::int32_t roleId) {
  if (isRequesting_ || roleId == ownRoleId()) return;
  const Value hero = GameConfigure::shared().getPlayerRoleFromListById(roleId);
  if (!hero.is_object()) return;
  beginRequest();
  GameConnection::request("roleLeave", fmt::format("rid::{}", charactersInt(hero, "id")), this,
                          VX_SEL(CharactersPanel::didLeave));
}

void CharactersPanel::didLeave(const Value& reply, const Value& /*arg*/) {
  isReplyAwaited_ = false;
  if (charactersInt(reply, "s") == 1) {
    GameConfigure& store = GameConfigure::shared();
    store.removeTeamMember(charactersInt(platform::get(reply, "d"), "rid"));
    pointer_ = charactersInt(store.getPlayerInfo(), "rid");
    id_select_ = pointer_;
  }
  showRoleList();
  showCharacterOtherInfo(id_select_);
  // The re-sort clears the pending request when it ends.
  updateChooseRoleEquipInfo();
}
