#include "minigames/MiningScrollTouch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxHide.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "hud/GameUI.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Strings.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"

namespace {

constexpr int kMiningBarTopZ = 2147483646;
constexpr int kMiningCapTag = 101;
constexpr int kMiningFillTag = 102;
constexpr int kMiningPointerTag = 103;
constexpr int kMiningPickingTag = 200;
constexpr int kMiningEffectZ = 100;
constexpr std::int32_t kMiningBatchTaps = 10;

constexpr const char* kMiningCapImage = "images/effects/loading2/p-1.png";
constexpr const char* kMiningFillImage = "images/effects/loading2/p-2.png";
constexpr const char* kMiningPointerImage = "images/effects/loading2/p-3.png";
constexpr const char* kMiningGlowImage = "images/effects/loading2/bg2.png";
constexpr const char* kMiningRangeImage = "images/effects/loading2/range.png";
constexpr const char* kMiningLineImage = "images/effects/loading2/line.png";
constexpr const char* kMiningRingImage = "images/effects/loading2/ring.png";
constexpr const char* kMiningStrikeFrames = "images/animations/minig/strike/%d.png";
constexpr const char* kMiningInfoImage = "images/ui/panel/p37.png";

// A number of a settings text; none for text that is not wholly a finite
// number.
std::optional<double> miningNumber(std::string_view text) {
  const std::string trimmed = platform::trim(text);
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(trimmed.c_str(), &end);
  if (errno != 0 || end != trimmed.c_str() + trimmed.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// The numbers of a "a|b|c" setting, none where an entry is not a number.
std::vector<std::optional<double>> miningNumbers(const platform::Dict& settings, std::string_view key) {
  std::vector<std::optional<double>> numbers;
  const platform::Value& entry = platform::get(settings, key);
  if (!entry.is_string() && !entry.is_number()) return numbers;
  for (const std::string& part : platform::split(platform::stringValue(entry), '|'))
    numbers.push_back(miningNumber(part));
  return numbers;
}

float miningPadScale() { return gameui::onPad() ? 2.0f : 1.0f; }

// The counter's and the grade's small sizes: doubled on the pad; on the
// phone at least 13 points, so that their letters stay readable.
float miningSmallFont(float size) { return gameui::onPad() ? size * 2 : std::max(size, 13.0f); }

float miningSpriteWidth(const VxNode* node) { return node ? node->contentSize().width : 0.0f; }

// How far a grade rises over its 1.6 s (doubled on the pad).
constexpr float kMiningGradeRise = 20;

constexpr int kMiningGradeTag = 104;

// The grade a hit shows over the bar: 22 points on the pad, 12 on the phone,
// larger than the bar's own label, its red letters edged by a hard black
// shadow a point off (red alone hardly stands off the sand). The shadowed
// label measures its font in pixels.
Ref<VxLabelFX> miningGrade() {
  const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  return VxLabelFX::labelWithString(
      gameui::localizedFormat("mining_multiple", {gameui::localizedText("mining_much")}), "Verdana-Bold",
      (gameui::onPad() ? 22.0f : 12.0f) * pixels, CGSize{1, -1}, 0);
}

}  // namespace

MiningTapSettings MiningTapSettings::fromSettings(const platform::Dict& settings) {
  MiningTapSettings read;
  const auto weights = miningNumbers(settings, "miningRatio");
  if (weights.size() >= 2) {
    double sum = 0;
    bool usable = true;
    for (const auto& weight : weights) {
      if (!weight || *weight < 0) usable = false;
      if (weight) sum += *weight;
    }
    if (usable && sum > 0 && std::isfinite(sum)) {
      read.ratio[0] = *weights[0] / sum;
      read.ratio[1] = *weights[1] / sum;
      read.ratio[2] = 1.0 - read.ratio[0] - read.ratio[1];
    }
  }
  const auto range = miningNumbers(settings, "miningRange");
  if (range.size() >= 2 && range[0] && range[1]) {
    read.rangeLow = *range[0];
    read.rangeHigh = *range[1];
  }
  const auto lengths = miningNumbers(settings, "miningLength");
  for (std::size_t i = 0; i < read.lengths.size() && i < lengths.size(); ++i)
    if (lengths[i] && *lengths[i] >= 0) read.lengths[i] = *lengths[i];
  const auto cooling = miningNumbers(settings, "miningCooling");
  if (!cooling.empty() && cooling[0] && *cooling[0] >= 0) read.cooling = *cooling[0];
  return read;
}

MiningTapSettings MiningTapSettings::fromGameDB() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? fromSettings(*settings) : MiningTapSettings{};
}

bool MiningTapRules::isDigType(std::int32_t digType) {
  return digType == 10 || digType == 11 || digType == 20 || digType == 21;
}

bool MiningTapRules::begin(std::int32_t digType, const MiningTapSettings& settings) {
  if (!isDigType(digType)) return false;
  settings_ = settings;
  digType_ = digType;
  hit_ = hit3_ = hit5_ = 0;
  tapTotal_ = tapRemain_ = digType % 10 == 0 ? 1 : kMiningBatchTaps;
  const std::size_t index = (digType / 10 - 1) * 2 + digType % 10;
  windowLength_ = settings.lengths[index];
  // Whole-percent steps from low, ending before high; low when the window
  // does not fit.
  const double span = std::floor(settings.rangeHigh - windowLength_ - settings.rangeLow);
  windowStart_ = settings.rangeLow;
  if (span >= 1) {
    const double bounded = std::min(span, 4294967295.0);
    windowStart_ += platform::Random::shared().uniform(static_cast<std::uint32_t>(bounded));
  }
  lastPercent_ = -settings.cooling;
  return true;
}

MiningTapRules::Tap MiningTapRules::tap(double percent) {
  if (tapRemain_ < 1) return Tap::Ignored;
  if (percent - lastPercent_ < settings_.cooling) return Tap::Ignored;
  lastPercent_ = percent;
  if (hits() >= tapTotal_) return Tap::Ignored;
  --tapRemain_;
  if (!isInWindow(percent)) return Tap::Miss;
  const double r = windowLength_ > 0 ? (percent - windowStart_) / windowLength_ : 0.0;
  if (r <= settings_.ratio[0]) {
    ++hit_;
    return Tap::Hit;
  }
  if (r <= settings_.ratio[0] + settings_.ratio[1]) {
    ++hit3_;
    return Tap::Hit3;
  }
  ++hit5_;
  return Tap::Hit5;
}

bool MiningTapRules::isInWindow(double percent) const {
  return windowStart_ <= percent && percent <= windowStart_ + windowLength_;
}

Ref<MiningScrollTouch> MiningScrollTouch::node() { return makeNode<MiningScrollTouch>(); }

bool MiningScrollTouch::init() {
  if (!VxLayerColor::init()) return false;
  setTouchEnabled(true);
  setTouchMode(kVxTouchModeSingleTouch);
  return true;
}

float MiningScrollTouch::fullLength() { return gameui::onPad() ? 403.0f : 201.5f; }

void MiningScrollTouch::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

void MiningScrollTouch::onEnter() { VxLayerColor::onEnter(); }

void MiningScrollTouch::onExit() {
  // Leaving with the host (the mine closing mid-dig): the dig ends here
  // without its end call; the host takes the bar away with itself.
  if (running_) {
    running_ = false;
    onEnd_ = nullptr;
  }
  VxLayerColor::onExit();
}

bool MiningScrollTouch::vxTouchBegan(VxTouch*, VxEvent*) {
  tapOnce();
  return true;
}

bool MiningScrollTouch::start(VxNode* host, std::int32_t digType, const MiningTapSettings& settings,
                              const CGPoint& playerViewPosition, EndCall onEnd) {
  if (!host || running_ || !MiningTapRules::isDigType(digType)) return false;
  rules_.begin(digType, settings);
  onEnd_ = std::move(onEnd);
  feet_ = playerViewPosition;
  running_ = true;
  if (parent() != host) {
    if (parent()) removeFromParentAndCleanup(true);
    host->addChild(this, kMiningBarTopZ - 1, kCatcherTag);
  }
  showCounter(playerViewPosition);
  host->removeChildByTag(kInfoTag, true);
  if (Ref<VxSprite> panel = VxSprite::spriteWithFile(kMiningInfoImage)) {
    const CGSize win = gameui::windowSize();
    panel->setPosition(CGPoint{win.width / 2, win.height / 2 + 10 * miningPadScale()});
    const CGSize size = panel->contentSize();
    if (Ref<gameui::StringSprite> text =
            gameui::StringSprite::create(gameui::localizedText("mining_info"), std::nullopt,
                                         std::string("#EEE4D0"), CGSize{1000, 1}, 20, 24, true)) {
      text->setPosition(CGPoint{size.width / 2, size.height / 2});
      panel->addChild(text);
    }
    host->addChild(panel, kMiningBarTopZ - 1, kInfoTag);
  }
  buildBar(playerViewPosition);
  keepOnScreen();
  return true;
}

namespace {

// The union of the two, where a box of no area counts for nothing.
CGRect miningUnion(const CGRect& a, const CGRect& b) {
  if (a.size.width <= 0 || a.size.height <= 0) return b;
  if (b.size.width <= 0 || b.size.height <= 0) return a;
  return platform::rectUnion(a, b);
}

// The shift along one axis that brings [low, low + length) inside
// [0, limit); a span longer than the screen keeps its low end on it.
float miningShiftInto(float low, float length, float limit) {
  if (low + length > limit) return std::max(limit - length, 0.0f) - low;
  if (low < 0) return -low;
  return 0.0f;
}

}  // namespace

CGRect miningShownBox(VxNode* host, VxNode* part) {
  if (!host || !part) return CGRect{};
  CGRect box{};
  const std::function<void(VxNode*)> walk = [&](VxNode* at) {
    if (!at || !at->visible()) return;
    auto* sprite = dynamic_cast<VxSprite*>(at);
    if (sprite && sprite->texture() && sprite->displayedOpacity() > 0) {
      const CGSize size = at->contentSize();
      const CGPoint a = host->convertToNodeSpace(at->convertToWorldSpace(CGPoint{0, 0}));
      const CGPoint b = host->convertToNodeSpace(at->convertToWorldSpace(CGPoint{size.width, size.height}));
      box = miningUnion(box, CGRect{CGPoint{std::min(a.x, b.x), std::min(a.y, b.y)},
                                    CGSize{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}});
    }
    VxArray* children = at->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i)
      walk(dynamic_cast<VxNode*>(children->objectAtIndex(i)));
  };
  walk(part);
  return box;
}

