#include "heroes/OtherPlayerPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/OtherEquipmentTray.h"
#include "heroes/PowerSprite.h"
#include "ui/ButtonGroup.h"
#include "ui/MessageBox.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/RoleImageViewerContent.h"
#include "ui/ScreenCover.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kOtherPanelFont = "Verdana-Bold";
// Light enough to read on the lower, lighter part of the figure's frame.
const _vxColor3B kOtherCaptionColour{240, 160, 40};
const _vxColor3B kOtherPlateTextColour{220, 220, 220};

// The pad's points; the phone's are half.
float otherPanelScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// The content (tabs, figure, slots, plates, captions) is laid out for a
// frame this wide on the pad; a wider frame centres it.
constexpr float kOtherPanelContentWidth = 582;

Ref<VxLabelTTF> otherPanelLabel(float padSize, const _vxColor3B& colour, CGPoint anchor) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", kOtherPanelFont, padSize * otherPanelScale());
  if (!label) return label;
  label->setColor(colour);
  label->setAnchorPoint(anchor);
  return label;
}

}  // namespace

OtherPlayerPanel::~OtherPlayerPanel() = default;

OtherPlayerPanel* OtherPlayerPanel::show(const platform::Value& data) {
  if (!data.is_object()) return nullptr;
  gameui::Window* host = gameui::Window::shared();
  if (!host) return nullptr;
  host->removeAllWindows();
  Ref<OtherPlayerPanel> panel = node();
  if (!panel || !host->addChild(panel, kZ, kTag)) return nullptr;
  panel->setInfo(data);
  return panel.get();
}

OtherPlayerPanel* OtherPlayerPanel::shown() {
  gameui::Window* host = gameui::Window::existing();
  return host ? dynamic_cast<OtherPlayerPanel*>(host->getChildByTag(kTag)) : nullptr;
}

CGPoint OtherPlayerPanel::contentPoint(float x, float y) const {
  const float k = otherPanelScale();
  const float shift = std::max(0.0f, (contentSize().width - kOtherPanelContentWidth * k) / 2);
  return CGPoint{x * k + shift, y * k};
}

CGPoint OtherPlayerPanel::slotCentre(std::int32_t part) const {
  static constexpr CGPoint kSlots[6] = {{180, 380}, {180, 283}, {180, 185},
                                        {505, 380}, {505, 283}, {505, 185}};
  if (part < 1 || part > 6) return CGPoint{0, 0};
  const CGPoint& at = kSlots[part - 1];
  // A phone raises the captions' letters under the lowest slots: the slots
  // stand three points higher there, clear of them.
  const float lift = gameui::onPad() ? 0.0f : 6.0f;
  return contentPoint(at.x, at.y + lift);
}

void OtherPlayerPanel::onEnter() {
  VxSprite::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
  if (!built_) {
    built_ = true;
    buildFrame();
  }
}

void OtherPlayerPanel::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxSprite::onExit();
}

