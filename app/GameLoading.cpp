/*
 * Puts up the one loading layer over the game scene, with background, tip, message and progress
 * bar, and plays the two-step change into a battle. The class-level functions share one record:
 * show() makes or reuses the layer and attaches it, hide() only starts a timer, and delayHide()
 * takes the layer away. Picture, tip and message are found by tag and replaced, so their methods
 * can be called repeatedly. A battle runs from showFight through fightPercent to
 * showFightLoadingStep2Target, which ends by having the layer removed.
 */
#include "app/GameLoading.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/AppHooks.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxRotateBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxConfiguration.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AnimationPlayer.h"
#include "ui/GameHooks.h"
#include "ui/localizedFormat.h"

namespace {

constexpr const char* kFont = "STHeitiTC-Medium";
constexpr const char* kBarImages[] = {"images/start/loading/p.png", "images/start/loading/p-1.png",
                                      "images/start/loading/p-2.png", "images/start/loading/p-3.png",
                                      "images/start/loading/p-4.png"};
// The bar's height on a phone (its back picture's centre).
constexpr float kPhoneBarY = 80.5f;
constexpr const char* kWhiteOutFolder = "images/loading/towhite/";
constexpr float kWhiteOutDelay = 0.125f;
constexpr double kStep1CallDelay = 0.3;
constexpr double kStep2CallDelay = 0.001;
constexpr double kTurnDelay = 0.5;
constexpr float kEmblemScale = 3.8f;

// `layer` is the reference that keeps the loading screen, and a null one means none is showing.
// inGame stands apart from it, so the choice of background outlives a layer. hideTimer is 0 when
// no hide is pending.
struct Shared {
  Ref<GameLoading> layer;
  bool inGame = false;
  platform::RunLoop::TimerId hideTimer = 0;
};

Shared& shared() {
  static Shared state;
  return state;
}

bool onPad() {
  return VxConfiguration::sharedConfiguration()->deviceProfile().idiom() ==
         platform::DeviceProfile::Idiom::Pad;
}

bool onRetina() {
  VxDirector* director = VxDirector::sharedDirector();
  return director && director->contentScaleFactor() > 1.5f;
}

CGSize windowSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSize{};
}

VxNode* gameScene() {
  gameapp::AppHooks& hooks = gameapp::appHooks();
  if (hooks.gameScene) {
    if (VxScene* scene = hooks.gameScene()) return scene;
  }
  return gameui::gameHooks().gameScene();
}

void clearChatText() {
  if (gameapp::appHooks().clearChatText) gameapp::appHooks().clearChatText();
}

void cancelHideTimer() {
  Shared& state = shared();
  if (state.hideTimer != 0) {
    platform::RunLoop::main().cancelTimer(state.hideTimer);
    state.hideTimer = 0;
  }
}

// Sends the call to the target once, `delay` seconds later; the target is
// held until then.
void performLater(platform::Object* target, const GameLoading::Call& call, double delay) {
  if (!target || !call) return;
  Ref<platform::Object> held(target);
  platform::RunLoop::main().scheduleTimer(delay, false, [held, call] { call(held.get()); });
}