CGRect miningHudPartBox(VxNode* host, int tag) {
  GameUI* hud = GameUI::existing();
  VxNode* part = hud && hud->isRunning() && hud->visible() ? hud->getChildByTag(tag) : nullptr;
  return miningShownBox(host, part);
}

CGRect MiningScrollTouch::barBox(bool gradeRoom) {
  VxNode* host = parent();
  if (!host || !bar_) return CGRect{};
  CGRect box = bar_->boundingBox();
  if (VxNode* picking = bar_->getChildByTag(kMiningPickingTag)) {
    CGRect label = picking->boundingBox();
    label.origin.x += box.origin.x;
    label.origin.y += box.origin.y;
    box = miningUnion(box, label);
    // The room the grades rise through above the label.
    if (Ref<VxLabelFX> grade = gradeRoom ? miningGrade() : nullptr) {
      const float room = grade->contentSize().height + kMiningGradeRise * miningPadScale();
      box = miningUnion(box, CGRect{CGPoint{box.origin.x, label.origin.y + label.size.height},
                                    CGSize{box.size.width, room}});
    }
  }
  // The counter's plate holds the widest count the dig can reach.
  if (VxNode* counter = host->getChildByTag(kCounterTag)) box = miningUnion(box, counter->boundingBox());
  return box;
}