void OtherPlayerPanel::buildFrame() {
  const bool pad = gameui::onPad();
  const float k = otherPanelScale();
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackground)) {
    setContentSize(background->contentSize());
    background->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
    addChild(background, 0);
    background->addChild(gameui::HudShade::node());
  }
  const gameui::DialogPlace place = gameui::dialogPlace(contentSize());
  setScale(place.scale);
  setPosition(place.centre);
  const float w = contentSize().width, h = contentSize().height;
  if (Ref<VxSprite> caption = VxSprite::spriteWithFile(kCaption)) {
    caption->setPosition(
        CGPoint{w / 2, gameui::dialogCaptionY(place, h, h - 10 * k, caption->contentSize().height)});
    addChild(caption, 0);
  }
  if (Ref<VxSimpleButton> close = VxSimpleButton::spriteWithFile(
          kCloseButton, "", this, VX_SEL(OtherPlayerPanel::doExit), kButtonPriority)) {
    close->setPosition(CGPoint{w - 44 * k, h - 42 * k});
    addChild(close, 1);
  }
  // The figure's frame is drawn at the pad's points on both devices.
  float frameBottom = 94 * k;
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kFigureBackground)) {
    frame->setAnchorPoint(CGPoint{0, 1});
    frame->setScale(k);
    frame->setPosition(CGPoint{contentPoint(127, 0).x, h - 66 * k});
    addChild(frame, 1, kFrameTag);
    frameBottom = frame->boundingBox().origin.y;
  }
  for (std::int32_t part = 1; part <= 6; ++part) {
    Ref<OtherEquipmentTray> tray = OtherEquipmentTray::node();
    tray->setPart(part);
    tray->setPosition(slotCentre(part));
    addChild(tray, 5, kFirstSlotTag + part);
  }
  // Opaque: it stands over the panel's own texts, which would show through. The phone's box is
  // drawn at half its size, its text raised to stay readable (see
  // requestShowEquipmentDescribe), with a margin that holds it.
  msgMgr_ =
      gameui::MessageBox::create(CGPoint{10, 20}, _vxColor4B{128, 128, 128, 200}, _vxColor4B{0, 0, 0, 255});
  if (msgMgr_) {
    // The text's width is reckoned a full square a character: the pad's box
    // takes some of it back, the phone's keeps room for a row of ideographs.
    msgMgr_->setAdjustWidth(pad ? 30.0f : -20.0f);
    msgMgr_->setVisible(false);
    // Scaled about its lower-left corner, where it is placed.
    msgMgr_->setAnchorPoint(CGPoint{0, 0});
    if (!pad) msgMgr_->setScale(0.5f);
    addChild(msgMgr_, kTooltipZ);
  }
  cbeMgr_ = Cbe::node();
  cbeMgr_->setVisible(false);
  cbeMgr_->setPosition(contentPoint(344, 50));
  addChild(cbeMgr_, kPowerZ);
  // Two rows of three captions on the figure's frame, just above its lower
  // edge: on the parchment below it the orange would not read. The rows
  // stand a line apart at the size the labels draw at (a phone raises it).
  // A phone's half-size step would leave the low row's letters on the
  // frame's rim: it keeps two points more.
  static constexpr float kCaptionColumns[3] = {185, 320, 455};
  float lowRow = frameBottom + 2 * k + (pad ? 0.0f : 2.0f);
  float highRow = lowRow + 24 * k;
  for (int i = 0; i < 6; ++i) {
    if (Ref<VxLabelTTF> label = otherPanelLabel(16, kOtherCaptionColour, CGPoint{0, 0})) {
      if (i == 0) highRow = std::max(highRow, lowRow + std::ceil(label->fontSize() * 1.25f) + k);
      label->setPosition(CGPoint{contentPoint(kCaptionColumns[i % 3], 0).x, i < 3 ? highRow : lowRow});
      addChild(label, 5, kFirstCaptionTag + i);
    }
  }
  makePlate(armSpr_, armLabel_, kWeaponIcon, contentPoint(230, 465), contentPoint(200, 465));
  makePlate(fateSpr_, fateLabel_, kFateIcon, contentPoint(455, 465), contentPoint(425, 465));
}

void OtherPlayerPanel::makePlate(Ref<VxSprite>& plate, Ref<VxLabelTTF>& label, const char* icon,
                                 CGPoint plateAt, CGPoint labelAt) {
  // The plate and its icon are drawn at the pad's points on both devices.
  if (!plate) {
    plate = VxSprite::spriteWithFile(kPlate);
    if (plate) {
      if (Ref<VxSprite> sign = VxSprite::spriteWithFile(icon)) {
        sign->setPosition(CGPoint{sign->contentSize().width / 2, plate->contentSize().height / 2});
        plate->addChild(sign, 1);
      }
      plate->setScale(otherPanelScale());
      plate->setPosition(plateAt);
      addChild(plate, 3);
    }
  }
  if (!label) {
    label = otherPanelLabel(16, kOtherPlateTextColour, CGPoint{0, 0.5f});
    if (label) {
      label->setPosition(labelAt);
      addChild(label, 4);
    }
  }
}

void OtherPlayerPanel::setInfo(const platform::Value& data) {
  info_ = OtherPlayerInfo(data);
  showRoleTabs();
}