// A text drawn with an outline: `copies` (at most 8) copies in the outline
// colour around it, then the text itself, into a texture of the label's size
// held at the centre of a sprite of that size; halved on a phone. Null for a
// missing text; an empty sprite for a label without width or height.
Ref<VxSprite> outlinedTextSprite(const std::string* text, int copies, float size, _vxColor3B colour,
                                 _vxColor3B outline) {
  if (!text) return nullptr;
  // The four sides come first and the corners last, so 4 copies draw a cross and 8 a full ring.
  static constexpr CGPoint kOffsets[] = {{1.2f, 0},    {0, -1.2f},    {-1.2f, 0},     {0, 1.2f},
                                         {1.2f, 1.2f}, {-1.2f, 1.2f}, {-1.2f, -1.2f}, {1.2f, -1.2f}};
  auto sprite = VxNode::makeNode<VxSprite>();
  if (!sprite) return nullptr;
  if (!onPad()) sprite->setScale(0.5f);
  auto label = VxLabelTTF::labelWithString(*text, kFont, size);
  if (!label) return sprite;
  const CGSize labelSize = label->contentSize();
  const int width = static_cast<int>(std::ceil(labelSize.width));
  const int height = static_cast<int>(std::ceil(labelSize.height));
  if (width <= 0 || height <= 0) return sprite;
  sprite->setContentSize(labelSize);
  auto texture = VxRenderTexture::renderTextureWithWidth(width, height);
  if (!texture) return sprite;
  const CGPoint centre{width / 2.0f, height / 2.0f};
  // Between begin() and end(), visit() draws into the texture instead of the screen. The outline
  // copies go first, since the text has to cover their middles.
  texture->begin();
  label->setColor(outline);
  for (int i = 0; i < std::min(copies, 8); ++i) {
    label->setPosition(CGPoint{centre.x + kOffsets[i].x, centre.y + kOffsets[i].y});
    label->visit();
  }
  label->setColor(colour);
  label->setPosition(centre);
  label->visit();
  texture->end();
  texture->setPosition(CGPoint{labelSize.width / 2, labelSize.height / 2});
  sprite->addChild(texture);
  return sprite;
}

}  // namespace

// ---- Class-level

GameLoading* GameLoading::show() {
  // A hide() asked for just before must not take away the layer that is now wanted again.
  cancelHideTimer();
  Shared& state = shared();
  if (!state.layer) {
    Ref<GameLoading> layer = make<GameLoading>();
    if (!layer->init()) return nullptr;
    state.layer = layer;
  }
  // Without a scene the layer is kept unattached, and the next show() tries again.
  if (!state.layer->parent()) {
    if (VxNode* scene = gameScene()) scene->addChild(state.layer, kZ, kTag);
  }
  return state.layer.get();
}

GameLoading* GameLoading::share() { return shared().layer ? shared().layer.get() : show(); }

bool GameLoading::isShowing() { return shared().layer != nullptr; }

GameLoading* GameLoading::existing() { return shared().layer.get(); }

void GameLoading::isInGameing(bool inGame) { shared().inGame = inGame; }

bool GameLoading::inGame() { return shared().inGame; }

std::optional<float> GameLoading::logoFoot() {
  GameLoading* layer = existing();
  VxNode* background = layer ? layer->getChildByTag(kTagBackground) : nullptr;
  // Only the start picture's logo carries kTagLogo, so there is no answer for the in-game picture.
  VxNode* logo = background ? background->getChildByTag(kTagLogo) : nullptr;
  if (!logo || !layer->visible() || !background->visible() || !logo->visible()) return std::nullopt;
  // The plate fills the picture's upper three fifths; below it the picture
  // is clear.
  constexpr float kPlateShare = 0.6f;
  // With a logo 200 high the plate's foot lies 80 above its lower edge: y counts upwards, and 200
  // * (1 - 0.6) = 80.
  const CGSize size = logo->contentSize();
  return logo->convertToWorldSpace(CGPoint{size.width / 2, size.height * (1 - kPlateShare)}).y;
}

void GameLoading::showMessage(const std::string& message, platform::Object* target, const Call& call,
                              bool loading) {
  clearChatText();
  GameLoading* layer = show();
  if (layer) {
    layer->loadBackground();
    layer->showTips();
    layer->showMessage(message);
    if (loading) layer->showPercent(1.0f);
  }
  // The call is sent even when no layer could be made, so the caller's work goes on without the
  // screen.
  performLater(target, call, kCallDelay);
}

void GameLoading::showMessage(const std::string& message, bool loading) {
  showMessage(message, nullptr, Call{}, loading);
}

void GameLoading::showMessage(const std::string& message, std::function<void()> call, bool loading) {
  showMessage(message, nullptr, Call{}, loading);
  if (call) platform::RunLoop::main().scheduleTimer(kCallDelay, false, std::move(call));
}

void GameLoading::showError(const std::string& message) {
  if (GameLoading* layer = show()) layer->showMessage(message);
}