void MiningScrollTouch::keepOnScreen() {
  VxNode* host = parent();
  if (!host || !bar_) return;
  const CGSize win = gameui::windowSize();
  // The bar, its label and the counter move together, the least that
  // brings them inside the screen.
  const CGRect box = barBox();
  const CGPoint shift{miningShiftInto(box.origin.x, box.size.width, win.width),
                      miningShiftInto(box.origin.y, box.size.height, win.height)};
  for (VxNode* part : {static_cast<VxNode*>(bar_.get()), host->getChildByTag(kCounterTag)})
    if (part) part->setPosition(CGPoint{part->position().x + shift.x, part->position().y + shift.y});
  // The info panel leaves the bar in sight: moved above or below it,
  // whichever is nearer its place and on the screen. With the player's
  // figure under the bar it leaves him in sight too, below his feet where
  // that is on the screen: above the bar stand the mine's buttons.
  VxNode* panel = host->getChildByTag(kInfoTag);
  if (!panel) return;
  const CGRect bar = barBox();
  const CGRect info = panel->boundingBox();
  const float gap = 4 * miningPadScale();
  const float half = info.size.height / 2;
  const float now = panel->position().y;
  // The panel's height off `kept` (above or below), or nothing when it stays.
  const auto off = [&](const CGRect& kept, bool preferBelow) -> std::optional<float> {
    if (!platform::rectsOverlap(info, kept)) return now;
    const float above = kept.origin.y + kept.size.height + gap + half;
    const float below = kept.origin.y - gap - half;
    const bool aboveFits = above + half <= win.height;
    const bool belowFits = below - half >= 0;
    if (aboveFits && belowFits)
      return preferBelow || std::abs(above - now) > std::abs(below - now) ? below : above;
    if (aboveFits) return above;
    if (belowFits) return below;
    return std::nullopt;
  };
  std::optional<float> y;
  CGRect kept = bar;
  CGRect figure{};
  if (feet_.y < bar.origin.y) {
    const float body = 20 * miningPadScale();
    figure = CGRect{{feet_.x - body, feet_.y}, {2 * body, bar.origin.y - feet_.y}};
    kept = miningUnion(bar, figure);
    y = off(kept, true);
  }
  if (!y) {
    kept = bar;
    figure = CGRect{};
    y = off(bar, false);
  }
  panel->setPosition(CGPoint{panel->position().x, y.value_or(now)});
  // It leaves in sight too the HUD's chat strip at the lower left and its
  // function bar at the lower right, and the host's own controls (the
  // mine's buttons, its batch toggle, its price). Where it lies on any of
  // them it moves to the nearest place clear of all: right of the strip,
  // above what it keeps in sight, or just above the bar itself (the grades
  // rising there are drawn over it).
  std::vector<CGRect> avoid;
  for (const CGRect& part :
       {miningHudPartBox(host, GameUI::kChatTag), miningHudPartBox(host, GameUI::kMainMenuTag)}) {
    if (part.size.width > 0) avoid.push_back(part);
  }
  const CGRect strip = miningHudPartBox(host, GameUI::kChatTag);
  if (VxArray* children = host->children()) {
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      if (!child || child == this || child == panel || child == bar_.get() || child->tag() == kCounterTag)
        continue;
      const CGRect shown = miningShownBox(host, child);
      if (shown.size.width > 0) avoid.push_back(shown);
    }
  }
  const CGRect placed = panel->boundingBox();
  const auto clearOf = [&](const CGRect& there, const CGRect& keep) {
    if (there.origin.x < 0 || there.origin.y < 0 || there.origin.x + there.size.width > win.width ||
        there.origin.y + there.size.height > win.height || platform::rectsOverlap(there, keep))
      return false;
    return std::none_of(avoid.begin(), avoid.end(),
                        [&](const CGRect& part) { return platform::rectsOverlap(there, part); });
  };
  if (std::none_of(avoid.begin(), avoid.end(),
                   [&](const CGRect& part) { return platform::rectsOverlap(placed, part); }))
    return;
  const CGRect core = barBox(false);
  const CGRect keptCore = miningUnion(core, figure);
  const CGPoint at = panel->position();
  struct Place {
    CGPoint centre;
    CGRect keep;
  };
  std::vector<Place> places{{{at.x, kept.origin.y + kept.size.height + gap + half}, kept},
                            {{at.x, core.origin.y + core.size.height + gap + half}, keptCore}};
  if (strip.size.width > 0)
    places.push_back({{strip.origin.x + strip.size.width + gap + placed.size.width / 2, at.y}, kept});
  // Each place also slid sideways, just left or right of what it would
  // lie on there (a price panel's corner, say).
  std::optional<CGPoint> best;
  const auto distance = [&](const CGPoint& p) { return std::hypot(p.x - at.x, p.y - at.y); };
  for (const Place& place : places) {
    std::vector<float> xs{place.centre.x};
    const CGRect there{{place.centre.x - placed.size.width / 2, place.centre.y - half}, placed.size};
    for (const CGRect& part : avoid) {
      if (!platform::rectsOverlap(there, part)) continue;
      xs.push_back(part.origin.x - gap - placed.size.width / 2);
      xs.push_back(part.origin.x + part.size.width + gap + placed.size.width / 2);
    }
    for (const float x : xs) {
      const CGPoint centre{x, place.centre.y};
      if (!clearOf(CGRect{{x - placed.size.width / 2, place.centre.y - half}, placed.size}, place.keep))
        continue;
      if (!best || distance(centre) < distance(*best)) best = centre;
    }
  }
  if (best) panel->setPosition(*best);
}

