#include "social/AlertTuba.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxScaleBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/render/VxScissorStack.h"
#include "ui/GameHooks.h"
#include "ui/RichTextGlyphCache.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/uiDevice.h"

namespace {

// The banner while it lives (the scene owns it), and the one made while
// there was no scene to attach it to, held until there is.
platform::WeakRef<AlertTuba>& theBanner() {
  static platform::WeakRef<AlertTuba> banner;
  return banner;
}
Ref<AlertTuba>& unattachedBanner() {
  static Ref<AlertTuba> banner;
  return banner;
}

float tubaPick(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// The opening and closing take this long per step.
float tubaStep() { return tubaPick(0.5f, 0.25f); }

constexpr _vxColor4B kTubaBarColour{50, 50, 50, 200};
constexpr const char* kTubaDefaultColour = "ffff00";
constexpr const char* kTubaDefaultFont = "Verdana-Bold";

}  // namespace

// ---- TubaContent

void TubaContent::setTarget(AlertTuba* target) { target_ = platform::WeakRef<VxNode>(target); }

Ref<AlertTuba> TubaContent::target() const {
  Ref<VxNode> node = target_.lock();
  return Ref<AlertTuba>(static_cast<AlertTuba*>(node.get()));
}

Ref<VxSprite> TubaContent::rowForText(const std::string& text) {
  // The row is the chat's rich text on one line: the same fields, and faces
  // ("{!NN}") as the chat strip shows them.
  const bool pad = gameui::onPad();
  gameui::RichTextStyle style;
  style.fontName = kTubaDefaultFont;
  style.colorStr = kTubaDefaultColour;
  style.fontSize = static_cast<int>(tubaPick(16, 15));
  style.rowHeight = static_cast<int>(tubaPick(kPadRowHeight, kPadRowHeight / 2));
  style.viewWidth = kMaxRowWidth;
  style.pad = pad;
  gameui::RichTextGlyphCache& glyphs = gameui::RichTextGlyphCache::shared();
  const gameui::RichTextLayout measured = gameui::layoutRichText(
      text, style, [&glyphs](const std::string& glyph, const std::string& font, float size) -> CGSize {
        return glyphs.glyph(glyph, font, size).size;
      });
  // Wide enough for the whole text on one line (the sprite's width is given
  // in pad points and halved on a phone).
  const float width = std::min(std::ceil(measured.width) + 4, kMaxRowWidth);
  Ref<gameui::StringSprite> row =
      gameui::StringSprite::create(text, std::string(kTubaDefaultFont), std::string(kTubaDefaultColour),
                                   CGSize{pad ? width : width * 2, 0}, pad ? 16 : 30, kPadRowHeight, false);
  if (!row) return nullptr;
  row->setAnchorPoint(CGPoint{0, 0.5f});
  return row;
}

void TubaContent::creatShowListAndMove(const std::vector<std::string>& texts) {
  Ref<AlertTuba> target = this->target();
  const bool pad = gameui::onPad();
  Ref<VxNode> container = VxNode::node();
  if (!container) return;
  const CGSize screen = target ? target->screenSize() : gameui::windowSize();
  const float containerY = screen.height * tubaPick(0.78f, 0.77f);
  const float barY = AlertTuba::barCentreY(screen);
  float x = 0;
  for (const std::string& text : texts) {
    Ref<VxSprite> row = rowForText(text);
    if (!row) continue;
    // Each row's middle on the bar's middle line.
    row->setPosition(CGPoint{x, barY - containerY});
    container->addChild(row);
    x += row->contentSize().width + tubaPick(kPadTextGap, kPhoneTextGap);
  }
  const float width = x;
  container->setAnchorPoint(CGPoint{0, 0});
  container->setContentSize(CGSize{width, tubaPick(30, 15)});
  // Right of the strip by the same distance on every screen width, so that a
  // wider phone does not start the texts inside it.
  container->setPosition(CGPoint{screen.width / 2 + (pad ? 273 : 152), containerY});
  const float run = width + tubaPick(kPadRun, kPhoneRun);
  const float seconds = std::floor(run / kSpeed);
  VxNode* moving = container.get();
  container->runAction(
      VxSequence::actions(VxMoveBy::actionWithDuration(seconds, CGPoint{-run, 0}),
                          VxCallBlock::actionWithBlock([this, moving] { containerDone(moving); })));
  addChild(container);
}

void TubaContent::containerDone(VxNode* container) {
  // A container that has gone by leaves the strip.
  Ref<TubaContent> keep(this);
  if (container) container->removeFromParentAndCleanup(true);
  Ref<AlertTuba> target = this->target();
  std::vector<std::string> next = target ? target->takeFollowTexts() : std::vector<std::string>{};
  if (!next.empty()) {
    creatShowListAndMove(next);
    return;
  }
  if (target) target->closeTuBa();
  removeFromParentAndCleanup(true);
}

void TubaContent::visit() {
  if (!visible()) return;
  // The strip: the run's width in the middle of the screen, its whole
  // height.
  const CGSize screen = gameui::windowSize();
  const float strip = tubaPick(kPadRun, kPhoneRun);
  VxScissorStack::push(CGRect{{std::trunc(screen.width / 2 - strip / 2), 0}, {strip, screen.height}});
  VxLayer::visit();
  VxScissorStack::pop();
}

// ---- AlertTuba

float AlertTuba::barCentreY(CGSize screen) {
  // On a phone the HUD's player panel (with the silver count) reaches lower
  // down the screen: the bar lies under it.
  return screen.height * (gameui::onPad() ? kPadBarLine : kPhoneBarLine);
}

AlertTuba* AlertTuba::existing() { return theBanner().lock().get(); }

void AlertTuba::stopAll() {
  Ref<AlertTuba> banner = theBanner().lock();
  theBanner() = platform::WeakRef<AlertTuba>();
  unattachedBanner() = nullptr;
  if (banner) banner->removeFromParentAndCleanup(true);
}

AlertTuba* AlertTuba::share() {
  Ref<AlertTuba> banner = theBanner().lock();
  if (!banner) {
    banner = node();
    if (!banner) return nullptr;
    theBanner() = banner;
  }
  if (!banner->parent()) {
    if (VxNode* scene = gameui::gameHooks().gameScene()) {
      scene->addChild(banner, kZ);
      unattachedBanner() = nullptr;
    } else {
      unattachedBanner() = banner;
    }
  }
  return banner.get();
}

void AlertTuba::onEnter() {
  VxLayer::onEnter();
  schedule(VX_SEL(AlertTuba::showTuBa), kCheckInterval);
}

void AlertTuba::addPost(const std::string& text) {
  (isOpen_ ? follow_ : pending_).push_back(gameui::markupEscape(text));
  dropOverflow();
}

void AlertTuba::dropOverflow() {
  while (pending_.size() + follow_.size() > kMaxWaiting) {
    (pending_.empty() ? follow_ : pending_).pop_front();
  }
}

std::vector<std::string> AlertTuba::takeFollowTexts() {
  std::vector<std::string> texts(std::make_move_iterator(follow_.begin()),
                                 std::make_move_iterator(follow_.end()));
  follow_.clear();
  return texts;
}

void AlertTuba::showTuBa(float /*dt*/) {
  if (pending_.empty() || isOpen_ || gameui::gameHooks().isQuestTalking()) return;
  const bool pad = gameui::onPad();
  screenSize_ = gameui::windowSize();
  isOpen_ = true;

  tc_ = TubaContent::node();
  left_ = VxSprite::spriteWithFile(kCapPicture);
  rigth_ = VxSprite::spriteWithFile(kCapPicture);
  bg_ = VxLayerColor::layerWithColor(kTubaBarColour, 1, tubaPick(33, 20));
  if (!tc_ || !bg_) {
    closed();
    return;
  }
  tc_->setVisible(false);
  tc_->setTarget(this);

  const CGPoint at{screenSize_.width / 2, barCentreY(screenSize_)};
  const float d = tubaStep();
  const float spread = tubaPick(280, 140);
  for (VxSprite* cap : {left_.get(), rigth_.get()}) {
    if (!cap) continue;
    if (!pad) cap->setScale(1.25f);
    cap->setPosition(at);
    cap->setOpacity(0);
    const float dx = cap == left_.get() ? -spread : spread;
    cap->runAction(VxSequence::actions(VxFadeIn::actionWithDuration(d),
                                       VxMoveBy::actionWithDuration(d, CGPoint{dx, 0})));
  }
  if (rigth_) rigth_->setScaleX(-rigth_->scaleX());

  bg_->setIgnoreAnchorPointForPosition(false);
  bg_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  bg_->setPosition(at);
  bg_->runAction(VxSequence::actions(VxDelayTime::actionWithDuration(d),
                                     VxScaleBy::actionWithDuration(d, tubaPick(552, 276), 1),
                                     VxCallBlock::actionWithBlock([this] { startTexts(); })));

  addChild(bg_);
  if (left_) addChild(left_);
  if (rigth_) addChild(rigth_);
  addChild(tc_);
}

void AlertTuba::startTexts() {
  if (!tc_) return;
  std::vector<std::string> texts(std::make_move_iterator(pending_.begin()),
                                 std::make_move_iterator(pending_.end()));
  pending_.clear();
  tc_->setVisible(true);
  tc_->creatShowListAndMove(texts);
}

void AlertTuba::closeTuBa() {
  if (!isOpen_) return;
  tc_ = nullptr;
  const float d = tubaStep();
  const float spread = tubaPick(280, 140);
  if (left_) {
    left_->runAction(VxSequence::actions(VxMoveBy::actionWithDuration(d, CGPoint{spread, 0}),
                                         VxFadeOut::actionWithDuration(d)));
  }
  if (bg_) bg_->runAction(VxScaleTo::actionWithDuration(d, 1, 1));
  // The banner closes when both steps have run, with or without caps.
  runAction(VxSequence::actions(VxDelayTime::actionWithDuration(2 * d),
                                VxCallBlock::actionWithBlock([this] { closed(); })));
  if (rigth_) {
    rigth_->runAction(VxSequence::actions(VxMoveBy::actionWithDuration(d, CGPoint{-spread, 0}),
                                          VxFadeOut::actionWithDuration(d)));
  }
}

void AlertTuba::closed() {
  Ref<AlertTuba> keep(this);
  for (Ref<VxNode> part : {Ref<VxNode>(left_), Ref<VxNode>(rigth_), Ref<VxNode>(bg_), Ref<VxNode>(tc_)}) {
    if (part) part->removeFromParentAndCleanup(true);
  }
  left_ = nullptr;
  rigth_ = nullptr;
  bg_ = nullptr;
  tc_ = nullptr;
  isOpen_ = false;
  // Texts that came while the banner closed open the next one.
  while (!follow_.empty()) {
    pending_.push_back(std::move(follow_.front()));
    follow_.pop_front();
  }
}