void GameLoading::showFight(const std::string& message, platform::Object* target, const Call& call,
                            bool loading) {
  GameLoading* layer = show();
  if (!layer) return;
  // The battle's loading screen shows its picture and tip as every loading
  // screen does: the white frames of the first step play under the picture,
  // and the second step takes it away before its white-out.
  layer->loadBackground();
  layer->showTips();
  layer->showMessage(message);
  // The bar shows from the start: the battle's loads fill it (fightPercent).
  layer->showPercent(loading ? 1.0f : 0.0f);
  layer->showFightLoadingStep1Target(target, call);
}

void GameLoading::showFight(const std::string& message, bool loading) {
  showFight(message, nullptr, Call{}, loading);
}

void GameLoading::downloadPercent(double fraction) {
  if (GameLoading* layer = existing()) layer->updateDownPercent(static_cast<float>(fraction));
}

void GameLoading::fightPercent(double fraction) {
  GameLoading* layer = existing();
  // The bar only moves forward: after 0.4, a late 0.3 is dropped. When showFight started it full,
  // no fraction moves it.
  if (!layer || !layer->isShowFight_ || !(fraction > layer->percent_)) return;  // also NaN
  layer->showPercent(static_cast<float>(fraction));
}

void GameLoading::hide() {
  if (!isShowing()) return;
  // Each call starts the wait afresh, and a show() within it cancels the hiding.
  cancelHideTimer();
  shared().hideTimer = platform::RunLoop::main().scheduleTimer(kHideDelay, false, [] {
    // Cleared first, because the timer has run: delayHide() would otherwise cancel an id that is
    // spent.
    shared().hideTimer = 0;
    delayHide();
  });
}

void GameLoading::delayHide() {
  cancelHideTimer();
  // Taken out of the shared state first, so isShowing() is NO while the layer is being removed,
  // and the local reference keeps it alive until the end of this function.
  Ref<GameLoading> layer = std::move(shared().layer);
  if (layer) {
    layer->cancelTimers();
    if (VxNode* parent = layer->parent()) {
      parent->removeChild(layer.get(), true);
    }
  }
  // Freeing waits for a timer because `layer` still holds its pictures here, so they would not
  // count as unused yet.
  platform::RunLoop::main().scheduleTimer(kFreeMemoryDelay, false, [] { freeMemory(); });
}

void GameLoading::urgentHide() {
  cancelHideTimer();
  Ref<GameLoading> layer = std::move(shared().layer);
  if (!layer) return;
  layer->cancelTimers();
  layer->removeFromParentAndCleanup(true);
}

void GameLoading::stopAll() {
  if (isShowing()) delayHide();
}

void GameLoading::freeMemory() {
  // Frames go first: a cached frame that holds its texture would keep that texture in use.
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
}

// ---- Instance

GameLoading::~GameLoading() { cancelTimers(); }

bool GameLoading::init() { return VxLayerColor::init(); }

void GameLoading::cancelTimers() {
  if (turnTimer_ != 0) {
    platform::RunLoop::main().cancelTimer(turnTimer_);
    turnTimer_ = 0;
  }
}

void GameLoading::onEnter() {
  if (gameapp::appHooks().removeOtherEffect) gameapp::appHooks().removeOtherEffect();
  VxLayerColor::onEnter();
  setTouchEnabled(true);
  struct Piece {
    std::int32_t tag, z;
    CGPoint anchor;
  };
  // Row i takes kBarImages[i], so the two tables must keep the same order. The fill, third in
  // both, has z 101 and so lies under the start and end pieces at 102 and 103.
  static constexpr Piece kPieces[] = {{kTagBarBack, 100, {0.5f, 0.5f}},
                                      {kTagBarStart, 102, {0, 0.5f}},
                                      {kTagBarFill, 101, {0, 0.5f}},
                                      {kTagBarEnd, 103, {0, 0.5f}},
                                      {kTagBarSpark, 104, {0.5f, 0.5f}}};
  for (std::size_t i = 0; i < std::size(kPieces); ++i) {
    if (getChildByTag(kPieces[i].tag)) continue;
    auto piece = VxSprite::spriteWithFile(kBarImages[i]);
    if (!piece) continue;
    piece->setAnchorPoint(kPieces[i].anchor);
    // The fill is anchored at its left edge, so scaling its width from 0 makes it grow to the
    // right.
    if (kPieces[i].tag == kTagBarFill) piece->setScaleX(0);
    addChild(piece, kPieces[i].z, kPieces[i].tag);
  }
  isShowPercent(false);
  // Regular ticks are needed because showPercent() stretches the fill over time, and the end piece
  // and spark have to follow its right edge.
  schedule(VX_SEL(GameLoading::checkTimer));
  updatePercent();
}