void MiningScrollTouch::showCounter(const CGPoint& playerViewPosition) {
  VxNode* host = parent();
  if (!host) return;
  const float k = miningPadScale();
  Ref<VxNode> counter(host->getChildByTag(kCounterTag));
  if (counter) {
    // An earlier dig's counter: its pending hiding is dropped.
    counter->stopAllActions();
    counter->setVisible(true);
  } else {
    counter = VxNode::node();
    counter->setAnchorPoint(CGPoint{0, 0.5f});
    host->addChild(counter, kMiningBarTopZ, kCounterTag);
  }
  counter->removeAllChildrenWithCleanup(true);
  // White edged by a hard black shadow a point off, as the grades.
  Ref<VxLabelFX> text = VxLabelFX::labelWithString("", "Verdana-Bold", miningSmallFont(9), CGSize{1, -1}, 0);
  // The count stands on a plate of its own cut from the bar's picture (its
  // two rounded ends, the dark track between them): beside the bar lie the
  // mine's pale sand, its grass and its rocks, off which white letters read
  // poorly. The plate holds the widest count this dig can reach, the track
  // reaching past it on both sides.
  float textWidth = 0;
  if (text) {
    text->setString(gameui::formatText(
        "%d/%d", {static_cast<long long>(rules_.tapTotal()), static_cast<long long>(rules_.tapTotal())}));
    textWidth = text->contentSize().width;
  }
  const float end = kCounterPlateEnd * k;
  CGSize plate{std::ceil(textWidth) + 2 * end, text ? text->contentSize().height : 0.0f};
  if (Ref<VxSprite> whole = VxSprite::spriteWithFile(kBarImage)) {
    const CGSize size = whole->contentSize();
    const float half = std::min(plate.width / 2, std::floor(size.width / 2));
    plate = CGSize{2 * half, size.height};
    const CGRect ends[] = {CGRect{{0, 0}, {half, size.height}},
                           CGRect{{size.width - half, 0}, {half, size.height}}};
    for (int i = 0; i < 2; ++i) {
      Ref<VxSprite> piece =
          VxSprite::spriteWithSpriteFrame(VxSpriteFrame::frameWithTextureFilename(kBarImage, ends[i]));
      if (!piece) continue;
      piece->setAnchorPoint(CGPoint{0, 0});
      piece->setPosition(CGPoint{static_cast<float>(i) * half, 0});
      counter->addChild(piece, 0);
    }
  }
  counter->setContentSize(plate);
  if (text) counter->addChild(text, 1, kCounterTextTag);
  // Right of the bar, a little clear of its end.
  counter->setPosition(
      CGPoint{std::round(playerViewPosition.x + 127 * k), std::round(playerViewPosition.y + 90 * k)});
  updateCounter();
}

