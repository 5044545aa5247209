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
#include "engine/actions/VxSpawn.h"
#include "engine/render/VxScissorStack.h"
#include "ui/GameHooks.h"
#include "ui/RichTextGlyphCache.h"
#include "ui/RichTextLayout.h"
#include "ui/ScreenCover.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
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
  if (target) target->setScrollingTexts(texts);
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
  platform::NotificationCenter::shared().addObserver(this, std::string(gameui::Window::kWindowOpened),
                                                     VX_SEL(AlertTuba::windowOpened));
}

void AlertTuba::onExit() {
  platform::NotificationCenter::shared().removeObserver(this);
  if (isOpen_) gameui::ShowItem::keepClearOf(std::nullopt);
  VxLayer::onExit();
}

void AlertTuba::windowOpened(const platform::Notification& /*notification*/) {
  if (isOpen_) takeDown();
}

bool AlertTuba::mustWait() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  return hooks.isQuestTalking() || hooks.isFighting() || gameui::Window::isWindowOpen() ||
         gameui::screenCovers() > 0 || !gameui::hudShadeBoxes().empty();
}

void AlertTuba::takeDown() {
  if (!isOpen_) return;
  Ref<AlertTuba> keep(this);
  // What was scrolling and what was to follow, before what waited already.
  std::vector<std::string> back = std::move(scrolling_);
  scrolling_.clear();
  for (std::string& text : follow_) back.push_back(std::move(text));
  follow_.clear();
  pending_.insert(pending_.begin(), std::make_move_iterator(back.begin()),
                  std::make_move_iterator(back.end()));
  dropOverflow();
  stopAllActions();
  closed();
}

CGRect AlertTuba::barBox() const {
  if (!isOpen_ || !bg_) return CGRect{};
  const bool pad = gameui::onPad();
  const CGPoint at{screenSize_.width / 2, barCentreY(screenSize_)};
  const float halfBar = tubaPick(552, 276) / 2;
  const float barHeight = bg_->contentSize().height;
  float x0 = at.x - halfBar;
  float x1 = at.x + halfBar;
  float y0 = at.y - barHeight / 2;
  float y1 = at.y + barHeight / 2;
  if (left_) {
    // The caps stand at the bar's ends, as large as their picture (a
    // quarter larger on a phone).
    const float scale = pad ? 1.0f : 1.25f;
    const CGSize cap = left_->contentSize();
    const float spread = tubaPick(280, 140);
    x0 = std::min(x0, at.x - spread - cap.width * scale / 2);
    x1 = std::max(x1, at.x + spread + cap.width * scale / 2);
    y0 = std::min(y0, at.y - cap.height * scale / 2);
    y1 = std::max(y1, at.y + cap.height * scale / 2);
  }
  return CGRect{{x0, y0}, {x1 - x0, y1 - y0}};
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
  if (isOpen_) {
    // A battle or a frame that came since it opened (a window tells of
    // itself) takes it down.
    if (tc_ && mustWait()) takeDown();
    return;
  }
  if (pending_.empty() || mustWait()) return;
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

  // The caps fade in as they slide apart with the bar's ends while it grows
  // from the middle, so that neither shows without the bar between them.
  const CGPoint at{screenSize_.width / 2, barCentreY(screenSize_)};
  const float d = tubaStep();
  const float spread = tubaPick(280, 140);
  for (VxSprite* cap : {left_.get(), rigth_.get()}) {
    if (!cap) continue;
    if (!pad) cap->setScale(1.25f);
    cap->setPosition(at);
    cap->setOpacity(0);
    const float dx = cap == left_.get() ? -spread : spread;
    cap->runAction(
        VxSpawn::actions(VxFadeIn::actionWithDuration(d), VxMoveBy::actionWithDuration(d, CGPoint{dx, 0})));
  }
  if (rigth_) rigth_->setScaleX(-rigth_->scaleX());

  bg_->setIgnoreAnchorPointForPosition(false);
  bg_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  bg_->setPosition(at);
  bg_->runAction(VxSequence::actions(VxScaleBy::actionWithDuration(d, tubaPick(552, 276), 1),
                                     VxCallBlock::actionWithBlock([this] { startTexts(); })));

  addChild(bg_);
  if (left_) addChild(left_);
  if (rigth_) addChild(rigth_);
  addChild(tc_);
  gameui::ShowItem::keepClearOf(barBox());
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
  scrolling_.clear();
  // The caps slide back with the bar's ends as it shrinks, fading out.
  const float d = tubaStep();
  const float spread = tubaPick(280, 140);
  for (VxSprite* cap : {left_.get(), rigth_.get()}) {
    if (!cap) continue;
    const float dx = cap == left_.get() ? spread : -spread;
    cap->runAction(
        VxSpawn::actions(VxMoveBy::actionWithDuration(d, CGPoint{dx, 0}), VxFadeOut::actionWithDuration(d)));
  }
  if (bg_) bg_->runAction(VxScaleTo::actionWithDuration(d, 1, 1));
  // The banner closes when the step has run, with or without caps.
  runAction(VxSequence::actions(VxDelayTime::actionWithDuration(d),
                                VxCallBlock::actionWithBlock([this] { closed(); })));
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
  scrolling_.clear();
  gameui::ShowItem::keepClearOf(std::nullopt);
  // Texts that came while the banner closed open the next one.
  while (!follow_.empty()) {
    pending_.push_back(std::move(follow_.front()));
    follow_.pop_front();
  }
}
