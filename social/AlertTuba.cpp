#include "social/AlertTuba.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxScaleBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxScissorStack.h"
#include "platform/foundation/Strings.h"
#include "ui/GameHooks.h"
#include "ui/RichTextLayout.h"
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

constexpr _vxColor4B kBarColour{50, 50, 50, 200};
constexpr const char* kDefaultColour = "ffff00";
constexpr const char* kDefaultFont = "Verdana-Bold";

// The leading digits of a field, held below a million (0 without digits).
long tubaLeadingNumber(std::string_view field) {
  long value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    value = std::min<long>(value * 10 + (c - '0'), 1000000);
  }
  return value;
}

// The size field, halved on a phone, within the rich text's sizes.
int tubaFontSize(std::string_view field, bool pad) {
  const long value = pad ? tubaLeadingNumber(field) : tubaLeadingNumber(field) / 2;
  return static_cast<int>(std::clamp<long>(value, gameui::kMinMarkupFontSize, gameui::kMaxMarkupFontSize));
}

// The font field's face; Verdana-Bold for an empty field or an unknown face.
std::string tubaFontName(std::string_view field) {
  std::string named =
      field.empty() ? std::string() : gameui::fontNameForIndex(static_cast<int>(tubaLeadingNumber(field)));
  return named.empty() ? std::string(kDefaultFont) : named;
}

}  // namespace

// ---- TubaContent

void TubaContent::setTarget(AlertTuba* target) { target_ = platform::WeakRef<VxNode>(target); }

Ref<AlertTuba> TubaContent::target() const {
  Ref<VxNode> node = target_.lock();
  return Ref<AlertTuba>(static_cast<AlertTuba*>(node.get()));
}

Ref<VxSprite> TubaContent::rowForText(const std::string& text) {
  const bool pad = gameui::onPad();
  const float gap = tubaPick(2, 1);
  Ref<VxSprite> row = VxSprite::node();
  if (!row) return nullptr;
  float x = gap;
  for (const std::string& segment : platform::split(text, '|')) {
    const std::vector<std::string> fields = platform::split(segment, '#');
    const std::string colour = fields.size() > 1 ? fields[1] : std::string(kDefaultColour);
    const int size = fields.size() > 2 && !fields[2].empty() ? tubaFontSize(fields[2], pad)
                                                             : static_cast<int>(tubaPick(16, 15));
    const std::string font = fields.size() > 3 ? tubaFontName(fields[3]) : std::string(kDefaultFont);
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(fields.empty() ? std::string() : fields[0], font,
                                                        static_cast<float>(size));
    if (!label) continue;
    label->setColor(gameui::colorFromHexString(colour));
    label->setVerticalAlignment(1);
    label->setHorizontalAlignment(0);
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(CGPoint{x, 9});
    row->addChild(label);
    x += label->contentSize().width + gap;
  }
  row->setContentSize(CGSize{x + gap, 18});
  row->setAnchorPoint(CGPoint{0, 0});
  return row;
}

void TubaContent::creatShowListAndMove(const std::vector<std::string>& texts) {
  Ref<AlertTuba> target = this->target();
  const bool pad = gameui::onPad();
  Ref<VxNode> container = VxNode::node();
  if (!container) return;
  float x = 0;
  for (const std::string& text : texts) {
    Ref<VxSprite> row = rowForText(text);
    if (!row) continue;
    row->setPosition(CGPoint{x, tubaPick(3, -1)});
    container->addChild(row);
    x += row->contentSize().width + tubaPick(kPadTextGap, kPhoneTextGap);
  }
  const float width = x;
  const CGSize screen = target ? target->screenSize() : gameui::windowSize();
  container->setAnchorPoint(CGPoint{0, 0});
  container->setContentSize(CGSize{width, tubaPick(30, 15)});
  // Right of the strip by the same distance on every screen width, so that a
  // wider phone does not start the texts inside it.
  container->setPosition(pad ? CGPoint{screen.width / 2 + 273, screen.height * 0.78f}
                             : CGPoint{screen.width / 2 + 152, screen.height * 0.77f});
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
  bg_ = VxLayerColor::layerWithColor(kBarColour, 1, tubaPick(33, 20));
  if (!tc_ || !bg_) {
    closed();
    return;
  }
  tc_->setVisible(false);
  tc_->setTarget(this);

  const CGPoint at{screenSize_.width / 2, screenSize_.height * 0.8f};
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