void MiningScrollTouch::updateCounter() {
  VxNode* host = parent();
  VxNode* counter = host ? host->getChildByTag(kCounterTag) : nullptr;
  auto* text = counter ? dynamic_cast<VxLabelFX*>(counter->getChildByTag(kCounterTextTag)) : nullptr;
  if (!text) return;
  text->setString(gameui::formatText(
      "%d/%d", {static_cast<long long>(rules_.hits()), static_cast<long long>(rules_.tapTotal())}));
  // In the plate's middle, on whole pixels so that its letters stay sharp.
  const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  const CGSize plate = counter->contentSize();
  const CGSize size = text->contentSize();
  text->setAnchorPoint(CGPoint{0, 0});
  text->setPosition(CGPoint{std::round((plate.width - size.width) / 2 * pixels) / pixels,
                            std::round((plate.height - size.height) / 2 * pixels) / pixels});
}

void MiningScrollTouch::buildBar(const CGPoint& playerViewPosition) {
  VxNode* host = parent();
  const float k = miningPadScale();
  host->removeChildByTag(kBarTag, true);
  bar_ = VxSprite::spriteWithFile(kBarImage);
  if (!bar_) bar_ = VxNode::node();
  bar_->setPosition(CGPoint{playerViewPosition.x, playerViewPosition.y + 90 * k});
  host->addChild(bar_, kMiningBarTopZ, kBarTag);

  cap_ = VxSprite::spriteWithFile(kMiningCapImage);
  fill_ = VxSprite::spriteWithFile(kMiningFillImage);
  pointer_ = VxSprite::spriteWithFile(kMiningPointerImage);
  const CGPoint capAt{18.5f * k, 23.5f * k};
  const float capRight = capAt.x + miningSpriteWidth(cap_.get());
  for (VxSprite* part : {cap_.get(), fill_.get(), pointer_.get()})
    if (part) part->setAnchorPoint(CGPoint{0, 0.5f});
  if (cap_) {
    cap_->setPosition(capAt);
    bar_->addChild(cap_, 1, kMiningCapTag);
  }
  if (fill_) {
    fill_->setScaleX(0);
    fill_->setPosition(CGPoint{capRight, capAt.y});
    bar_->addChild(fill_, 1, kMiningFillTag);
  }
  if (pointer_) {
    pointer_->setPosition(CGPoint{capRight, capAt.y});
    bar_->addChild(pointer_, 1, kMiningPointerTag);
  }
  if (Ref<VxSprite> glow = VxSprite::spriteWithFile(kMiningGlowImage)) {
    glow->setAnchorPoint(CGPoint{0, 0.5f});
    glow->setPosition(CGPoint{capAt.x + 10, capAt.y});
    glow->setOpacity(0);
    glow->runAction(
        VxSequence::actions(VxDelayTime::actionWithDuration(2.0f), VxFadeIn::actionWithDuration(0.8f)));
    bar_->addChild(glow);
  }
  drawClickRange();
  schedule(VX_SEL(MiningScrollTouch::updateLoading), kUpdateInterval);

  const float fillWidth = miningSpriteWidth(fill_.get());
  if (fill_ && fillWidth > 0) {
    fill_->runAction(
        VxSequence::actions(VxScaleTo::actionWithDuration(kFillSeconds, fullLength() / fillWidth, 1),
                            VxCallFunc::actionWithTarget(this, VX_SEL(MiningScrollTouch::endLoading))));
  } else {
    // Without a fill the bar cannot run; the dig still ends on time, every
    // tap judged at 0.
    runAction(VxSequence::actions(VxDelayTime::actionWithDuration(kFillSeconds),
                                  VxCallFunc::actionWithTarget(this, VX_SEL(MiningScrollTouch::endLoading))));
  }

  const CGSize barSize = bar_->contentSize();
  // Dark brown, as the mine's batch toggle: white, even ringed, fades into
  // the mine's pale sand. 16 points on the pad, 9 on the phone, below the
  // grades over it.
  const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  if (Ref<VxLabelFX> picking =
          VxLabelFX::labelWithString(gameui::localizedText("mining_picking"), "STHeitiTC-Medium",
                                     (gameui::onPad() ? 16.0f : 9.0f) * pixels, CGSize{0, 0}, 1)) {
    picking->setColor(_vxColor3B{70, 40, 15});
    picking->setAnchorPoint(CGPoint{0.5f, 0});
    picking->setPosition(CGPoint{barSize.width / 2, 33 * k});
    bar_->addChild(picking, 10, kMiningPickingTag);
  }
}

