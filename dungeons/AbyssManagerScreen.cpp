// The abyss tower's screen layer over the floor's map: the rules button,
// three information rows (floor, boss, chests found), the back button that
// carries the map's name, the automatic-climbing button, the floor banner in
// Chinese numerals and the countdown of an automatic climb.
//
// The countdown shows the seconds left; only its one-second tick takes one
// off, so an information refresh during the climb shows the time without
// shortening it.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/GameDB.h"
#include "dungeons/AbyssManager.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/vxShadowedText.h"
#include "net/GameConnection.h"
#include "ui/RuleButton.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/MapScreenParts.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

constexpr int kRuleType = 3;
constexpr int kFloorValueTag = 10001;
constexpr int kBossValueTag = 10002;
constexpr int kChestValueTag = 10003;
constexpr int kBannerTag = 10004;
constexpr int kCountdownBackTag = 9001;
constexpr int kCountdownLabelTag = 9002;
constexpr int kCountdownBackZ = 32766;
constexpr int kCountdownLabelZ = 32767;
// Font sizes (the phone draws labels at half their size): the rows' on the
// pad and on the phone, where half the pad's would be too small to read.
constexpr float kRowFontSize = 14;
constexpr float kPhoneRowFontSize = 18;
constexpr float kCountdownFontSize = 30;
constexpr float kBannerSeconds = 3.0f;
constexpr CGSize kBannerSize{250, 100};
// On the phone the banner keeps to its texts, which draw at half size.
constexpr CGSize kPhoneBannerSize{150, 60};
// The banner's lowest edge keeps this far above the first toast's line, so
// that a toast (a buff won, an item found) never lands on the floor's name.
constexpr float kPadBannerAboveToast = 20;
constexpr float kPhoneBannerAboveToast = 12;

constexpr const char* kRowBackImage = "images/ui/abyss/label-bg.png";
constexpr const char* kFloorIcon = "images/ui/abyss/layer-icon.png";
constexpr const char* kBossIcon = "images/ui/abyss/boss-icon.png";
constexpr const char* kChestIcon = "images/ui/abyss/box-icon.png";
constexpr const char* kAutoImage = "images/ui/abyss/btn-auto.png";
constexpr const char* kBannerImage = "images/ui/timebox/packup_bg_.png";
// Light words on the banner's dark field.
constexpr const char* kBannerTitleColour = "#EBE2D0";
constexpr const char* kBannerFloorColour = "#ffff00";
constexpr const char* kCountdownImage = "images/ui/abyss/bg-window.png";
constexpr float kAutoGrowth = 1.2f;

constexpr const char* kDigitWords[] = {"abyss_zero", "abyss_one", "abyss_two",   "abyss_three", "abyss_four",
                                       "abyss_five", "abyss_six", "abyss_seven", "abyss_eight", "abyss_nine"};
constexpr const char* kPlaceWords[] = {"abyss_thousand", "abyss_hundred", "abyss_ten", nullptr};

const CGSize kShadowOffset{-1.5f, -1.5f};

// The box in window points round the nodes given (none without one).
std::optional<CGRect> boxInWindow(const std::vector<VxNode*>& nodes) {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any = false;
  for (VxNode* node : nodes) {
    if (!node) continue;
    const CGSize size = node->contentSize();
    const CGPoint a = node->convertToWorldSpace(CGPointZero);
    const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
    const float l = std::min(a.x, b.x), r = std::max(a.x, b.x), d = std::min(a.y, b.y),
                t = std::max(a.y, b.y);
    left = any ? std::min(left, l) : l;
    right = any ? std::max(right, r) : r;
    bottom = any ? std::min(bottom, d) : d;
    top = any ? std::max(top, t) : t;
    any = true;
  }
  if (!any) return std::nullopt;
  return CGRect{CGPoint{left, bottom}, CGSize{right - left, top - bottom}};
}

Ref<VxLabelFX> abyssShadowLabel(const std::string& text, float fontSize, float blur) {
  return VxLabelFX::labelWithString(text, "Verdana-Bold", fontSize, kShadowOffset, blur);
}

