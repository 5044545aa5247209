#include "world/RolePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "platform/foundation/DispatchQueue.h"
#include "ui/CarViewerContent.h"
#include "ui/InfoAlert.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "world/AnimationRole.h"
#include "world/AnimationViewer.h"
#include "world/GameLayer.h"
#include "world/NpcEffects.h"
#include "world/RoleManager.h"
#include "world/WorldHooks.h"

namespace {

// The own player's facing and mirroring, kept for his next appearance.
std::int32_t gLastDir = 0;
float gLastScaleX = 0;

bool playerOnPad() { return MapManager::isPad(); }

// The walks' searches run on a few serial "mapfinder" queues, taken in turn,
// so that the searches of many players run on several cores without a
// thread made and joined for each walk. They live as long as the process.
platform::DispatchQueue& finderQueue() {
  static const std::vector<Ref<platform::DispatchQueue>>* queues = [] {
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t count = std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 2, 8);
    auto* made = new std::vector<Ref<platform::DispatchQueue>>();
    for (std::size_t i = 0; i < count; ++i) made->push_back(make<platform::DispatchQueue>("mapfinder"));
    return made;
  }();
  static std::size_t next = 0;
  return *(*queues)[next++ % queues->size()];
}

// A pad value, or its phone counterpart.
float padOr(float pad, float phone) { return playerOnPad() ? pad : phone; }

constexpr _vxColor3B kNameColor{38, 198, 255};
constexpr float kNameOutline = 1.2f;
// The width of the guild tag's dark rim around its letters, in the tag's own
// points (a phone's tag is drawn at twice its size and shown at half): it
// reads on sand, grass and stone alike, where no colour of its own would.
constexpr float kTagRimPad = 1.0f;
constexpr float kTagRimPhone = 2.0f;
// The clear space between the name's letters and the tag's, in the name's
// own points: a point of it stays clear of both fringes wherever between
// the screen's pixels the player stands.
constexpr float kTagGapPad = 2.0f;
constexpr float kTagGapPhone = 3.0f;

// The clear rows over and under what a picture shows, and the clear columns
// left and right of it, in its points.
struct ClearBands {
  float top = 0;
  float bottom = 0;
  float left = 0;
  float right = 0;
};
ClearBands clearBandsOf(const std::optional<VxRenderTexture::Image>& image) {
  ClearBands bands;
  if (!image || image->width < 1 || image->height < 1) return bands;
  const auto inked = [&](int x, int y) {
    return image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4 + 3] != 0;
  };
  const auto inkedRow = [&](int row) {
    for (int x = 0; x < image->width; ++x) {
      if (inked(x, row)) return true;
    }
    return false;
  };
  const auto inkedColumn = [&](int column) {
    for (int y = 0; y < image->height; ++y) {
      if (inked(column, y)) return true;
    }
    return false;
  };
  int top = 0;
  while (top < image->height && !inkedRow(top)) ++top;
  if (top == image->height) return bands;
  int bottom = image->height - 1;
  while (bottom > top && !inkedRow(bottom)) --bottom;
  int left = 0;
  while (left < image->width && !inkedColumn(left)) ++left;
  int right = image->width - 1;
  while (right > left && !inkedColumn(right)) --right;
  const float scale = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  bands.top = static_cast<float>(top) / scale;
  bands.bottom = static_cast<float>(image->height - 1 - bottom) / scale;
  bands.left = static_cast<float>(left) / scale;
  bands.right = static_cast<float>(image->width - 1 - right) / scale;
  return bands;
}

// The name drawn with a black outline into a texture of the label's size;
// `bands` takes the clear rows over and under its letters.
Ref<VxSprite> outlinedName(const std::string& name, ClearBands& bands) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(name, RolePlayer::kNameFont, padOr(16, 20));
  if (!label) return VxSprite::node();
  const CGSize size = label->contentSize();
  const int w = static_cast<int>(std::ceil(size.width));
  const int h = static_cast<int>(std::ceil(size.height));
  if (w < 1 || h < 1) return VxSprite::node();
  Ref<VxRenderTexture> target = VxRenderTexture::renderTextureWithWidth(w, h);
  if (!target || !target->sprite()) return VxSprite::node();
  const CGPoint centre{size.width / 2, size.height / 2};
  static constexpr CGPoint kOffsets[8] = {{kNameOutline, 0},        {0, -kNameOutline},        {-kNameOutline, 0},
                                          {0, kNameOutline},        {kNameOutline, kNameOutline},  {-kNameOutline, kNameOutline},
                                          {-kNameOutline, -kNameOutline}, {kNameOutline, -kNameOutline}};
  target->begin();
  label->setColor(_vxColor3B{0, 0, 0});
  for (const CGPoint& offset : kOffsets) {
    label->setPosition(CGPoint{centre.x + offset.x, centre.y + offset.y});
    label->visit();
  }
  label->setColor(kNameColor);
  label->setPosition(centre);
  label->visit();
  target->end();
  bands = clearBandsOf(target->newCGImage());
  // Drawn once, shown every frame: from a plain copy of the target.
  Ref<VxTexture2D> copy = target->newPlainTexture();
  if (!copy) return VxSprite::node();
  Ref<VxSprite> sprite = VxSprite::spriteWithTexture(copy);
  if (!sprite) return VxSprite::node();
  // Render targets are stored bottom row first.
  sprite->setFlipY(true);
  sprite->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  if (!playerOnPad()) sprite->setScale(0.5f);
  return sprite;
}