void MiningScrollTouch::drawClickRange() {
  Ref<VxSprite> range = VxSprite::spriteWithFile(kMiningRangeImage);
  const float width = miningSpriteWidth(range.get());
  if (!range || width <= 0 || !cap_) return;
  const float full = fullLength();
  range->setAnchorPoint(CGPoint{0, 0});
  range->setScaleX(static_cast<float>(full * rules_.windowLength() / 100) / width);
  const CGPoint capAt = cap_->position();
  const float x = capAt.x + miningSpriteWidth(cap_.get()) + miningSpriteWidth(pointer_.get()) +
                  static_cast<float>(full * rules_.windowStart() / 100);
  range->setPosition(CGPoint{x, capAt.y - cap_->contentSize().height / 2});
  // Over the fill, which it tints, so that the window stays in sight.
  bar_->addChild(range, 2);
}

void MiningScrollTouch::updateLoading(float) {
  if (!cap_ || !fill_) return;
  fill_->setPosition(CGPoint{cap_->position().x + miningSpriteWidth(cap_.get()), cap_->position().y});
  if (pointer_)
    pointer_->setPosition(
        CGPoint{fill_->position().x + miningSpriteWidth(fill_.get()) * fill_->scaleX(), fill_->position().y});
}

void MiningScrollTouch::tapOnce() {
  if (!running_) return;
  // The fill's scale as the frame left it: a tap is judged in the frame it
  // arrives.
  updateLoading(0);
  const MiningTapRules::Tap tap = rules_.tap(currentPercent());
  if (tap == MiningTapRules::Tap::Ignored) return;
  drawClickTrace(tap != MiningTapRules::Tap::Miss);
  if (tap != MiningTapRules::Tap::Miss) showGrade();
}