// The pressed pair of a button: the selected look is the picture grown by
// `growth`; the normal look a box of the grown size holding the picture in
// its middle, so that pressing enlarges the button in place. Null when the
// picture is missing.
std::pair<Ref<VxNode>, Ref<VxNode>> abyssPressedPair(const char* file, float growth) {
  Ref<VxSprite> selected = VxSprite::spriteWithFile(file);
  Ref<VxSprite> picture = VxSprite::spriteWithFile(file);
  if (!selected || !picture) return {};
  selected->setScale(growth);
  const CGSize size = picture->contentSize();
  Ref<VxNode> normal = VxNode::node();
  normal->setContentSize(CGSize{size.width * growth, size.height * growth});
  picture->setAnchorPoint(CGPoint{0, 0});
  picture->setPosition(CGPoint{(growth - 1) / 2 * size.width, (growth - 1) / 2 * size.height});
  normal->addChild(picture);
  return {normal, selected};
}

// The part of a node's box its drawing takes: a shadowed label's box less
// the room its blur keeps around its letters.
CGRect abyssInkBox(VxNode* node) {
  CGRect box = node->boundingBox();
  if (auto* fx = dynamic_cast<VxLabelFX*>(node)) {
    const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
    const float room = vxShadowPadForBlur(fx->shadowBlurInPixels()) / pixels * std::fabs(fx->scaleX()) / 2;
    box.origin.x += room;
    box.size.width = std::max(0.0f, box.size.width - 2 * room);
  }
  return box;
}

VxLabelTTF* abyssLabel(VxNode* layer, int tag) {
  return layer ? dynamic_cast<VxLabelTTF*>(layer->getChildByTag(tag)) : nullptr;
}

}  // namespace

void AbyssManager::onEnter() {
  VxLayer::onEnter();
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();

  menu_ = VxMenu::node();
  if (menu_) addChild(menu_, 0);
  addAboutBox();

  if (Ref<gameui::RuleButton> rules = gameui::RuleButton::node()) {
    rules->setType(kRuleType);
    // On the phone low enough for the whole button to show.
    rules->setPosition(pad ? CGPoint{win.width - 270, win.height - 30}
                           : CGPoint{win.width - 135, win.height - 15});
    addChild(rules, 0);
  }

  struct Row {
    const char* icon;
    const char* caption;
    float padDown;
  };
  const Row rows[] = {{kFloorIcon, "abyss_in_point", 90},
                      {kBossIcon, "abyss_clobber", 140},
                      {kChestIcon, "abyss_find_box", 190}};
  const float right = win.width - (pad ? 10.0f : 5.0f);
  // The left edge of the floor row, from which the values are placed.
  float left = right;
  // The rows start below the back button in the corner above them.
  float below = 0;
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(gameworld::kMapBackImage)) {
    const float backBottom =
        win.height - back->contentSize().height * gameworld::kMapBackGrowth * gameworld::mapBackScale();
    if (Ref<VxSprite> plate = VxSprite::spriteWithFile(kRowBackImage)) {
      const float firstTop =
          win.height - (pad ? rows[0].padDown : rows[0].padDown / 2) + plate->contentSize().height / 2;
      below = std::max(0.0f, firstTop - backBottom + (pad ? 4.0f : 2.0f));
    }
  }
  std::array<float, 3> rowY{};
  std::vector<VxNode*> panel;
  float captionsEnd = 0;
  float iconsStart = win.width;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    rowY[i] = win.height - (pad ? rows[i].padDown : rows[i].padDown / 2) - below;
    Ref<VxNode> row = getLabelBGWithIconPath(rows[i].icon, gameui::localizedText(rows[i].caption),
                                             pad ? kRowFontSize : kPhoneRowFontSize);
    if (!row) continue;
    row->setAnchorPoint(CGPoint{1, 0.5f});
    row->setPosition(CGPoint{right, rowY[i]});
    addChild(row, 0);
    panel.push_back(row.get());
    if (i == 0) left = right - row->contentSize().width;
    // The row's icon and caption bound the values' room.
    const float rowLeft = right - row->contentSize().width;
    for (std::uint32_t j = 0; row->children() && j < row->children()->count(); ++j) {
      auto* part = dynamic_cast<VxNode*>(row->children()->objectAtIndex(j));
      if (!part || part->zOrder() != 1) continue;
      const CGRect box = abyssInkBox(part);
      if (dynamic_cast<VxLabelTTF*>(part)) {
        captionsEnd = std::max(captionsEnd, rowLeft + box.origin.x + box.size.width);
      } else {
        iconsStart = std::min(iconsStart, rowLeft + box.origin.x);
      }
    }
  }
  struct ValueLabel {
    int tag;
    float padAcross;
    float phoneAcross;
    _vxColor3B colour;
  };
  // The values stand in one column, clear of the captions.
  const ValueLabel values[] = {{kFloorValueTag, 76, 38, {0, 255, 0}},
                               {kBossValueTag, 76, 38, {250, 170, 20}},
                               {kChestValueTag, 76, 38, {0, 255, 0}}};
  const float valueGap = pad ? 4.0f : 2.0f;
  valueColumn_ = left + (pad ? values[0].padAcross : values[0].phoneAcross);
  valueRightEnd_ = iconsStart - valueGap;
  valueLeftEnd_ = captionsEnd + valueGap;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    Ref<VxLabelFX> label = abyssShadowLabel("", pad ? kRowFontSize : kPhoneRowFontSize, 2.0f);
    if (!label) continue;
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(CGPoint{left + (pad ? values[i].padAcross : values[i].phoneAcross), rowY[i]});
    label->setColor(values[i].colour);
    addChild(label, 0, values[i].tag);
  }

  showBack();
  if (menu_) panel.push_back(menu_->getChildByTag(kBackItemTag));
  sidePanel_ = boxInWindow(panel);
  showBuff();
  showEnterFloor();
}