// The clear rows over and under what `node` draws, and the clear columns
// beside it, in its own points: the node drawn alone into a target of its
// size and a margin. What its children draw past its box gives negative
// bands.
ClearBands clearBandsOfNode(VxNode& node) {
  constexpr float kMargin = 8;
  const CGSize size = node.contentSize();
  const int w = static_cast<int>(std::ceil(size.width + 2 * kMargin));
  const int h = static_cast<int>(std::ceil(size.height + 2 * kMargin));
  if (size.width <= 0 || size.height <= 0) return {};
  Ref<VxRenderTexture> target = VxRenderTexture::renderTextureWithWidth(w, h);
  if (!target) return {};
  const CGPoint kept = node.position();
  node.setPosition(
      CGPoint{kMargin + size.width * node.anchorPoint().x, kMargin + size.height * node.anchorPoint().y});
  target->beginWithClear(0, 0, 0, 0);
  node.visit();
  target->end();
  node.setPosition(kept);
  ClearBands bands = clearBandsOf(target->newCGImage());
  // The target's top and right edges lie past the margin by its rounding.
  bands.top -= static_cast<float>(h) - size.height - kMargin;
  bands.bottom -= kMargin;
  bands.left -= kMargin;
  bands.right -= static_cast<float>(w) - size.width - kMargin;
  return bands;
}

// Gives the tag's letters a dark rim: each of its glyphs once more under
// them, black with a black stroke `rim` wide around the glyph, where the
// tag's layout put it (so a tag wrapped into lines is rimmed line by line),
// drawn once into a picture of its own. The rim as a whole is centred on the
// letters' ink. It is solid to its edge and keeps close to the letters,
// where shifted copies of the letters would leave a grey fringe reaching
// further.
void addTagRim(gameui::StringSprite& tag, float rim) {
  VxSprite* letters = tag.textSprite();
  if (!letters) return;
  const gameui::RichTextLayout& layout = tag.layout();
  const CGSize own = letters->contentSize();
  const float margin = std::ceil(rim) + 2;
  const int w = static_cast<int>(std::ceil(own.width + 2 * margin));
  const int h = static_cast<int>(std::ceil(own.height + 2 * margin));
  if (own.width <= 0 || own.height <= 0 || layout.glyphs.empty()) return;
  Ref<VxRenderTexture> target = VxRenderTexture::renderTextureWithWidth(w, h);
  if (!target) return;
  // The letters' picture shows the layout's band from its lowest line up.
  const float bottom = std::max(0.0f, layout.bottom);
  target->beginWithClear(0, 0, 0, 0);
  for (const gameui::GlyphPlacement& glyph : layout.glyphs) {
    Ref<VxLabelTTF> under = VxLabelTTF::labelWithString(glyph.glyph, glyph.fontName, glyph.fontSize);
    if (!under) continue;
    // The size of the rich text's own glyphs, which the phone's minimum for
    // labels does not raise.
    under->setKeepsReadableSize(false);
    under->setFontSize(glyph.fontSize);
    const CGSize plain = under->contentSize();
    under->setFontFillColor(_vxColor3B{0, 0, 0}, false);
    // The stroke runs along the glyphs' outlines: half of it lies outside.
    under->enableStrokeWithColor(_vxColor3B{0, 0, 0}, rim * 2, true);
    // The stroke widens the label's picture evenly round the glyph.
    const CGSize wide = under->contentSize();
    under->setAnchorPoint(CGPointZero);
    under->setPosition(CGPoint{margin + glyph.position.x - (wide.width - plain.width) / 2,
                               margin + glyph.position.y - bottom - (wide.height - plain.height) / 2});
    under->visit();
  }
  target->end();
  Ref<VxTexture2D> copy = target->newPlainTexture();
  Ref<VxSprite> rimmed = copy ? VxSprite::spriteWithTexture(copy) : nullptr;
  if (!rimmed) return;
  // Render targets are stored bottom row first.
  rimmed->setFlipY(true);
  rimmed->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  const ClearBands inked = clearBandsOfNode(*letters);
  rimmed->setAnchorPoint(CGPointZero);
  const ClearBands around = clearBandsOfNode(*rimmed);
  const CGSize wide = rimmed->contentSize();
  // The middles of the two inks, in the tag's points and in the rim's.
  const CGPoint origin{letters->position().x - own.width * letters->anchorPoint().x,
                       letters->position().y - own.height * letters->anchorPoint().y};
  const CGPoint middle{origin.x + (inked.left + own.width - inked.right) / 2,
                       origin.y + (inked.bottom + own.height - inked.top) / 2};
  const CGPoint rimMiddle{(around.left + wide.width - around.right) / 2,
                          (around.bottom + wide.height - around.top) / 2};
  rimmed->setPosition(CGPoint{middle.x - rimMiddle.x, middle.y - rimMiddle.y});
  tag.addChild(Ref<VxNode>(rimmed), -1);
}

}  // namespace