// The mark's place: the pointer's right edge, level with the pointer; the
// cap's right edge without a pointer.
namespace {
CGPoint miningMarkPoint(const VxSprite* cap, const VxSprite* pointer) {
  if (pointer) return CGPoint{pointer->position().x + miningSpriteWidth(pointer), pointer->position().y};
  if (cap) return CGPoint{cap->position().x + miningSpriteWidth(cap), cap->position().y};
  return CGPoint{0, 0};
}
}  // namespace

void MiningScrollTouch::drawClickTrace(bool hit) {
  if (!bar_) return;
  const CGPoint at = miningMarkPoint(cap_.get(), pointer_.get());
  if (Ref<VxSprite> line = VxSprite::spriteWithFile(kMiningLineImage)) {
    line->setAnchorPoint(CGPoint{0.5f, 0});
    line->setPosition(CGPoint{at.x, at.y - line->contentSize().height / 2});
    bar_->addChild(line, 2);
  }
  if (hit) {
    if (Ref<AnimationViewer> strike = AnimationViewer::node()) {
      strike->setPosition(at);
      bar_->addChild(strike, kMiningEffectZ);
      strike->showAnimationByPathOne(kMiningStrikeFrames);
    }
    return;
  }
  if (Ref<VxSprite> ring = VxSprite::spriteWithFile(kMiningRingImage)) {
    ring->setPosition(at);
    bar_->addChild(ring, kMiningEffectZ);
    ring->runAction(VxSequence::actions(
        VxSpawn::actions(VxScaleTo::actionWithDuration(0.5f, 1.8f), VxFadeOut::actionWithDuration(0.5f)),
        VxCallFuncN::actionWithTarget(this, VX_SEL(MiningScrollTouch::removeEffect))));
  }
}