void AbyssManager::onExit() {
  if (GameLayer::isShowing()) {
    if (VxNode* content = GameLayer::shared()->content()) {
      for (int tag : {kBuffMarkerTag, kBuffGlowTag, kBoxOpenAnimation1Tag, kBoxOpenAnimation2Tag, kBoxOpenTag,
                      kBoxButtonTag}) {
        content->removeChildByTag(tag, true);
      }
    }
  }
  unschedule(VX_SEL(AbyssManager::showCountdown));
  removeAllChildrenWithCleanup(true);
  menu_ = nullptr;
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

Ref<VxNode> AbyssManager::getLabelBGWithIconPath(const std::string& iconPath, const std::string& labelString,
                                                 float fontSize) {
  Ref<VxSprite> back = VxSprite::spriteWithFile(kRowBackImage);
  if (!back) return nullptr;
  const CGSize size = back->contentSize();
  Ref<VxNode> row = VxNode::node();
  back->setAnchorPoint(CGPoint{0, 0});
  row->addChild(back);
  float iconWidth = 0;
  if (Ref<VxSprite> icon = VxSprite::spriteWithFile(iconPath)) {
    icon->setPosition(CGPoint{size.width, size.height / 2});
    iconWidth = icon->contentSize().width;
    row->addChild(icon, 1);
  }
  if (!labelString.empty()) {
    if (Ref<VxLabelFX> caption = abyssShadowLabel(labelString, fontSize, 2.0f)) {
      caption->setAnchorPoint(CGPoint{0, 0.5f});
      caption->setPosition(CGPoint{gameui::onPad() ? 20.0f : 10.0f, size.height / 2});
      row->addChild(caption, 1);
    }
  }
  row->setContentSize(CGSize{size.width + iconWidth / 2, size.height});
  return row;
}

void AbyssManager::showInfo() {
  if (VxLabelTTF* floor = abyssLabel(this, kFloorValueTag)) {
    floor->setString(gameui::localizedFormat("abyss_floor", {static_cast<long long>(floorIndex_)}));
  }
  if (VxLabelTTF* boss = abyssLabel(this, kBossValueTag)) {
    const std::int64_t bossId = platform::int64Value(platform::get(platform::get(info_, "npc"), "bid"));
    std::string name = gameui::localizedText("abyss_boss");
    if (bossId >= 1) {
      Ref<GameDB> db = GameDB::shared();
      name = db ? platform::stringValue(platform::get(db->getMonsterInfo(bossId), "name")) : std::string();
    }
    boss->setString(name);
  }
  if (VxLabelTTF* chests = abyssLabel(this, kChestValueTag)) {
    const platform::Value& box = platform::get(info_, "box");
    const long long total = platform::int64Value(platform::get(box, "total"));
    const long long remain = platform::int64Value(platform::get(box, "remain"));
    chests->setString(gameui::formatText("%d/%d", {total - remain, total}));
  }
  fitValues();
  showBuff();
  showEnterFloor();
  if (status_ == kStatusByHand) return;
  if (menu_) menu_->removeChildByTag(kAutoItemTag, true);
  if (status_ == kStatusAuto) {
    if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(false);
    showCountdown();
  }
}

void AbyssManager::fitValues() {
  // Before the rows are laid out there is no column.
  if (valueColumn_ <= 0) return;
  // Each value's letters (less its blur's room) from the column's x.
  float x = valueColumn_;
  float least = 0;
  for (const int tag : {kFloorValueTag, kBossValueTag, kChestValueTag}) {
    VxLabelTTF* value = abyssLabel(this, tag);
    if (!value) continue;
    const CGRect box = value->boundingBox();
    const CGRect ink = abyssInkBox(value);
    const float inkFrom = ink.origin.x - box.origin.x;
    x = std::min(x, valueRightEnd_ - (inkFrom + ink.size.width));
    least = std::max(least, valueLeftEnd_ - inkFrom);
  }
  x = std::min(valueColumn_, std::max(x, least));
  for (const int tag : {kFloorValueTag, kBossValueTag, kChestValueTag}) {
    if (VxLabelTTF* value = abyssLabel(this, tag)) value->setPosition(CGPoint{x, value->position().y});
  }
}

void AbyssManager::showBack() {
  if (!menu_) return;
  menu_->removeChildByTag(kBackItemTag, true);
  std::string name;
  if (MapManager* maps = MapManager::existing()) {
    if (Ref<GameDB> db = GameDB::shared()) {
      name = platform::stringValue(platform::get(db->getMapInfo(maps->mapId()), "name"));
    }
  }
  const gameworld::MapBackFaces faces = gameworld::mapBackFaces(name);
  if (!faces.pictured) return;
  // Flush with the screen's top right corner.
  if (Ref<VxMenuItem> item = gameworld::mapBackMenuItem(faces, this, VX_SEL(AbyssManager::doClose)))
    menu_->addChild(item, 0, kBackItemTag);
}

void AbyssManager::checkAutoButton() {
  if (!menu_) return;
  menu_->removeChildByTag(kAutoItemTag, true);
  // Only while climbing by hand: during an automatic climb the button could
  // only be refused.
  if (status_ != kStatusByHand || !checkCanAuto()) return;
  auto [normal, selected] = abyssPressedPair(kAutoImage, kAutoGrowth);
  if (!normal) return;
  Ref<VxMenuItemImage> item =
      VxMenuItemImage::itemWithNormalSprite(normal, selected, this, VX_SEL(AbyssManager::doAuto));
  if (!item) return;
  const CGSize win = gameui::windowSize();
  const CGSize size = item->contentSize();
  // Beside the rules button, kept whole on the screen.
  CGPoint at = gameui::onPad() ? CGPoint{win.width / 2 - 350, win.height / 2 - 30}
                               : CGPoint{win.width / 2 - 175, win.height / 2 - 10};
  at.y = std::min(at.y, win.height / 2 - size.height / 2);
  item->setPosition(at);
  menu_->addChild(item, 0, kAutoItemTag);
}

void AbyssManager::showEnterFloor() {
  if (VxNode* old = getChildByTag(kBannerTag)) {
    old->stopAllActions();
    removeChildByTag(kBannerTag, true);
  }
  Ref<VxNode> banner = VxNode::node();
  const CGSize bannerSize = gameui::onPad() ? kBannerSize : kPhoneBannerSize;
  banner->setContentSize(bannerSize);
  // Centred on its place.
  banner->setAnchorPoint(CGPoint{0.5f, 0.5f});
  const CGPoint middle{bannerSize.width / 2, bannerSize.height / 2};
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBannerImage)) {
    const CGSize size = back->contentSize();
    if (size.width > 0 && size.height > 0) {
      back->setScaleX(bannerSize.width / size.width);
      back->setScaleY(bannerSize.height / size.height);
    }
    back->setPosition(middle);
    banner->addChild(back);
  }
  const std::string numeral = getFloorStringWith(floorIndex_);
  const std::string line = numeral == gameui::localizedText("abyss_zero")
                               ? gameui::localizedText("abyss_hall")
                               : gameui::localizedFormat("abyss_in_floor", {numeral});
  const bool pad = gameui::onPad();
  const auto richText = [](const std::string& markup, int size) {
    return gameui::StringSprite::create(markup, std::string("Verdana-Bold"), std::string(kBannerTitleColour),
                                        CGSize{200, 0}, size, size + 1, false);
  };
  // The name at 9 points on the phone.
  if (Ref<gameui::StringSprite> title = richText(gameui::localizedText("abyss_title"), pad ? 15 : 18)) {
    title->setAnchorPoint(CGPoint{0.5f, 0});
    title->setPosition(middle);
    banner->addChild(title, 1);
  }
  if (Ref<gameui::StringSprite> floor = richText("^1*" + line + kBannerFloorColour + "#20#0*^5*", 15)) {
    floor->setAnchorPoint(CGPoint{0.5f, 1});
    floor->setPosition(middle);
    banner->addChild(floor, 1);
  }
  banner->setPosition(bannerPlaceClearOfBoss(bannerSize));
  addChild(banner, -1, kBannerTag);
  banner->runAction(
      VxSequence::actions(VxDelayTime::actionWithDuration(kBannerSeconds),
                          VxCallFuncN::actionWithTarget(this, VX_SEL(AbyssManager::removeNode))));
}