Ref<RolePlayer> RolePlayer::node() { return makeNode<RolePlayer>(); }

bool RolePlayer::init() {
  if (!VxSprite::init()) return false;
  setAnchorPoint(CGPoint{0.5f, 0.0f});
  speed_ = speedForCar(0);
  return true;
}

RolePlayer::~RolePlayer() = default;

void RolePlayer::reset() { gLastDir = 0; }

RolePlayer::SearchHooks& RolePlayer::searchHooks() {
  static SearchHooks hooks;
  return hooks;
}

bool RolePlayer::isOwnPlayer() const {
  RoleManager* roles = RoleManager::existing();
  return roles && roles->player() == this;
}

float RolePlayer::speedForCar(std::int32_t carId) {
  const float base = padOr(kPadSpeed, kPhoneSpeed);
  if (carId < 1) return base;
  Ref<GameDB> db = GameDB::shared();
  const float factor = db ? platform::floatValue(platform::get(db->getCarInfo(carId), "speed")) : 0.0f;
  return factor > 0 ? factor * base : base;
}

float RolePlayer::speed() const { return actionMove_ ? actionMove_->speed() : speed_; }

// ---- Showing

void RolePlayer::start() {
  setAnchorPoint(CGPoint{0.5f, 0.0f});
  Ref<GameDB> db = GameDB::shared();
  offset_ = db ? platform::intValue(platform::get(db->getRoleInfo(role_id_), "offset")) : 0;
  if (isShow_) doShowPlayer();
}

void RolePlayer::startDelay(float seconds) {
  unschedule(VX_SEL(RolePlayer::startLater));
  scheduleOnce(VX_SEL(RolePlayer::startLater), seconds);
}

void RolePlayer::startLater(float) { start(); }

void RolePlayer::showPlayer() {
  if (isShow_) return;
  isShow_ = true;
  VxSprite::setVisible(true);
  doShowPlayer();
}

void RolePlayer::hidePlayer() {
  if (!isShow_) return;
  isShow_ = false;
  VxSprite::setVisible(false);
  unschedule(VX_SEL(RolePlayer::updateTimer));
  updating_ = false;
  cancelSearches();
  removeAll();
}

void RolePlayer::placeFigure() {
  if (!viewer_) return;
  const float h = cvc_ ? padOr(static_cast<float>(cvc_->inSkyHigh()), static_cast<float>(cvc_->inSkyHigh() / 2)) : 0;
  const float o = padOr(static_cast<float>(offset_), static_cast<float>(offset_ / 2));
  viewer_->setPosition(CGPoint{0, h - o});
  if (nameLabel_) {
    nameLabel_->setPosition(CGPoint{nameLabel_->position().x, viewer_->position().y + viewer_->contentSize().height});
  }
}

void RolePlayer::doShowPlayer() {
  removeAll();
  viewer_ = AnimationRole::node();
  viewer_->setAnchorPoint(CGPoint{0.5f, 0.0f});
  placeFigure();
  addChild(Ref<VxNode>(viewer_), kFigureZ);
  if (isOwnPlayer()) {
    if (gLastDir != 0) {
      viewer_->setRoleDir(gLastDir);
      roleDir_ = gLastDir;
    }
    if (gLastScaleX != 0) viewer_->setScaleX(gLastScaleX);
  }
  viewer_->setRoleId(role_id_);
  viewer_->setSuitId(suit_id_);
  viewer_->showRole();

  if (!actionMove_) actionMove_ = ActionMove::create();
  actionMove_->stop();
  actionMove_->setViewer(this);
  speed_ = speedForCar(0);
  actionMove_->setSpeed(speed_);

  shadowSpr_ = VxSprite::spriteWithFile(kShadowImage);
  if (shadowSpr_) {
    shadowSpr_->setPosition(position());
    shadowSpr_->setVisible(visible());
    if (VxNode* parent = this->parent()) parent->addChild(Ref<VxNode>(shadowSpr_), 0, kShadowTag);
  }

  showName();
  if (!updating_) {
    schedule(VX_SEL(RolePlayer::updateTimer), kUpdateInterval);
    updating_ = true;
  }
  if (car_id_ > 0) updateCar(car_id_);
  if (state_ == 1) {
    viewer_->showSit();
    showSitEffect();
  }
  showMapPointer();
}