void MiningScrollTouch::showGrade() {
  updateCounter();
  if (!bar_) return;
  const float k = miningPadScale();
  const CGPoint at = miningMarkPoint(cap_.get(), pointer_.get());
  Ref<VxLabelFX> grade = miningGrade();
  if (!grade) return;
  grade->setColor(_vxColor3B{255, 0, 0});
  // It rises from above the bar's own label, whatever the pointer's place.
  float y = at.y + 15 * k;
  if (VxNode* picking = bar_->getChildByTag(kMiningPickingTag))
    y = std::max(y, picking->position().y + picking->contentSize().height);
  grade->setAnchorPoint(CGPoint{0.5f, 0});
  grade->setPosition(CGPoint{at.x, y});
  // The grades of quick hits would rise one over the other: the newest
  // takes the place of one still rising.
  while (VxNode* earlier = bar_->getChildByTag(kMiningGradeTag)) earlier->removeFromParentAndCleanup(true);
  bar_->addChild(grade, kMiningEffectZ, kMiningGradeTag);
  grade->runAction(
      VxSequence::actions(VxMoveBy::actionWithDuration(1.6f, CGPoint{0, kMiningGradeRise * k}),
                          VxCallFuncN::actionWithTarget(this, VX_SEL(MiningScrollTouch::removeEffect))));
}

void MiningScrollTouch::removeEffect(VxNode* effect) {
  if (effect) effect->removeFromParentAndCleanup(true);
}

void MiningScrollTouch::endLoading() { finish(true); }

void MiningScrollTouch::cancel() { finish(false); }

void MiningScrollTouch::finish(bool callEnd) {
  if (!running_) return;
  running_ = false;
  Ref<MiningScrollTouch> keep(this);
  EndCall onEnd = std::move(onEnd_);
  onEnd_ = nullptr;
  unschedule(VX_SEL(MiningScrollTouch::updateLoading));
  stopAllActions();
  VxNode* host = parent();
  if (bar_) bar_->removeFromParentAndCleanup(true);
  bar_ = nullptr;
  cap_ = fill_ = pointer_ = nullptr;
  if (host) {
    host->removeChildByTag(kInfoTag, true);
    if (VxNode* counter = host->getChildByTag(kCounterTag)) {
      counter->stopAllActions();
      if (callEnd)
        counter->runAction(
            VxSequence::actions(VxDelayTime::actionWithDuration(kCounterHideSeconds), VxHide::action()));
      else
        counter->setVisible(false);
    }
  }
  removeFromParentAndCleanup(true);
  if (callEnd && onEnd) onEnd(rules_);
}

float MiningScrollTouch::currentPercent() const {
  if (!fill_ || !bar_) return 0.0f;
  return fill_->scaleX() * miningSpriteWidth(fill_.get()) / fullLength() * 100.0f;
}

bool MiningScrollTouch::isShowLoading() const { return bar_ && bar_->parent() && bar_->visible(); }