CGPoint AbyssManager::bannerPlace(const CGSize& layer) {
  const bool pad = gameui::onPad();
  const float half = (pad ? kBannerSize : kPhoneBannerSize).height / 2;
  const float clear = gameui::ShowItem::restingHeight(1, layer.height) +
                      (pad ? kPadBannerAboveToast : kPhoneBannerAboveToast) + half;
  return CGPoint{layer.width / 2, std::max(layer.height * 3 / 4, clear)};
}

CGPoint AbyssManager::bannerPlaceClearOfBoss(const CGSize& banner) {
  const CGSize layer = contentSize();
  const CGPoint place = bannerPlace(layer);
  // What the banner steps aside from: the floor's figures and the buff
  // marker; where no place clears them all, the figures alone.
  std::vector<CGRect> figures = guardsInWindow();
  if (const std::optional<CGRect> boss = bossInWindow()) figures.push_back(*boss);
  std::vector<CGRect> shown = figures;
  if (const std::optional<CGRect> buff = buffInWindow()) shown.push_back(*buff);
  const auto boxAt = [&](float x) {
    return CGRect{CGPoint{x - banner.width / 2, place.y - banner.height / 2}, banner};
  };
  const auto meets = [](const CGRect& a, const CGRect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
  };
  const auto coversAny = [&](const CGRect& box) {
    return std::any_of(shown.begin(), shown.end(), [&](const CGRect& part) { return meets(box, part); });
  };
  if (!coversAny(boxAt(place.x))) return place;
  // What the banner may not cover at its new place either.
  std::vector<CGRect> kept;
  if (sidePanel_) kept.push_back(*sidePanel_);
  for (std::uint32_t i = 0; children() && i < children()->count(); ++i) {
    auto* rules = dynamic_cast<gameui::RuleButton*>(children()->objectAtIndex(i));
    if (const std::optional<CGRect> box = rules ? boxInWindow({rules}) : std::nullopt) kept.push_back(*box);
  }
  const float gap = gameui::onPad() ? 8.0f : 4.0f;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      shown = figures;
      if (!coversAny(boxAt(place.x))) return place;
    }
    std::optional<float> best;
    for (const CGRect& side : shown) {
      for (const float x : {side.origin.x - gap - banner.width / 2,
                            side.origin.x + side.size.width + gap + banner.width / 2}) {
        const CGRect box = boxAt(x);
        if (box.origin.x < 0 || box.origin.x + box.size.width > layer.width || coversAny(box)) continue;
        if (std::any_of(kept.begin(), kept.end(), [&](const CGRect& k) { return meets(box, k); })) continue;
        if (!best || std::abs(x - place.x) < std::abs(*best - place.x)) best = x;
      }
    }
    if (best) return CGPoint{*best, place.y};
  }
  return place;
}