void OtherPlayerPanel::showRoleTabs() {
  if (buttons_) buttons_->removeFromParentAndCleanup(true);
  buttons_ = gameui::ButtonGroup::node();
  if (!buttons_) return;
  buttons_->setHandlerPriority(kButtonPriority);
  VxMenuItem* first = nullptr;
  for (std::int32_t rid : info_.getRoleWithStatus(OtherPlayerInfo::kTeamStatus)) {
    if (rid < 1) continue;
    auto look = [rid](const char* file) -> Ref<VxNode> {
      Ref<VxSprite> plate = VxSprite::spriteWithFile(file);
      if (!plate) return nullptr;
      if (Ref<VxNode> head = gameui::RoleIconViewerContent::create(rid, 2)) {
        head->setPosition(CGPoint{plate->contentSize().width / 2, plate->contentSize().height / 2});
        plate->addChild(head);
      }
      return plate;
    };
    Ref<VxMenuItemImage> item = VxMenuItemImage::itemWithNormalSprite(look(kTab), look(kTabSelected), this,
                                                                      VX_SEL(OtherPlayerPanel::doSelectRole));
    if (!item) continue;
    item->setTag(rid);
    buttons_->addChild(item);
    if (!first) first = item.get();
  }
  buttons_->alignItemsVerticallyWithPadding(4);
  const float k = otherPanelScale();
  buttons_->setPosition(
      CGPoint{contentPoint(80, 0).x, contentSize().height - 68 * k - buttons_->contentSize().height / 2});
  addChild(buttons_, 2);
  if (first) buttons_->setSelectedItem(first);
}

std::vector<std::int32_t> OtherPlayerPanel::tabRoleIds() const {
  std::vector<std::int32_t> rids;
  if (!buttons_ || !buttons_->children()) return rids;
  for (std::uint32_t i = 0; i < buttons_->children()->count(); ++i) {
    if (auto* item = dynamic_cast<VxNode*>(buttons_->children()->objectAtIndex(i)))
      rids.push_back(item->tag());
  }
  return rids;
}

void OtherPlayerPanel::doSelectRole(platform::Object* sender) {
  if (auto* item = dynamic_cast<VxNode*>(sender)) selectRole(item->tag());
}

void OtherPlayerPanel::selectRole(std::int32_t rid) {
  roleId_ = rid;
  hideTooltip();
  showRoleEquipments(rid);
  updateCharacterInfo(rid);
  updateWeaponFunctions(rid);
  updateCharacterImage(rid);
  updatePowerSprite(rid);
}

OtherEquipmentTray* OtherPlayerPanel::slot(std::int32_t part) const {
  return dynamic_cast<OtherEquipmentTray*>(getChildByTag(kFirstSlotTag + part));
}

VxLabelTTF* OtherPlayerPanel::captionLabel(std::int32_t index) const {
  return dynamic_cast<VxLabelTTF*>(getChildByTag(kFirstCaptionTag + index));
}

void OtherPlayerPanel::showRoleEquipments(std::int32_t rid) {
  for (std::int32_t part = 1; part <= OtherPlayerInfo::kPartCount; ++part) {
    OtherEquipmentTray* tray = slot(part);
    if (!tray) continue;
    tray->setRid(rid);
    const platform::Value& piece = info_.getEquipForRole(rid, part - 1);
    const std::int32_t eid = platform::intValue(platform::get(piece, "eid"));
    tray->setEid(eid);
    tray->setUeid(platform::intValue(platform::get(piece, "id")));
    tray->setLevel(platform::intValue(platform::get(piece, "level")));
    tray->setQuality(piece.is_object() ? info_.getEquipmentQuality(eid) : 0);
  }
}

void OtherPlayerPanel::updateCharacterInfo(std::int32_t rid) {
  const std::vector<std::string> texts = info_.getRoleCaption(rid);
  if (texts.size() < 6) return;
  for (int i = 0; i < 6; ++i) {
    if (VxLabelTTF* label = captionLabel(i)) label->setString(texts[static_cast<std::size_t>(i)]);
  }
}