void GameLoading::onExit() {
  unschedule(VX_SEL(GameLoading::checkTimer));
  VxLayerColor::onExit();
}

void GameLoading::registerWithTouchDispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  if (VxTouchDispatcher* touches = director ? director->touchDispatcher() : nullptr)
    touches->addTargetedDelegate(this, INT32_MIN, true);
}

// Claims each touch. With the swallowing asked for above and the lowest priority number, input
// does not reach what lies under the loading screen.
bool GameLoading::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void GameLoading::loadBackground() {
  const bool pad = onPad();
  removeChildByTag(kTagBackground, true);
  const bool inGame = GameLoading::inGame();
  auto background =
      VxSprite::spriteWithFile(inGame ? "images/start/loading/bg-loading.jpg" : "images/start/start-bg.jpg");
  if (!background) return;
  const CGSize size = background->contentSize();
  if (auto logo = VxSprite::spriteWithFile("logo.png")) {
    if (inGame) {
      // In the game a pad shows no logo. On a phone with a picture 568 wide the logo stands at x =
      // 405 + (568 - 480) / 2 = 449.
      if (!pad) {
        // The picture is as wide as the tall phone, centred: the logo keeps
        // its place on the 480-point screen, (405, 280).
        logo->setPosition(CGPoint{405 + (size.width - 480) / 2, 280});
        logo->setScale(0.5f);
        background->addChild(logo);
      }
    } else {
      logo->setPosition(CGPoint{size.width / 2, size.height / 2 + (pad ? 50.0f : 40.0f)});
      background->addChild(logo, 0, kTagLogo);
    }
  }
  const CGSize win = windowSize();
  background->setAnchorPoint(CGPoint{0.5f, 0.5f});
  background->setPosition(CGPoint{win.width / 2, win.height / 2});
  if (!pad && !onRetina()) background->setScale(0.5f);
  addChild(background, 0, kTagBackground);
}

void GameLoading::showTips() {
  const bool pad = onPad();
  const CGSize win = windowSize();
  removeChildByTag(kTagTitle, true);
  const std::string title = gameui::localizedText("LOADING_TIPS");
  auto label = VxLabelFX::labelWithString(
      title, CGSize{0, 0}, 1, kFont, 15, pad ? CGSize{-1.5f, -1.5f} : CGSize{-0.7f, -0.7f}, pad ? 2.0f : 1.0f,
      _vxColor4B{0, 0, 0, 255}, _vxColor4B{180, 180, 180, 255});
  if (label) {
    label->setAnchorPoint(CGPoint{0.5f, 0});
    label->setPosition(CGPoint{win.width / 2, 5});
    if (!pad && !onRetina()) label->setScale(0.5f);
    addChild(label, 1, kTagTitle);
  }
  if (!inGame()) return;
  // n from 1 to 46, the ends half as likely as the others.
  const std::uint32_t r = platform::Random::shared().uniform32();
  // r % 4500 + 100 runs from 100 to 4599. 149 gives trunc(1.49 + 0.5) = 1 and 150 gives 2, so 1
  // has the 50 values from 100 to 149, each id from 2 to 45 has 100, and 46 has the 50 from 4550
  // on.
  const auto id = static_cast<std::int64_t>(std::trunc((r % 4500 + 100) / 100.0 + 0.5));
  const platform::Value row = GameDB::shared()->getLoadingTips(id);
  if (!row.is_object()) return;
  const std::string text =
      gameui::localizedText("loading_start_simple_tips") + platform::stringValue(platform::get(row, "info"));
  removeChildByTag(kTagTip, true);
  auto tip = outlinedTextSprite(&text, 8, 18, _vxColor3B{223, 168, 41}, _vxColor3B{0, 0, 0});
  if (!tip) return;
  const float width = tip->contentSize().width * tip->scaleX();
  // On a screen 480 wide the limit is 450: a tip 1200 wide at scale 0.5 shows 600, and 0.5 * 450 /
  // 600 = 0.375 brings it to 450.
  if (width > win.width - 30) tip->setScale(tip->scaleX() * (win.width - 30) / width);
  tip->setPosition(CGPoint{win.width / 2, pad ? 100.0f : 36.0f});
  addChild(tip, 1, kTagTip);
}