void RolePlayer::removeAll() {
  if (actionMove_) actionMove_->stop();
  closeLoading();
  hideMapPointer();
  if (shadowSpr_) shadowSpr_->removeFromParentAndCleanup(true);
  shadowSpr_ = nullptr;
  viewer_ = nullptr;
  sitEffect1_ = nullptr;
  sitEffect2_ = nullptr;
  cvc_ = nullptr;
  nameLabel_ = nullptr;
  removeAllChildrenWithCleanup(true);
}

void RolePlayer::setVisible(bool visible) {
  if (!isShow_) return;
  VxSprite::setVisible(visible);
  if (shadowSpr_) shadowSpr_->setVisible(visible);
}

void RolePlayer::setPosition(const CGPoint& position) {
  VxSprite::setPosition(position);
  if (shadowSpr_) shadowSpr_->setPosition(position);
  if (loading_) loading_->setPosition(CGPoint{position.x, position.y + padOr(180, 90)});
  if (mapPointer_) mapPointer_->setPosition(CGPoint{position.x, position.y + getRolePlayerSize().height / 2});
}

void RolePlayer::onEnter() {
  VxSprite::onEnter();
  if (shadowSpr_ && !shadowSpr_->parent() && parent()) parent()->addChild(Ref<VxNode>(shadowSpr_), 0, kShadowTag);
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector() ? VxDirector::sharedDirector()->touchDispatcher() : nullptr;
      touches && !touchRegistered_) {
    touches->addTargetedDelegate(this, 0, true);
    touchRegistered_ = true;
  }
}

void RolePlayer::onExit() {
  followTarget_.reset();
  cancelSearches();
  // Pending delayed calls (a start, a jump's completion) are cancelled.
  unscheduleAllSelectors();
  updating_ = false;
  removeAll();
  if (touchRegistered_) {
    if (VxDirector* director = VxDirector::sharedDirector()) {
      if (VxTouchDispatcher* touches = director->touchDispatcher()) touches->removeDelegate(this);
    }
    touchRegistered_ = false;
  }
  VxSprite::onExit();
}

void RolePlayer::updateTimer(float dt) {
  if (VxNode* parent = this->parent()) {
    const int z = static_cast<int>(std::trunc(5000 - position().y));
    if (z != zOrder()) parent->reorderChild(Ref<VxNode>(this), z);
  }
  if (actionMove_) actionMove_->update(dt);
  updateMapPointer();
}

// ---- Figure

void RolePlayer::setRoleDir(std::int32_t dir) {
  if (dir == 0) return;
  if (viewer_) {
    if (dir != viewer_->roleDir()) {
      viewer_->setRoleDir(dir);
      showCarEffect(car_id_);
    }
  }
  roleDir_ = dir;
  if (isOwnPlayer()) gLastDir = dir;
}

void RolePlayer::setScaleX(float scaleX) {
  if (!viewer_) return;
  const float mirrored = scaleX < 0 ? -1.0f : 1.0f;
  if (mirrored == viewer_->scaleX()) return;
  viewer_->setScaleX(mirrored);
  showCarEffect(car_id_);
  if (isOwnPlayer()) gLastScaleX = viewer_->scaleX();
}

void RolePlayer::updateDir(const CGPoint& point) {
  if (point.x <= 0 || point.y <= 0) return;
  const std::int32_t d = ActionMove::directionFrom(position(), point);
  if (point.x >= position().x) {
    setScaleX(1);
  } else if (d == 2 || d == 3 || d == 4) {
    setScaleX(-1);
  }
  setRoleDir(d);
}

void RolePlayer::updateSuit() {
  if (!isOwnPlayer()) return;
  const GameConfigure& store = GameConfigure::shared();
  const std::int32_t eq2 = platform::intValue(platform::get(store.getPlayerRoleFromListById(role_id_), "eq2"));
  std::int32_t suit = 0;
  if (eq2 >= 1) suit = platform::intValue(platform::get(store.getPlayerEquipInfoById(eq2), "eid"));
  updateSuit(suit);
}

void RolePlayer::updateSuit(std::int32_t suitId) {
  suit_id_ = suitId;
  if (viewer_) viewer_->showSuit(suitId);
}

void RolePlayer::updateCar(std::int32_t carId) {
  if (carId < 1) {
    speed_ = speedForCar(0);
    car_id_ = -1;
    if (viewer_) viewer_->setOnCar(false);
    removeCarEffect();
  } else {
    car_id_ = carId;
    speed_ = speedForCar(carId);
    if (cvc_) removeCarEffect();
    showCarEffect(carId);
    if (viewer_) viewer_->setOnCar(true);
  }
  if (actionMove_) actionMove_->setSpeed(speed_);
}