void AbyssManager::removeNode(VxNode* node) {
  if (node) node->removeFromParentAndCleanup(true);
}

std::string AbyssManager::getText(int number) const {
  // Floors are written up to four digits; anything else stays in figures.
  if (number < 0 || number > 9999) return std::to_string(number);
  const int digits[] = {number / 1000 % 10, number / 100 % 10, number / 10 % 10, number % 10};
  std::string text;
  bool written = false;
  bool pendingZero = false;
  for (std::size_t i = 0; i < std::size(digits); ++i) {
    if (digits[i] == 0) {
      if (written) pendingZero = true;
      continue;
    }
    if (written && pendingZero) {
      text += gameui::localizedText(kDigitWords[0]);
      pendingZero = false;
    }
    text += gameui::localizedText(kDigitWords[digits[i]]);
    if (kPlaceWords[i]) text += gameui::localizedText(kPlaceWords[i]);
    written = true;
  }
  return text;
}

std::string AbyssManager::getFloorStringWith(int floor) const {
  if (floor == 0) return gameui::localizedText(kDigitWords[0]);
  if (floor >= 10 && floor <= 19) return gameui::localizedText("abyss_ten") + getText(floor % 10);
  return getText(floor);
}

CGPoint AbyssManager::countdownPlace() const {
  const CGSize win = gameui::windowSize();
  CGPoint centre{win.width / 2, win.height / 2};
  // Raised the least that leaves the own player's name under it in sight
  // (at the floor's start the name stood under the plate's lower edge).
  VxNode* plate = getChildByTag(kCountdownBackTag);
  RoleManager* roles = RoleManager::existing();
  RolePlayer* own = roles ? roles->player() : nullptr;
  VxNode* name = own && own->parent() ? own->getChildByTag(RolePlayer::kNameTag) : nullptr;
  if (!plate || !name || !name->visible()) return centre;
  const float half = plate->contentSize().height / 2;
  const float halfWidth = plate->contentSize().width / 2;
  const CGSize size = name->contentSize();
  const CGPoint low = name->convertToWorldSpace(CGPointZero);
  const CGPoint high = name->convertToWorldSpace(CGPoint{size.width, size.height});
  const float top = std::max(low.y, high.y);
  const bool across =
      std::min(low.x, high.x) < centre.x + halfWidth && std::max(low.x, high.x) > centre.x - halfWidth;
  const bool under = top > centre.y - half && std::min(low.y, high.y) < centre.y + half;
  const float raised = top + (gameui::onPad() ? 4.0f : 2.0f) + half;
  if (across && under && raised + half <= win.height) centre.y = raised;
  return centre;
}