void GameLoading::showMessage(const std::string& message) {
  clearChatText();
  message_ = message;
  removeChildByTag(kTagMessage, true);
  const bool pad = onPad();
  const bool smallPhone = !pad && !onRetina();
  auto sprite =
      outlinedTextSprite(&message, 8, smallPhone ? 18 : 25, _vxColor3B{255, 255, 255}, _vxColor3B{0, 0, 0});
  if (!sprite) return;
  // Undoes the halving for phones: the smaller font is drawn at full size here, while a retina
  // phone shows size 25 at half scale.
  if (smallPhone) sprite->setScale(1.0f);
  const CGSize win = windowSize();
  sprite->setAnchorPoint(CGPoint{0.5f, 0});
  sprite->setPosition(CGPoint{win.width / 2, pad ? 150.0f : 56.0f});
  addChild(sprite, 100, kTagMessage);
}

void GameLoading::showPercent(float fraction) {
  isShowPercent(true);
  // Above 1 shows 1; below 0 (or NaN) shows an empty bar rather than a
  // mirrored one.
  const float v = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  if (VxNode* fill = getChildByTag(kTagBarFill)) {
    // A growth still running would go on writing its scale over the one set here.
    fill->stopAllActions();
    // A lower or equal value is set at once, a higher one grows over kGrowTime. percent_ is the
    // target, not the length drawn: with the fill at 0.3 on its way to 0.6, another 0.6 jumps to
    // the end.
    if (percent_ >= v) {
      fill->setScaleX(v * kFillScale);
    } else {
      fill->runAction(VxScaleTo::actionWithDuration(kGrowTime, v * kFillScale, 1.0f));
    }
  }
  percent_ = v;
}

void GameLoading::isShowPercent(bool shown) {
  // Relies on the bar's tags being consecutive from kTagBarBack to kTagBarSpark; a tag put between
  // them would be shown and hidden too.
  for (std::int32_t tag = kTagBarBack; tag <= kTagBarSpark; ++tag) {
    if (VxNode* piece = getChildByTag(tag)) piece->setVisible(shown);
  }
}

void GameLoading::checkTimer(float /*dt*/) { updatePercent(); }

void GameLoading::updatePercent() {
  const bool pad = onPad();
  const CGSize win = windowSize();
  VxNode* back = getChildByTag(kTagBarBack);
  VxNode* start = getChildByTag(kTagBarStart);
  VxNode* fill = getChildByTag(kTagBarFill);
  VxNode* end = getChildByTag(kTagBarEnd);
  VxNode* spark = getChildByTag(kTagBarSpark);
  // The pieces are placed one from another, in the order back, start, fill, end, spark, so with
  // one missing nothing is placed.
  if (!back || !start || !fill || !end || !spark) return;
  back->setPosition(CGPoint{win.width / 2, pad ? 211.0f : kPhoneBarY});
  const CGPoint b = back->position();
  start->setPosition(
      CGPoint{b.x - back->contentSize().width / 2 + (pad ? 80.0f : 40.0f), pad ? 210.0f : 80.0f});
  const CGPoint s = start->position();
  fill->setPosition(CGPoint{s.x + start->contentSize().width, s.y});
  const CGPoint f = fill->position();
  // contentSize() leaves the scale out, so it is multiplied in: a fill 4 wide at scale 50 puts the
  // end piece 200 to the right.
  end->setPosition(CGPoint{f.x + fill->contentSize().width * fill->scaleX(), f.y});
  const CGPoint e = end->position();
  spark->setPosition(CGPoint{e.x + end->contentSize().width / 2 - (pad ? 3.0f : 1.5f), e.y});
}