void RolePlayer::showCarEffect(std::int32_t carId) {
  if (car_id_ < 1 || !isShow_ || !viewer_) return;
  const std::int32_t dir = viewer_->roleDir();
  const std::int32_t mirrored = viewer_->scaleX() < 0 ? -1 : 1;
  if (!cvc_) {
    cvc_ = gameui::CarViewerContent::node();
    addChild(Ref<VxNode>(cvc_), 0);
    cvc_->loadTargetCar(carId, dir, mirrored);
  } else {
    cvc_->updateDir(dir, mirrored);
  }
  cvc_->setScaleX(static_cast<float>(mirrored));
  const float h = padOr(static_cast<float>(cvc_->inSkyHigh()), static_cast<float>(cvc_->inSkyHigh() / 2));
  if (sitEffect1_) {
    reorderChild(Ref<VxNode>(cvc_), sitEffect1_->zOrder() - 1);
    sitEffect1_->setPosition(CGPoint{0, h + padOr(30, 15)});
  }
  if (sitEffect2_) sitEffect2_->setPosition(CGPoint{0, h + padOr(70, 35)});
  placeFigure();
  if (shadowSpr_) shadowSpr_->setScale(static_cast<float>(cvc_->shadowSize()));
}

void RolePlayer::removeCarEffect() {
  if (!cvc_) return;
  cvc_->removeFromParentAndCleanup(true);
  cvc_ = nullptr;
  placeFigure();
  if (shadowSpr_) shadowSpr_->setScale(1);
  if (sitEffect1_) sitEffect1_->setPosition(CGPoint{0, padOr(30, 15)});
  if (sitEffect2_) sitEffect2_->setPosition(CGPoint{0, padOr(70, 35)});
}

void RolePlayer::setState(std::int32_t state) {
  // Setting the state it has changes nothing (the sitting effects stay up).
  if (state == state_) return;
  removeSitEffect();
  state_ = state;
  if (isOwnPlayer()) GameConfigure::shared().updatePlayerState(state);
  if (!isShow_) return;
  if (state == 1) {
    if (viewer_) viewer_->showSit();
    showSitEffect();
  } else {
    removeSitEffect();
  }
}

void RolePlayer::showSitEffect() {
  if (!isShow_) return;
  const float m = cvc_ ? static_cast<float>(cvc_->inSkyHigh()) : 0.0f;
  if (!sitEffect1_) {
    sitEffect1_ = AnimationViewer::node();
    sitEffect1_->setPosition(CGPoint{0, playerOnPad() ? m + 30 : m / 2 + 15});
    addChild(Ref<VxNode>(sitEffect1_), kFigureZ - 1, kSitEffect1Tag);
    sitEffect1_->showAnimationByPathForever("images/animations/sit/1/%d.png");
  }
  if (!sitEffect2_) {
    sitEffect2_ = AnimationViewer::node();
    sitEffect2_->setPosition(CGPoint{0, playerOnPad() ? m + 70 : m / 2 + 35});
    addChild(Ref<VxNode>(sitEffect2_), 32767, kSitEffect2Tag);
    sitEffect2_->showAnimationByPathForever("images/animations/sit/2/%d.png");
  }
}

void RolePlayer::removeSitEffect() {
  removeChildByTag(kSitEffect1Tag, true);
  removeChildByTag(kSitEffect2Tag, true);
  sitEffect1_ = nullptr;
  sitEffect2_ = nullptr;
}

void RolePlayer::showName() {
  removeChildByTag(kNameTag, true);
  ClearBands name;
  nameLabel_ = outlinedName(name_, name);
  nameLabel_->setAnchorPoint(CGPoint{0.5f, 0.0f});
  const float y = viewer_ ? viewer_->position().y + viewer_->contentSize().height : 0.0f;
  nameLabel_->setPosition(CGPoint{0, y < 0 ? 130.0f : y});
  if (!allyName_.empty()) {
    const bool pad = playerOnPad();
    // A rich text sets a phone's sizes at half those given.
    const int fontSize = pad ? 16 : 40;
    Ref<gameui::StringSprite> ally = gameui::StringSprite::create(
        "<" + gameui::markupEscape(allyName_) + ">", std::string(kNameFont),
        std::string(isOwnPlayer() ? "ff7c24" : "fff8e1"), CGSize{500, 30}, fontSize, pad ? 18 : 48, true);
    if (ally) {
      addTagRim(*ally, pad ? kTagRimPad : kTagRimPhone);
      const CGSize size = nameLabel_->contentSize();
      const CGSize own = ally->contentSize();
      // The tag's letters a couple of points over the name's, whatever clear
      // rows either picture keeps over or under them.
      const ClearBands tag = clearBandsOfNode(*ally);
      const float letters = size.height - name.top + (pad ? kTagGapPad : kTagGapPhone);
      ally->setAnchorPoint(CGPoint{0.5f, 0.5f});
      ally->setPosition(CGPoint{size.width / 2, letters - tag.bottom + own.height / 2});
      nameLabel_->addChild(Ref<VxNode>(ally));
    }
  }
  addChild(Ref<VxNode>(nameLabel_), kNameZ, kNameTag);
}