void OtherPlayerPanel::updateWeaponFunctions(std::int32_t rid) {
  if (armLabel_) {
    armLabel_->setString(
        gameui::localizedFormat("other_player_rank", {info_.getWeaponName(rid).value_or(std::string()),
                                                      static_cast<long long>(info_.getWeaponLevel(rid))}));
  }
  if (fateLabel_) {
    fateLabel_->setString(
        gameui::formatText("星力:%d", {static_cast<long long>(info_.getFateExperience(rid))}));
  }
}

void OtherPlayerPanel::updateCharacterImage(std::int32_t rid) {
  removeChildByTag(kPictureTag, true);
  if (Ref<VxNode> figure = gameui::RoleImageViewerContent::create(rid)) {
    figure->setAnchorPoint(CGPoint{0.5f, 0});
    // The figures are drawn at the same points on both devices.
    figure->setScale(otherPanelScale());
    figure->setPosition(contentPoint(344, 135));
    addChild(figure, 4, kPictureTag);
  }
}

void OtherPlayerPanel::updatePowerSprite(std::int32_t rid) {
  if (!cbeMgr_) return;
  if (rid >= 1 && rid <= 10) {
    const std::int64_t power = std::clamp<std::int64_t>(info_.totalPower(), INT32_MIN, INT32_MAX);
    cbeMgr_->updatePower(static_cast<std::int32_t>(power));
    cbeMgr_->setVisible(true);
  } else {
    cbeMgr_->setVisible(false);
  }
}

void OtherPlayerPanel::hideTooltip() {
  if (msgMgr_) msgMgr_->setVisible(false);
}

void OtherPlayerPanel::requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) {
  if (ueid < 1 || !msgMgr_) return;
  const std::optional<std::string> text = info_.getEquipDescribe(ueid, roleId_);
  if (!text) return;
  if (gameui::onPad()) {
    msgMgr_->message(*text);
  } else {
    // At half size the pad's sizes would draw under the phone's least
    // readable size: raised to it at the scale the box is drawn at (a label
    // would raise itself past the cell the box gives it), a row apart. The
    // box counts the gap under every row it steps, which these rows take in
    // their step already.
    const ReadableMarkup readable = readableMarkup(*text, msgMgr_->leastReadableSize(), kPhoneTooltipLeading);
    msgMgr_->setAdjustHeight(4.0f * static_cast<float>(readable.steppedRows));
    msgMgr_->message(readable.markup);
  }
  const CGPoint centre = slotCentre(part);
  const float e = 50 * otherPanelScale();
  // The box as it shows (the phone's at half its size).
  const float w = msgMgr_->contentSize().width * msgMgr_->scaleX();
  const float h = msgMgr_->contentSize().height * msgMgr_->scaleY();
  CGPoint at = part >= 4 && part <= 6 ? CGPoint{centre.x - e - w, centre.y - h / 2}
                                      : CGPoint{centre.x + e, centre.y - h / 2};
  // Between the plates above and the captions below where it fits there,
  // and on the screen in any case.
  float low = 0, high = contentSize().height;
  for (int i = 0; i < 6; ++i) {
    if (VxLabelTTF* label = captionLabel(i)) {
      low = std::max(low, label->boundingBox().origin.y + label->boundingBox().size.height);
    }
  }
  for (VxNode* top : {static_cast<VxNode*>(armSpr_.get()), static_cast<VxNode*>(fateSpr_.get())}) {
    if (top) high = std::min(high, top->boundingBox().origin.y);
  }
  if (h <= high - low) at.y = std::clamp(at.y, low, high - h);
  const CGSize window = gameui::windowSize();
  if (window.width > 0 && window.height > 0) {
    CGPoint world = convertToWorldSpace(at);
    world.x = std::clamp(world.x, 0.0f, std::max(0.0f, window.width - w * scaleX()));
    world.y = std::clamp(world.y, 0.0f, std::max(0.0f, window.height - h * scaleY()));
    at = convertToNodeSpace(world);
  }
  msgMgr_->setPosition(at);
  msgMgr_->setVisible(true);
}

void OtherPlayerPanel::doExit(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(kTag);
}

bool OtherPlayerPanel::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  return at.x >= 0 && at.y >= 0 && at.x <= contentSize().width && at.y <= contentSize().height;
}

void OtherPlayerPanel::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (vxTouchBegan(touch, event)) hideTooltip();
}