void GameLoading::updateDownPercent(float fraction) {
  // During a battle fightPercent() drives the bar, and downloads must not move it.
  if (isShowFight_) return;
  removeDownPercent();
  if (!(fraction > 0)) return;  // also NaN
  const float v = std::min(fraction, 1.0f);
  showPercent(v);
  const std::string text =
      gameui::localizedFormat("loading_data", {static_cast<double>(v) * 100, std::string("%")});
  downloadText_ = text;
  auto sprite = outlinedTextSprite(&text, 8, 22, _vxColor3B{255, 255, 255}, _vxColor3B{0, 0, 0});
  if (!sprite) return;
  const CGSize win = windowSize();
  sprite->setAnchorPoint(CGPoint{0.5f, 0});
  // On a phone the percentage stands over the bar: at 16 points up, under
  // the message, it ran into the title at the bottom of the screen, and the
  // tip and the message leave no line free between them.
  float y = 115;
  if (!onPad()) {
    y = kPhoneBarY;
    // With a bar 30 high at scale 1 the text starts at 80.5 + 15 + 2 = 97.5.
    if (VxNode* bar = getChildByTag(kTagBarBack)) y += bar->contentSize().height * bar->scaleY() / 2;
    y += 2;
  }
  sprite->setPosition(CGPoint{win.width / 2, y});
  addChild(sprite, 100, kTagDownload);
}

void GameLoading::removeDownPercent() {
  removeChildByTag(kTagDownload, true);
  downloadText_.clear();
}

// Runs `ended` as the animation's last action, or at once when there is nothing to play, so it may
// run before this returns.
void GameLoading::playWhiteOut(bool reversed, std::int32_t tag, std::function<void()> ended) {
  gameui::AnimationPlayer::Frames frames =
      gameui::AnimationPlayer::loadFileByFileFullPath(kWhiteOutFolder, "%d.png");
  // One frame cannot be played through (the player shows it and stops), so
  // it counts as none: the caller still goes on.
  if (frames.size() < 2) {
    if (ended) ended();
    return;
  }
  if (reversed) std::reverse(frames.begin(), frames.end());
  Ref<gameui::AnimationPlayer> viewer = gameui::AnimationPlayer::makeViewer();
  if (!viewer) {
    if (ended) ended();
    return;
  }
  const CGSize win = windowSize();
  const CGSize size = contentSize();
  viewer->setPosition(CGPoint{size.width / 2, size.height / 2});
  addChild(viewer, -1, tag);
  viewer->playAnimation(frames, kWhiteOutDelay, VxCallBlock::actionWithBlock(std::move(ended)));
  const CGSize frame = viewer->contentSize();
  // Width and height are stretched separately, so the frames cover the window whatever its shape:
  // 200 by 160 on 480 by 320 gives 2.4 and 2. A size of 0 is left alone, as it would divide by
  // zero.
  if (frame.width > 0 && frame.height > 0) {
    viewer->setScaleX(win.width / frame.width);
    viewer->setScaleY(win.height / frame.height);
  }
}

void GameLoading::showFightLoadingStep1Target(platform::Object* target, const Call& call) {
  // Nothing in these methods clears it again; it lasts as long as the layer, which the second step
  // removes.
  isShowFight_ = true;
  clearChatText();
  Ref<platform::Object> held(target);
  // The target is called 0.3 seconds after the white frames end. It is held through the animation,
  // since performLater() takes its own reference only then.
  playWhiteOut(true, kTagFightOut, [held, call] { performLater(held.get(), call, kStep1CallDelay); });
  cancelTimers();
  platform::WeakRef<GameLoading> self(this);
  turnTimer_ = platform::RunLoop::main().scheduleTimer(kTurnDelay, false, [self] {
    if (Ref<GameLoading> layer = self.lock()) {
      layer->turnTimer_ = 0;
      layer->showTurn();
    }
  });
}