void RolePlayer::startLoading(const std::string& text) {
  if (!isShow_) return;
  closeLoading();
  VxNode* parent = this->parent();
  Ref<VxSprite> frame = VxSprite::spriteWithFile("images/effects/loading/bg-m.png");
  if (!parent || !frame) return;
  const CGSize size = frame->contentSize();
  frame->setPosition(CGPoint{position().x, position().y + padOr(180, 90)});
  parent->addChild(Ref<VxNode>(frame), std::numeric_limits<int>::max());
  const char* parts[3] = {"images/effects/loading/p-1-m.png", "images/effects/loading/p-2-m.png",
                          "images/effects/loading/p-3-m.png"};
  for (int i = 0; i < 3; ++i) {
    Ref<VxSprite> part = VxSprite::spriteWithFile(parts[i]);
    if (!part) continue;
    part->setAnchorPoint(CGPoint{0, 0.5f});
    part->setPosition(CGPoint{padOr(30, 15), size.height / 2});
    frame->addChild(Ref<VxNode>(part), i == 1 ? 0 : 1, 101 + i);
  }
  if (VxNode* fill = frame->getChildByTag(102)) {
    fill->setScaleX(0);
    fill->runAction(VxScaleTo::actionWithDuration(2.5f, 1.0f, 1.0f));
  }
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kNameFont, 25);
  if (label) {
    label->enableShadowWithOffset(CGSize{0, 0}, 1.0f, 2.0f, true);
    label->setAnchorPoint(CGPoint{0.5f, 0});
    label->setPosition(CGPoint{size.width / 2, padOr(44, 22)});
    frame->addChild(Ref<VxNode>(label), 10, 200);
  }
  loading_ = frame;
  updateLoading(0);
  schedule(VX_SEL(RolePlayer::updateLoading), 1.0f / 30);
}

void RolePlayer::updateLoading(float) {
  if (!loading_) return;
  VxNode* left = loading_->getChildByTag(101);
  VxNode* fill = loading_->getChildByTag(102);
  VxNode* right = loading_->getChildByTag(103);
  if (!left || !fill || !right) return;
  fill->setPosition(CGPoint{left->position().x + left->contentSize().width, fill->position().y});
  right->setPosition(CGPoint{fill->position().x + fill->contentSize().width * fill->scaleX(), right->position().y});
}

void RolePlayer::closeLoading() {
  unschedule(VX_SEL(RolePlayer::updateLoading));
  if (loading_) loading_->removeFromParentAndCleanup(true);
  loading_ = nullptr;
}

void RolePlayer::showMapPointer() {
  MapManager* map = MapManager::existing();
  if (!isOwnPlayer() || !map || map->mapType() != 2) return;
  hideMapPointer();
  VxNode* parent = this->parent();
  Ref<VxSprite> arrow = VxSprite::spriteWithFile("images/map-pointer.png");
  if (!parent || !arrow) return;
  arrow->setAnchorPoint(CGPoint{0, 0.5f});
  arrow->setScale(0.5f);
  arrow->setPosition(CGPoint{position().x, position().y + getRolePlayerSize().height / 2});
  arrow->setVisible(false);
  parent->addChild(Ref<VxNode>(arrow), kMapPointerTag, kMapPointerTag);
  mapPointer_ = arrow;
}

void RolePlayer::setFollowTarget(VxNode* target) {
  if (!isOwnPlayer()) return;
  followTarget_ = target;
  if (!mapPointer_) showMapPointer();
  if (mapPointer_) mapPointer_->setVisible(target != nullptr);
}

void RolePlayer::hideMapPointer() {
  if (mapPointer_) mapPointer_->removeFromParentAndCleanup(true);
  mapPointer_ = nullptr;
}

void RolePlayer::checkFollowTarget(VxNode* node) {
  if (!node || followTarget_.lock().get() != node) return;
  followTarget_.reset();
  hideMapPointer();
}