void AbyssManager::placeCountdown(float) {
  const CGPoint centre = countdownPlace();
  for (const int tag : {kCountdownBackTag, kCountdownLabelTag}) {
    if (VxNode* part = getChildByTag(tag)) part->setPosition(centre);
  }
}

void AbyssManager::showCountdown(float dt) {
  const CGSize win = gameui::windowSize();
  const CGPoint centre{win.width / 2, win.height / 2};
  // The label is there exactly while the tick runs.
  const bool ticking = getChildByTag(kCountdownLabelTag) != nullptr;
  if (!getChildByTag(kCountdownBackTag)) {
    if (Ref<VxSprite> back = VxSprite::spriteWithFile(kCountdownImage)) {
      back->setPosition(centre);
      addChild(back, kCountdownBackZ, kCountdownBackTag);
    }
  }
  if (!ticking) {
    if (Ref<VxLabelFX> label = VxLabelFX::labelWithString("", CGSize{0, 0}, 1, "STHeitiTC-Medium",
                                                          kCountdownFontSize, kShadowOffset, 2.0f)) {
      label->setPosition(centre);
      label->setColor(_vxColor3B{255, 0, 0});
      addChild(label, kCountdownLabelZ, kCountdownLabelTag);
    }
  }
  // Placed off the player's name, every frame while shown: his figure
  // comes onto the floor after the plate.
  placeCountdown(0);
  if (!ticking) schedule(VX_SEL(AbyssManager::placeCountdown), 0);
  // Only the tick takes a second off.
  if (dt > 0) --autoTimes_;
  if (autoTimes_ < 0) {
    removeCountdown();
    scheduleRestart();
    return;
  }
  const std::int64_t seconds = autoTimes_;
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60 - 60 * hours;
  std::string hourPart;
  std::string minutePart;
  if (seconds >= 3600) {
    hourPart = gameui::localizedFormat("abyss_hour", {static_cast<long long>(hours)});
    minutePart = gameui::localizedFormat("abyss_minute", {static_cast<long long>(minutes)});
  } else if (minutes >= 1) {
    minutePart = gameui::localizedFormat("abyss_minute", {static_cast<long long>(minutes)});
  }
  const long long rest = seconds % 60;
  const std::string secondText = rest > 9 ? std::to_string(rest) : "0" + std::to_string(rest);
  const std::string secondPart = gameui::localizedFormat("abyss_second", {secondText});
  if (VxLabelTTF* label = abyssLabel(this, kCountdownLabelTag)) {
    label->setString(gameui::localizedFormat("abyss_hang_up", {hourPart, minutePart, secondPart}));
  }
  if (!ticking) schedule(VX_SEL(AbyssManager::showCountdown), 1.0f);
}

void AbyssManager::removeCountdown() {
  unschedule(VX_SEL(AbyssManager::showCountdown));
  unschedule(VX_SEL(AbyssManager::placeCountdown));
  removeChildByTag(kCountdownBackTag, false);
  removeChildByTag(kCountdownLabelTag, false);
}