void GameLoading::showTurn() {
  const CGSize size = contentSize();
  if (runSpwRoot_) runSpwRoot_->removeFromParentAndCleanup(true);
  runSpwRoot_ = VxNode::makeNode<VxSprite>();
  if (!runSpwRoot_) return;
  runSpwRoot_->setContentSize(size);
  runSpwRoot_->setPosition(CGPoint{size.width / 2, size.height / 2});
  // Starts at 3.8 times its size and shrinks to 1 below; the second step grows it back.
  runSpwRoot_->setScale(kEmblemScale);
  addChild(runSpwRoot_);
  const CGPoint centre{size.width / 2, size.height / 2};
  // A missing file gives null, which each later use checks. The pictures start transparent for the
  // fade-in.
  auto picture = [&](const char* file) {
    Ref<VxSprite> sprite = VxSprite::spriteWithFile(file);
    if (!sprite) return sprite;
    sprite->setPosition(centre);
    sprite->setOpacity(0);
    runSpwRoot_->addChild(sprite);
    return sprite;
  };
  runSpw1_ = picture("images/loading/10.png");
  runSpw2_ = picture("images/loading/11.png");
  strSpw_ = picture("images/loading/0.png");

  platform::WeakRef<GameLoading> self(this);
  // Runs when the shrinking ends, after 0.35 seconds. stopAllActions() would also stop the
  // fade-in, which is done by then at 0.25; a fade longer than the shrinking would leave the rings
  // half transparent. From here the rings turn in opposite directions, once every 2 seconds.
  auto turnForever = VxCallBlock::actionWithBlock([self] {
    Ref<GameLoading> layer = self.lock();
    if (!layer) return;
    if (layer->runSpw1_) {
      layer->runSpw1_->stopAllActions();
      layer->runSpw1_->runAction(VxRepeatForever::actionWithAction(VxRotateBy::actionWithDuration(2, 360)));
    }
    if (layer->runSpw2_) {
      layer->runSpw2_->stopAllActions();
      layer->runSpw2_->runAction(VxRepeatForever::actionWithAction(VxRotateBy::actionWithDuration(2, -360)));
    }
  });
  runSpwRoot_->runAction(VxSequence::actions(VxScaleTo::actionWithDuration(0.35f, 1.0f), turnForever));
  for (const Ref<VxSprite>& ring : {runSpw1_, runSpw2_}) {
    if (!ring) continue;
    ring->runAction(
        VxSpawn::actions(VxRotateBy::actionWithDuration(10, 360), VxFadeIn::actionWithDuration(0.25f)));
  }
  if (strSpw_) strSpw_->runAction(VxFadeIn::actionWithDuration(0.25f));
}

void GameLoading::showFightLoadingStep2Target(platform::Object* target, const Call& call) {
  // A battle ready within the first 0.5 seconds would otherwise have the emblem appear during the
  // second step.
  cancelTimers();
  for (const Ref<VxSprite>& picture : {runSpw1_, runSpw2_, strSpw_}) {
    if (picture) picture->runAction(VxFadeOut::actionWithDuration(0.28f));
  }
  if (runSpwRoot_) runSpwRoot_->runAction(VxScaleTo::actionWithDuration(0.33f, kEmblemScale));
  // The emblem's root is not listed: it is still fading out and goes with the layer.
  static constexpr std::int32_t kRemoved[] = {
      kTagFightOut, 100, 101, 102, 103, 104, 105, kTagMessage, kTagDownload, kTagTitle, kTagBackground};
  for (std::int32_t tag : kRemoved) removeChildByTag(tag, true);
  clearChatText();
  Ref<platform::Object> held(target);
  // The layer goes on a timer rather than inside the animation's last
  // action, which runs on the layer's own child.
  playWhiteOut(false, kTagFightIn, [held, call] {
    // Due a moment after the timer below with delay 0, so the layer's removal comes first.
    performLater(held.get(), call, kStep2CallDelay);
    cancelHideTimer();
    shared().hideTimer = platform::RunLoop::main().scheduleTimer(0, false, [] {
      shared().hideTimer = 0;
      GameLoading::delayHide();
    });
  });
}