void RolePlayer::updateMapPointer() {
  Ref<VxNode> target = followTarget_.lock();
  if (!mapPointer_ || !target) return;
  const double dx = static_cast<double>(target->position().x) - position().x;
  const double dy = static_cast<double>(target->position().y) - position().y;
  if (std::hypot(dx, dy) < padOr(180, 90)) {
    mapPointer_->setVisible(false);
    return;
  }
  mapPointer_->setVisible(true);
  // Turned once the target is more than half a tile off along either axis,
  // so that a target straight above or below turns it too.
  MapManager* map = MapManager::existing();
  const CGSize tile = map ? map->tileSize() : CGSizeZero;
  if (std::fabs(std::trunc(dx)) > tile.width / 2 || std::fabs(std::trunc(dy)) > tile.height / 2) {
    mapPointer_->setRotation(static_cast<float>(360.0 - std::atan2(dy, dx) * 180.0 / M_PI));
  }
}

void RolePlayer::showUplevel() {
  if (!isShow_) return;
  closeUplevel();
  Ref<AnimationViewer> back = AnimationViewer::node();
  back->setAnchorPoint(CGPoint{0.5f, 0.5f});
  back->setPosition(CGPoint{0, padOr(30, 15)});
  addChild(Ref<VxNode>(back), -1, kUplevelBackTag);
  back->showAnimationByPathOne("images/animations/uplevel/1/%d.png");
  Ref<AnimationViewer> front = AnimationViewer::node();
  front->setAnchorPoint(CGPoint{0.5f, 0});
  front->setPosition(CGPointZero);
  addChild(Ref<VxNode>(front), 32767, kUplevelFrontTag);
  front->showAnimationByPathOne("images/animations/uplevel/2/%d.png");
}

void RolePlayer::closeUplevel() {
  removeChildByTag(kUplevelBackTag, true);
  removeChildByTag(kUplevelFrontTag, true);
}

void RolePlayer::showEffect(std::int32_t effectId, platform::Object* target, const Call& call) {
  removeChildByTag(kEffectTag, true);
  Ref<NpcEffects> effect = NpcEffects::node();
  effect->setAnchorPoint(CGPoint{0.5f, 0});
  effect->setPosition(CGPoint{0, padOr(-50, -25)});
  addChild(Ref<VxNode>(effect), 0, kEffectTag);
  effect->showEffect(effectId, target, call);
}

void RolePlayer::showTaskStatus(bool begun) {
  if (getChildByTag(kTaskStatusTag)) return;
  Ref<VxSprite> mark =
      VxSprite::spriteWithFile(begun ? "images/ui/alert/task_begin.png" : "images/ui/alert/task_end.png");
  if (!mark) return;
  float b = viewer_ ? viewer_->contentSize().height + viewer_->position().y + padOr(20, 10) : padOr(20, 10);
  if (b < 0) b = padOr(150, 75);
  mark->setAnchorPoint(CGPoint{0.5f, 0});
  mark->setPosition(CGPoint{0, b});
  addChild(Ref<VxNode>(mark), std::numeric_limits<int>::max(), kTaskStatusTag);
  platform::WeakRef<VxSprite> weak(mark.get());
  mark->runAction(VxSequence::actions(
      VxDelayTime::actionWithDuration(0.5f),
      VxSpawn::actions(VxFadeOut::actionWithDuration(0.5f),
                       VxMoveTo::actionWithDuration(0.5f, CGPoint{0, b + padOr(50, 25)})),
      VxCallBlock::actionWithBlock([weak] {
        if (Ref<VxSprite> shown = weak.lock()) shown->removeFromParentAndCleanup(true);
      })));
}

CGSize RolePlayer::getRolePlayerSize() const {
  if (!viewer_) return CGSizeZero;
  const CGSize size = viewer_->contentSize();
  const float o = padOr(static_cast<float>(offset_), static_cast<float>(offset_ / 2));
  return CGSize{size.width, size.height - o};
}

// ---- Walking

void RolePlayer::searchPath(const CGPoint& point, std::function<void(RolePlayer&, MapManager::RunPath)> found) {
  const std::uint64_t generation = ++walkGeneration_;
  MapManager* map = MapManager::existing();
  if (!map) return;
  MapManager::RunSnapshot snapshot = map->runSnapshot();
  const CGPoint from = position();
  soughtGeneration_ = generation;
  finderQueue().async(
      [snapshot, from, point, hook = searchHooks().beforeSearch] {
        if (hook) hook(point);
        return MapManager::startRun(snapshot, from, point);
      },
      [role = platform::WeakRef<RolePlayer>(this), generation, released = snapshot.search.released,
       found = std::move(found)](MapManager::RunPath path) {
        if (const auto& delivered = searchHooks().delivered) delivered();
        Ref<RolePlayer> self = role.lock();
        if (self && self->soughtGeneration_ == generation) self->soughtGeneration_ = 0;
        // A map removed meanwhile cancelled its finder; a role gone, hidden
        // or walking elsewhere since gets nothing.
        if (released && released->load()) return;
        if (!self || self->walkGeneration_ != generation || !self->isShow_ || path.empty()) return;
        found(*self, std::move(path));
      });
}

void RolePlayer::walkPath(const MapManager::RunPath& path) {
  if (!actionMove_) return;
  actionMove_->setCall(VX_SEL(RolePlayer::moveEnd));
  actionMove_->moveTo(ActionMove::itemsOf(path));
  if (viewer_) viewer_->showRuning();
}

void RolePlayer::moveTo(const CGPoint& point) {
  if (!isShow_) {
    cancelSearches();
    forgetArrival();
    setPosition(point);
    return;
  }
  // This walk replaces the one before, and with it that walk's arrival call,
  // at once: the walk before may end while this path is sought, or this
  // one may find none, and either way it does not end where it was asked to.
  forgetArrival();
  searchPath(point, [](RolePlayer& self, MapManager::RunPath path) { self.walkPath(path); });
}

void RolePlayer::forgetArrival() {
  target_.reset();
  moveEndCall_ = Call();
}

void RolePlayer::moveTo(const CGPoint& point, platform::Object* target, Call call) {
  if (!isShow_) {
    cancelSearches();
    forgetArrival();
    setPosition(point);
    // A one-shot timer of its own, so that quick jumps each call back.
    platform::WeakRef<platform::Object> weak(target);
    if (VxScheduler* timers = scheduler()) {
      timers->scheduleBlockForKey("jump" + std::to_string(++jumps_), this, 0, 0, kHiddenWalkDelay, !VxNode::isRunning(),
                                  [weak, call](float) {
                                    if (Ref<platform::Object> held = weak.lock()) call(held.get());
                                  });
    }
    return;
  }
  // The walk before is no longer wanted: its arrival call goes now, not
  // when this path is found (see moveTo above).
  forgetArrival();
  platform::WeakRef<platform::Object> weak(target);
  const std::uint64_t dropped = arrivalsDropped_;
  searchPath(point, [point, weak, call = std::move(call), dropped](RolePlayer& self, MapManager::RunPath path) {
    if (self.arrivalsDropped_ == dropped) {
      self.target_ = weak;
      self.moveEndCall_ = call;
    }
    if (MapManager* map = MapManager::existing()) map->setPlayerLocation(map->getPositionToTile(point));
    self.walkPath(path);
  });
}

void RolePlayer::dropArrival() {
  forgetArrival();
  ++arrivalsDropped_;
}

void RolePlayer::stopMove() {
  if (isMoving() && isOwnPlayer()) {
    if (MapManager* map = MapManager::existing()) map->setPlayerLocation(map->getPositionToTile(position()));
  }
  // A search still under way would start the walk again; the walk's
  // arrival call is not performed, now or later.
  cancelSearches();
  forgetArrival();
  if (actionMove_) actionMove_->stop();
  if (state_ != 1 && viewer_) viewer_->showStand();
}

void RolePlayer::stopMoveAndTask() {
  if (!isMoving()) return;
  gameui::MovingAlert::removeBanner();
  stopMove();
}

void RolePlayer::moveEnd() {
  if (viewer_) {
    if (state_ == 1) {
      viewer_->showSit();
    } else if (state_ == 0) {
      viewer_->showStand();
    }
  }
  Ref<platform::Object> target = target_.lock();
  if (target && moveEndCall_) {
    const Call call = std::move(moveEndCall_);
    moveEndCall_ = Call();
    target_.reset();
    call(target.get());
  }
  const CGPoint face = targetPoint_;
  targetPoint_ = CGPoint{-1, -1};
  updateDir(face);
}

bool RolePlayer::isPrepareMoveEnd() const {
  return isOwnPlayer() && actionMove_ && actionMove_->isPrepareMoveEnd();
}

bool RolePlayer::isCanRun() const { return state_ != 2 && gameui::Window::checkPlayerCanRun(); }

bool RolePlayer::isRunning() const { return viewer_ && viewer_->roleAction() == 2; }

// ---- Touch

bool RolePlayer::isTouchInSite(VxTouch* touch) {
  if (!touch || !GameLayer::isShowing() || !GameLayer::shared()->isTakingTouches()) return false;
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  const CGSize size = getRolePlayerSize();
  const float w = std::max(size.width, padOr(100, 50));
  const float h = std::max(size.height, padOr(80, 40));
  return at.x >= -w / 2 && at.x <= w / 2 && at.y >= 0 && at.y <= h;
}

bool RolePlayer::vxTouchBegan(VxTouch* touch, VxEvent*) {
  return !isOwnPlayer() && gameui::Window::checkPlayerCanRun() && isTouchInSite(touch) && isShow_;
}

void RolePlayer::vxTouchEnded(VxTouch* touch, VxEvent*) {
  if (!vxTouchBegan(touch, nullptr)) return;
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (gameworld::askHook<RolePlayer*>(hooks.roleOptionRole, nullptr) != this) {
    gameworld::callHook(hooks.bindRoleOption, this);
  }
}
