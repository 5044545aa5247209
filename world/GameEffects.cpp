/*
 * Plays one scripted screen effect at a time over the game scene (map shakes and zooms, captions,
 * banners, cut scenes, NPC and player animations), then tells its caller that it is over. A start
 * by id waits a short delay and a start by dictionary plays at once; both reach showEffects(),
 * which hides the windows, puts up the touch lock and hands the id to playEffect. That either
 * leaves the end to a timer or arranges its own, and both ways meet in endEffects, which restores
 * the screen before it runs the stored call. The call may start a new effect, so generation_ tells
 * an older run that its state now belongs to another. The second class is the lock itself: a layer
 * in the scene that swallows touches until it is removed.
 */
#include "world/GameEffects.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/GameHooks.h"
#include "ui/RoleThumbViewerContent.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/HudHooks.h"
#include "world/Inbetweening.h"
#include "world/Intro.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

using gameworld::callHook;
using gameworld::hudHooks;

namespace {

// Holds the strong reference that keeps the player alive between calls. Methods that may run a
// caller's code take a second one, since that code can empty this.
Ref<GameEffects>& gameEffectsInstance() {
  static Ref<GameEffects> player;
  return player;
}

float effectsPadOr(float pad, float phone) { return gameui::onPad() ? pad : phone; }

CGSize effectsWinSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSize{};
}

// The game scene as the UI sees it (where alerts and windows go too).
VxNode* effectsScene() { return gameui::gameHooks().gameScene(); }

VxNode* effectsMapContent() { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; }

RolePlayer* effectsOwnPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

// The mark picture stretched over the screen, anchored at the origin (or
// centred), or null when it does not load.
Ref<VxSprite> effectsStretchedMark(bool centred) {
  Ref<VxSprite> mark = VxSprite::spriteWithFile(GameEffects::kMarkImage);
  if (!mark) return nullptr;
  const CGSize win = effectsWinSize();
  const CGSize size = mark->contentSize();
  // A picture without a size is left unscaled, as the division would give no usable factor.
  // Otherwise a 32 x 32 picture on a 480 x 320 screen gets the factors 15 and 10.
  if (size.width > 0 && size.height > 0) {
    mark->setScaleX(win.width / size.width);
    mark->setScaleY(win.height / size.height);
  }
  if (centred) {
    mark->setAnchorPoint(CGPoint{0.5f, 0.5f});
    mark->setPosition(CGPoint{win.width / 2, win.height / 2});
  } else {
    mark->setAnchorPoint(CGPoint{0, 0});
    mark->setPosition(CGPoint{0, 0});
  }
  return mark;
}

// The black screen of the captions and the banner: fades to `opacity`,
// holds, fades out.
void effectsShowBlackScreen(GLubyte opacity, float hold) {
  VxNode* scene = effectsScene();
  Ref<VxSprite> black = effectsStretchedMark(false);
  if (!scene || !black) return;
  // The black tint hides the picture's own colours, and the opacity of 0 makes the first fade
  // start from nothing. The node carries kEffectTag, so endEffects takes it away even in the
  // middle of its sequence.
  black->setColor(_vxColor3B{0, 0, 0});
  black->setOpacity(0);
  scene->addChild(black, GameEffects::kBlackZ, GameEffects::kEffectTag);
  black->runAction(VxSequence::actions(VxFadeTo::actionWithDuration(0.5f, opacity),
                                       VxDelayTime::actionWithDuration(hold),
                                       VxFadeTo::actionWithDuration(0.5f, 0)));
}

std::int32_t effectsInt(const platform::Dict& dict, std::string_view key) {
  return static_cast<std::int32_t>(platform::intValue(platform::get(dict, key)));
}

// A caption's whole lines: the text's length over the characters a line
// holds (at least one).
std::int64_t effectsCaptionLines(const std::string& text, std::int64_t boxWidth, std::int64_t fontSize) {
  // A box narrower than one character would give 0 here and a division by zero on the next line,
  // hence the minimum of 1.
  const std::int64_t perLine = std::max<std::int64_t>(1, boxWidth / fontSize);
  return static_cast<std::int64_t>(platform::utf16Length(text)) / perLine;
}

}  // namespace

// ---- Class-level ----

GameEffects* GameEffects::share() {
  Ref<GameEffects>& player = gameEffectsInstance();
  if (!player) player = make<GameEffects>();
  return player.get();
}

GameEffects* GameEffects::existing() { return gameEffectsInstance().get(); }

void GameEffects::stopAll() {
  // The tips come back here because showEffects() hides them. The player is then dropped without
  // running its caller's call.
  if (Intro* intro = Intro::existing()) intro->showCurrenTips();
  remove();
}

bool GameEffects::checkIsEffects() {
  GameEffects* player = existing();
  // Already true during the start delay, and still true while endEffects runs the caller's call,
  // because the id is cleared only after that call.
  return player && player->targetEffectId_ != 0;
}

void GameEffects::remove() {
  // The static reference is emptied first, so existing() returns null during the clean-up, while
  // the local one keeps the object alive to the end of the method.
  Ref<GameEffects> player = std::move(gameEffectsInstance());
  if (!player) return;
  // Read before cancelTimers sets the id to 0. A waiting cover timer means that the effect has
  // ended but its cover and lock are still up; abandon does nothing for an ended effect, so they
  // are removed below.
  const bool coverWaits = player->coverTimer_ != 0;
  player->cancelTimers();
  player->abandon();
  if (coverWaits) removeOtherEffect();
}

void GameEffects::removeOtherEffect() {
  VxNode* scene = effectsScene();
  // Without a cover the method leaves the lock alone, as it may belong to an effect that is still
  // playing.
  if (!scene || !scene->getChildByTag(kCoverTag)) return;
  scene->removeChildByTag(kCoverTag, true);
  GameEffectsBlockTouck::unlockScreen();
}

bool GameEffects::isShowEffect(std::int32_t taskId, std::int32_t taskStep) {
  GameEffects* player = existing();
  // The pair matches only until endEffects sets both numbers to -1, so a finished step no longer
  // counts as shown.
  return player && player->taskId_ == taskId && player->taskStep_ == taskStep;
}

double GameEffects::effectDeadline() {
  const double seconds = platform::UserDefaults::standard().doubleForKey(kDeadlineKey);
  // A stored value that is zero, negative, infinite or not a number falls back to the default;
  // otherwise an effect could end at once or wait for ever.
  return std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultDeadline;
}

double GameEffects::effectTime(std::int32_t effectId) {
  // The seconds until endEffects for the effects that showEffects() times. They must cover the
  // effect's actions, since the end removes its nodes: the scrolling caption needs 0.5 + 3.0 + 1.0
  // + 0.5 = 5.0, and the flash needs 0.5 of its 0.6.
  switch (effectId) {
    case 1:
      return 1.7;
    case 2:
    case 3:
    case 4:
    case 11:
      return 0.6;
    case 5:
      return 5.0;
    case 6:
    case 10:
    case 12:
      return 3.0;
    case 7:
      return 2.6;
    case 8:
    case 9:
      return 0.1;
    case 15:
      return 1.2;
    case 16:
      // Not used by showEffects(), because playCutScene arranges its own end and returns false.
      return 0;
    default:
      return 1.0;
  }
}

Ref<VxSprite> GameEffects::partnerCard(std::int32_t roleId, const std::string& markImage) {
  if (roleId <= 0) return nullptr;
  const platform::Value row = GameDB::shared()->getRoleInfo(roleId);
  const platform::Dict* role = row.if_object();
  if (!role || role->empty()) return nullptr;

  const std::int32_t quality = effectsInt(*role, "quality");
  // Qualities 2 to 4 have their own background, so 3 loads recruit_itembg_3_1.png. Any other
  // quality, or a picture that does not load, takes the first background, and failing that an
  // empty sprite, so that the picture and name can still be shown.
  Ref<VxSprite> card =
      quality >= 2 && quality <= 4
          ? VxSprite::spriteWithFile(fmt::format("images/ui/panel/recruit_itembg_{}_1.png", quality))
          : nullptr;
  if (!card) card = VxSprite::spriteWithFile("images/ui/panel/recruit_itembg_1_1.png");
  if (!card) card = VxSprite::node();
  if (!card) return nullptr;
  const CGSize cardSize = card->contentSize();

  Ref<gameui::RoleThumbViewerContent> picture = gameui::RoleThumbViewerContent::create(roleId);
  float pictureWidth = 0;
  if (picture) {
    picture->setAnchorPoint(CGPoint{0.5f, 0});
    picture->setPosition(CGPoint{cardSize.width / 2, 0});
    card->addChild(picture);
    pictureWidth = picture->contentSize().width;
  }

  const std::string office = platform::stringValue(platform::get(*role, "office"));
  int job = 0;
  // The role's row holds the job as displayed text, so its number is found by comparing that text
  // with config_job_1 to config_job_8. The first match ends the loop; an empty or unknown text
  // leaves 0, which takes the badge of job 1.
  for (int n = 1; n <= 8 && job == 0; ++n) {
    if (!office.empty() && office == gameui::localizedText(fmt::format("config_job_{}", n))) job = n;
  }
  Ref<VxSprite> badge =
      job > 0 ? VxSprite::spriteWithFile(fmt::format("images/ui/panel/recruit_job{}.png", job)) : nullptr;
  if (!badge) badge = VxSprite::spriteWithFile("images/ui/panel/recruit_job1.png");
  if (badge) {
    badge->setAnchorPoint(CGPoint{0.5f, 1});
    badge->setPosition(CGPoint{effectsPadOr(15, 7), effectsPadOr(144, 72)});
    card->addChild(badge);
  }

  // The card is twice as large on a pad: so is its name, which read at 11
  // points there as a smudge.
  Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(platform::stringValue(platform::get(*role, "name")),
                                                     "Verdana-Bold", effectsPadOr(22, 11));
  if (name) {
    name->setColor(_vxColor3B{47, 19, 8});
    name->setPosition(CGPoint{cardSize.width / 2, effectsPadOr(156, 78)});
    card->addChild(name);
  }

  if (Ref<VxSprite> mark = VxSprite::spriteWithFile(markImage)) {
    mark->setAnchorPoint(CGPoint{1, 0});
    // The mark is anchored at its lower right corner. On a phone with a picture 80 wide that
    // corner lies at x 86, y -6; without a picture the width counts as 0.
    mark->setPosition(CGPoint{pictureWidth + effectsPadOr(12, 6), effectsPadOr(-12, -6)});
    card->addChild(mark, 2);
  }
  return card;
}

// ---- Life ----

GameEffects::GameEffects() = default;

// The timers hold only weak references, so they do not keep the player alive and have to be
// cancelled when it goes.
GameEffects::~GameEffects() { cancelTimers(); }

platform::RunLoop::TimerId GameEffects::after(double seconds, void (GameEffects::*step)()) {
  // The step runs only if the player still exists and is still the shared one; one that remove()
  // has dropped gets no more steps. The strong reference taken in the timer protects a step whose
  // caller removes the player meanwhile.
  platform::WeakRef<GameEffects> weak(this);
  return platform::RunLoop::main().scheduleTimer(seconds, false, [weak, step] {
    Ref<GameEffects> player = weak.lock();
    if (player && player.get() == existing()) (player.get()->*step)();
  });
}

void GameEffects::cancelTimer(platform::RunLoop::TimerId& timer) {
  // An id of 0 means that no timer is waiting. Resetting it here lets the code test the field, as
  // endEffects does with coverTimer_.
  if (timer != 0) platform::RunLoop::main().cancelTimer(timer);
  timer = 0;
}

void GameEffects::cancelTimers() {
  cancelTimer(startTimer_);
  cancelTimer(endTimer_);
  cancelTimer(deadlineTimer_);
  cancelTimer(coverTimer_);
}

void GameEffects::abandon() {
  // Puts the screen back like endEffects but never runs the caller's call. An effect that has
  // already ended has nothing left to undo.
  if (targetEffectId_ == 0 || isEndEffects_) return;
  const bool played = !startPending_;
  startPending_ = false;
  awaitingAnimation_ = false;
  // An effect still in its start delay has not hidden the windows or locked the screen, so there
  // is nothing to restore.
  if (!played) return;
  if (targetEffectId_ == 7) {
    if (RolePlayer* player = effectsOwnPlayer()) player->closeLoading();
  } else if (targetEffectId_ == 10) {
    callHook(hudHooks().openUI);
    callHook(hudHooks().openOtherUI);
  }
  if (VxNode* scene = effectsScene()) {
    scene->removeChildByTag(kEffectTag, true);
    scene->removeChildByTag(kCaptionTag, true);
  }
  GameEffectsBlockTouck::unlockScreen();
  if (gameui::Window* windows = gameui::Window::existing()) windows->setVisible(true);
  if (GameLayer::isShowing()) GameLayer::shared()->setIsAction(false);
}

// ---- Starting ----

void GameEffects::endRunningBeforeStart() {
  // Also ends an effect that is still in its start delay, so its caller gets its call although
  // nothing was played. This has to come before storeCall, which overwrites the old target and
  // call.
  if (targetEffectId_ != 0 && !isEndEffects_) endEffects();
}

void GameEffects::storeCall(platform::Object* target, const Call& call) {
  // The target is held weakly: if it has gone by the end of the effect, endEffects skips the call.
  target_ = target;
  call_ = call;
}

void GameEffects::showEffects(std::int32_t effectId, platform::Object* target, const Call& call) {
  // Ending the running effect runs a caller's code, which may call remove(); without this
  // reference the object could be destroyed in the middle of the method.
  Ref<GameEffects> self(this);
  endRunningBeforeStart();
  // Raised after the old effect has ended and before the new state is written, so that an
  // endEffects still on the stack sees the change and leaves the new id, target and call alone.
  ++generation_;
  targetEffectId_ = effectId;
  storeCall(target, call);
  isEndEffects_ = false;
  startPending_ = true;
  if (RolePlayer* player = effectsOwnPlayer()) player->stopMove();
  cancelTimer(startTimer_);
  startTimer_ = after(kStartDelay, &GameEffects::playPendingStart);
}

void GameEffects::playPendingStart() {
  startTimer_ = 0;
  // endEffects and abandon clear the flag, so a start that was called off does not play.
  if (!startPending_) return;
  startPending_ = false;
  showEffects();
}

void GameEffects::showEffectsWithDict(const platform::Value& dict, platform::Object* target, const Call& call,
                                      std::int32_t taskId, std::int32_t taskStep) {
  // A step that is already playing is not restarted, and the target and call of the repeated
  // request are dropped. Once endEffects has set the numbers to -1 the same step can play again.
  if (taskId == taskId_ && taskStep == taskStep_) return;
  Ref<GameEffects> self(this);
  endRunningBeforeStart();
  // Stored only after the running effect has ended, because endEffects resets both numbers to -1.
  taskId_ = taskId;
  taskStep_ = taskStep;
  showEffectsWithDict(dict, target, call);
}

void GameEffects::showEffectsWithDict(const platform::Value& dict, platform::Object* target, const Call& call) {
  Ref<GameEffects> self(this);
  endRunningBeforeStart();
  ++generation_;
  storeCall(target, call);
  const platform::Dict* entry = dict.if_object();
  // A value that is not a dictionary gives id 0, which plays nothing and ends after the default
  // 1.0 s, so the caller still gets its call.
  const std::int32_t effectId = entry ? effectsInt(*entry, "eid") : 0;
  // Only these effects read "other": as a text (5, 6, 7), a role id (12), a dictionary with the
  // animations (13, 14) or the name of a cut scene (16). For the rest the previous message stays
  // in place.
  switch (effectId) {
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
    case 14:
    case 16:
      otherMessage_ = entry ? platform::get(*entry, "other") : platform::Value();
      break;
    default:
      break;
  }
  targetEffectId_ = effectId;
  isEndEffects_ = false;
  startPending_ = false;
  cancelTimer(startTimer_);
  showEffects();
}

// ---- Playing ----

void GameEffects::showEffects() {
  Ref<GameEffects> self(this);
  // Every effect starts with its end still to come, whatever ended before.
  isEndEffects_ = false;
  awaitingAnimation_ = false;
  // Effect 15 shakes the windows themselves, so they must stay visible.
  if (targetEffectId_ != 15) {
    if (gameui::Window* windows = gameui::Window::existing()) windows->setVisible(false);
  }
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
  GameEffectsBlockTouck::lockScreen();
  // Taken before the effect is laid out; if it differs afterwards, a newer effect has started and
  // the end timer belongs to that one.
  const std::uint64_t generation = generation_;
  const bool timed = playEffect(targetEffectId_);
  // An effect that ended while it was being laid out (a cut scene refused)
  // has nothing left to time.
  if (generation != generation_ || isEndEffects_) return;
  // False means that the effect has set its own end, by a callback, a deadline or a zero timer. A
  // fixed time on top could cut it short.
  if (!timed) return;
  cancelTimer(endTimer_);
  endTimer_ = after(effectTime(targetEffectId_), &GameEffects::endEffects);
}

bool GameEffects::playEffect(std::int32_t effectId) {
  // Returns true when showEffects() is to time the end by effectTime, false when the effect sees
  // to it itself. An unknown id plays nothing but is still timed, so that the lock comes off
  // again.
  switch (effectId) {
    case 1:
      playMapShake();
      return true;
    case 2:
      playFlash();
      return true;
    case 3:
      playMapZoom(1.2f);
      return true;
    case 4:
      playMapZoom(1.0f);
      return true;
    case 5:
      playScrollingCaption();
      return true;
    case 6:
      playCentredCaption();
      return true;
    case 7:
      if (RolePlayer* player = effectsOwnPlayer()) player->startLoading(platform::stringValue(otherMessage_));
      return true;
    case 8:
    case 9:
      // One hook serves both ids: 8 makes the HUD visible and 9 hides it. Neither is undone at the
      // end.
      callHook(hudHooks().setVisible, effectId == 8);
      return true;
    case 10:
      playChapterBanner();
      return true;
    case 11:
      playCover();
      return true;
    case 12:
      playPartnerPanel();
      return true;
    case 13:
      return playNpcEffect();
    case 14:
      return playPlayerEffect();
    case 15:
      playWindowShake();
      return true;
    case 16:
      return playCutScene();
    default:
      return true;
  }
}

void GameEffects::playMapShake() {
  VxNode* content = effectsMapContent();
  if (!content) return;
  // The steps are absolute positions around this point, so the rounding of earlier steps does not
  // add up. On a phone with x at 100 the map goes to 103, 97, 103 and so on, then back to 100
  // after 13 x 0.05 = 0.65 s.
  const CGPoint start = content->position();
  const float d = effectsPadOr(6, 3);
  std::vector<Ref<VxFiniteTimeAction>> moves;
  for (int i = 0; i < 12; ++i) {
    moves.push_back(VxMoveTo::actionWithDuration(0.05f, CGPoint{start.x + (i % 2 == 0 ? d : -d), start.y}));
  }
  moves.push_back(VxMoveTo::actionWithDuration(0.05f, start));
  content->runAction(VxSequence::actionWithArray(moves));
}

void GameEffects::playFlash() {
  VxNode* scene = effectsScene();
  Ref<VxSprite> flash = effectsStretchedMark(false);
  if (!scene || !flash) return;
  scene->addChild(flash, kTopZ, kEffectTag);
  flash->runAction(VxSequence::actions(
      VxFadeTo::actionWithDuration(0.1f, 0), VxFadeTo::actionWithDuration(0.1f, 255),
      VxFadeTo::actionWithDuration(0.1f, 0), VxFadeTo::actionWithDuration(0.1f, 255),
      VxFadeTo::actionWithDuration(0.1f, 0)));
}

void GameEffects::playMapZoom(float scale) {
  if (!GameLayer::isShowing()) return;
  GameLayer* map = GameLayer::shared();
  // Stays set until endEffects or abandon clears it. The scale itself is not reset at the end:
  // after effect 3 the map stays at 1.2 until something else, such as effect 4, brings it back to
  // 1.0.
  map->setIsAction(true);
  if (VxNode* content = map->content()) content->runAction(VxScaleTo::actionWithDuration(0.5f, scale));
}

void GameEffects::playScrollingCaption() {
  callHook(hudHooks().clearChatText);
  effectsShowBlackScreen(255, 4.0f);
  VxNode* scene = effectsScene();
  if (!scene) return;
  const CGSize win = effectsWinSize();
  const std::string text = platform::stringValue(otherMessage_);
  const auto w = static_cast<std::int64_t>(0.8f * win.width);
  // On a screen 480 wide the box is 384, which holds 384 / 25 = 15 characters a line. A text of 40
  // has 2 whole lines, and the height is 25 + 30 x 2 = 85; the constant 25 leaves room for the
  // unfinished last line.
  const std::int64_t h = 25 + 30 * effectsCaptionLines(text, w, 25);
  Ref<VxLabelFX> caption =
      VxLabelFX::labelWithString(text, CGSize{static_cast<float>(w), static_cast<float>(h)}, 0, kCaptionFont, 25,
                                 CGSize{0, 0}, 2);
  if (!caption) return;
  caption->setAnchorPoint(CGPoint{0.5f, 1});
  // With its top edge at y 0 the caption starts just below the screen. It rises until that edge is
  // half its height above the middle: on a screen 320 high a caption of 85 stops at 202.5, so its
  // centre is at 160.
  caption->setPosition(CGPoint{win.width / 2, 0});
  scene->addChild(caption, kTopZ, kCaptionTag);
  caption->runAction(VxSequence::actions(
      VxDelayTime::actionWithDuration(0.5f),
      VxMoveTo::actionWithDuration(3.0f, CGPoint{win.width / 2, win.height / 2 + static_cast<float>(h) / 2}),
      VxDelayTime::actionWithDuration(1.0f), VxFadeTo::actionWithDuration(0.5f, 0)));
}

void GameEffects::playCentredCaption() {
  callHook(hudHooks().clearChatText);
  effectsShowBlackScreen(255, 2.0f);
  VxNode* scene = effectsScene();
  if (!scene) return;
  const CGSize win = effectsWinSize();
  const std::string text = platform::stringValue(otherMessage_);
  const bool pad = gameui::onPad();
  const auto line = static_cast<std::int64_t>(0.8f * win.width);
  const std::int64_t w = pad ? line : 2 * line;
  const std::int64_t n = effectsCaptionLines(text, w, 30);
  const std::int64_t h = pad ? n * 36 + 30 : n * 33 + 30;
  // True as soon as the text fills one whole line. With n = 0 the height is 30, above neither
  // limit; with n = 1 it is 66 on a pad and 63 on a phone, above both.
  const bool isLong = h > (pad ? 63 : 30);
  Ref<VxLabelFX> caption =
      VxLabelFX::labelWithString(text, CGSize{static_cast<float>(w), static_cast<float>(h)}, isLong ? 0 : 1,
                                 kCaptionFont, 30, CGSize{0, 0}, 2);
  if (!caption) return;
  caption->setAnchorPoint(CGPoint{0.5f, 0.5f});
  caption->setPosition(CGPoint{win.width / 2, win.height / 2});
  caption->setOpacity(0);
  scene->addChild(caption, kTopZ, kCaptionTag);
  caption->runAction(VxSequence::actions(VxFadeTo::actionWithDuration(0.5f, 255),
                                         VxDelayTime::actionWithDuration(isLong ? 3.0f : 2.0f),
                                         VxFadeTo::actionWithDuration(0.5f, 0)));
}

void GameEffects::playChapterBanner() {
  // The two close hooks are paired with the open hooks that endEffects and abandon call for effect
  // 10; a change to one side needs the same on the other.
  callHook(hudHooks().closeUI);
  callHook(hudHooks().closeOtherUI);
  effectsShowBlackScreen(128, 4.0f);
  VxNode* scene = effectsScene();
  if (!scene) return;
  const CGSize win = effectsWinSize();
  const std::int64_t chapter =
      platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "chapter"));
  Ref<VxSprite> banner = VxSprite::spriteWithFile(fmt::format("images/effects/chapters/chapter_{}.png", chapter));
  // Without a picture for the chapter only the black screen is shown, and the effect still ends at
  // its usual time.
  if (!banner) return;
  banner->setAnchorPoint(CGPoint{0.5f, 0.5f});
  banner->setPosition(CGPoint{win.width / 2, win.height / 2 + effectsPadOr(100, 50)});
  banner->setOpacity(0);
  scene->addChild(banner, kTopZ, kCaptionTag);
  banner->runAction(VxSequence::actions(VxFadeTo::actionWithDuration(0.5f, 255),
                                        VxDelayTime::actionWithDuration(1.8f),
                                        VxFadeTo::actionWithDuration(0.5f, 0)));
}

void GameEffects::playCover() {
  callHook(hudHooks().clearChatText);
  VxNode* scene = effectsScene();
  Ref<VxSprite> cover = effectsStretchedMark(true);
  if (!scene || !cover) return;
  // The cover has a tag of its own, so endEffects, which removes the effect and caption tags,
  // leaves it on the screen for coverTimeUp. An older cover goes first, because look-ups by tag
  // expect a single one.
  scene->removeChildByTag(kCoverTag, true);
  cover->setOpacity(0);
  scene->addChild(cover, kBlackZ, kCoverTag);
  cover->runAction(VxFadeTo::actionWithDuration(0.5f, 255));
}

void GameEffects::playPartnerPanel() {
  VxNode* scene = effectsScene();
  Ref<VxSprite> panel = VxSprite::spriteWithFile("images/ui/alert/unlock_bg.png");
  if (!scene || !panel) return;
  const CGSize win = effectsWinSize();
  panel->setPosition(CGPoint{win.width / 2, win.height / 2 + effectsPadOr(120, 60)});
  scene->addChild(panel, kTopZ, kEffectTag);
  const CGSize size = panel->contentSize();
  if (Ref<VxSprite> title = VxSprite::spriteWithFile("images/ui/alert/taskAlert_4.png")) {
    title->setPosition(CGPoint{size.width / 2, size.height - effectsPadOr(20, 10)});
    panel->addChild(title);
  }
  // Here "other" is the role's id. An id of 0 or less, or one without a row, gives no card, and
  // the panel shows its title alone.
  if (Ref<VxSprite> card = getPartner(static_cast<std::int32_t>(platform::intValue(otherMessage_)))) {
    card->setPosition(CGPoint{size.width / 2, size.height / 2 - effectsPadOr(20, 10)});
    panel->addChild(card);
  }
}

bool GameEffects::playNpcEffect() {
  const platform::Dict* other = otherMessage_.if_object();
  if (!other) return true;
  GameNPC* npc = NPCManager::shared()->getNPCById(effectsInt(*other, "npcid"));
  if (!npc) return true;
  const std::int32_t first = effectsInt(*other, "effect1");
  const std::int32_t second = effectsInt(*other, "effect2");
  const float offset = static_cast<float>(platform::floatValue(platform::get(*other, "offsety")));
  if (first > 0) {
    // Set before the animation starts, because its callback may come while showEffect is still
    // running. In that case the flag is already false again and no deadline is set, as the second
    // half has its own end timer.
    awaitingAnimation_ = true;
    npc->showEffect(first, this, VX_SEL(GameEffects::checkNextEffectAction), offset);
    if (awaitingAnimation_) deadlineTimer_ = after(effectDeadline(), &GameEffects::endEffects);
    return false;
  }
  // A second animation on its own is started without a callback, so the effect ends by the default
  // time of 1.0 s.
  if (second > 0) npc->showEffect(second, nullptr, {}, offset);
  return true;
}

bool GameEffects::playPlayerEffect() {
  const platform::Dict* other = otherMessage_.if_object();
  RolePlayer* player = effectsOwnPlayer();
  if (!other || !player) return true;
  const std::int32_t first = effectsInt(*other, "effect1");
  const std::int32_t second = effectsInt(*other, "effect2");
  if (first > 0) {
    // The same order as in playNpcEffect: the flag first, then the animation, then a deadline only
    // if the callback has not come yet.
    awaitingAnimation_ = true;
    player->showEffect(first, this, VX_SEL(GameEffects::checkNextEffectAction));
    if (awaitingAnimation_) deadlineTimer_ = after(effectDeadline(), &GameEffects::endEffects);
    return false;
  }
  if (second > 0) player->showEffect(second, nullptr, {});
  return true;
}

bool GameEffects::playCutScene() {
  const std::string path = platform::stringValue(otherMessage_);
  VxNode* scene = effectsScene();
  Ref<Inbetweening> cut;
  // A name that isPlainName refuses is not loaded, and the effect takes the way of a missing cut
  // scene below.
  if (scene && gameui::BaseLoaderViewerContent::isPlainName(path)) {
    cut = Inbetweening::createInbetweening(platform::Dict{{"path", path}}, this, VX_SEL(GameEffects::endEffects));
  }
  // Without a cut scene nothing would ever end the effect: it ends on the
  // next turn of the run loop instead.
  if (!cut || !scene->addChild(cut, kTopZ, kEffectTag)) {
    cancelTimer(endTimer_);
    endTimer_ = after(0, &GameEffects::endEffects);
    return false;
  }
  // The cut scene calls endEffects itself when it is over; the deadline releases the locked screen
  // if that call does not come.
  deadlineTimer_ = after(effectDeadline(), &GameEffects::endEffects);
  return false;
}

void GameEffects::playWindowShake() {
  if (VxNode* content = effectsMapContent()) {
    const CGPoint start = content->position();
    float d = effectsPadOr(10, 5);
    // The map swings to one side only, to the left when x is above -10 and otherwise to the right.
    // On a phone x = 0 alternates between -5 and 0, and x = -50 between -45 and -50; the tenth
    // step is a return to the start.
    if (start.x > -10) d = -d;
    std::vector<Ref<VxFiniteTimeAction>> moves;
    for (int i = 0; i < 10; ++i) {
      moves.push_back(VxMoveTo::actionWithDuration(0.1f, CGPoint{i % 2 == 0 ? start.x + d : start.x, start.y}));
    }
    content->runAction(VxSequence::actionWithArray(moves));
  }
  if (gameui::Window* windows = gameui::Window::existing()) {
    // The moves below are relative, so they need a known start, and an offset left by a shake cut
    // short must not add up. The steps sum to 0, swinging between 5 and -5, which brings the
    // windows back here.
    windows->setPosition(CGPoint{0, 0});
    std::vector<Ref<VxFiniteTimeAction>> moves;
    for (float dx : {5.0f, -10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f, -5.0f}) {
      moves.push_back(VxMoveBy::actionWithDuration(0.1f, CGPoint{dx, 0}));
    }
    windows->runAction(VxSequence::actionWithArray(moves));
  }
}

void GameEffects::checkNextEffectAction() {
  // A callback that comes after the deadline or another end finds the flag cleared and is ignored.
  if (!awaitingAnimation_) return;
  awaitingAnimation_ = false;
  Ref<GameEffects> self(this);
  if (const platform::Dict* other = otherMessage_.if_object()) {
    const std::int32_t second = effectsInt(*other, "effect2");
    if (targetEffectId_ == 14 && second > 0) {
      if (RolePlayer* player = effectsOwnPlayer()) player->showEffect(second, nullptr, {});
    } else if (targetEffectId_ == 13 && second > 0) {
      if (GameNPC* npc = NPCManager::shared()->getNPCById(effectsInt(*other, "npcid"))) {
        npc->showEffect(second, nullptr, {}, static_cast<float>(platform::floatValue(platform::get(*other, "offsety"))));
      }
    }
  }
  isEndEffects_ = false;
  // The deadline was meant for the first animation and could cut the second one off. From here the
  // effect ends after kSecondHalfDelay, whether or not there is a second animation.
  cancelTimer(deadlineTimer_);
  cancelTimer(endTimer_);
  endTimer_ = after(kSecondHalfDelay, &GameEffects::endEffects);
}

Ref<VxSprite> GameEffects::getPartner(std::int32_t roleId) { return partnerCard(roleId, "images/ui/alert/join.png"); }

void GameEffects::updateLoading(float percent) {
  VxNode* scene = effectsScene();
  VxNode* bar = scene ? scene->getChildByTag(kEffectTag) : nullptr;
  if (!bar) return;
  VxNode* left = bar->getChildByTag(101);
  VxNode* middle = bar->getChildByTag(102);
  VxNode* right = bar->getChildByTag(103);
  if (!left || !middle || !right) return;
  // The percent is a fraction from 0 to 1. With the left piece at x 10 and 8 wide, and a middle
  // piece 200 wide, 0.5 puts the middle at 18 and the right piece at 18 + 200 x 0.5 = 118.
  middle->setScaleX(std::clamp(percent, 0.0f, 1.0f));
  middle->setPosition(CGPoint{left->position().x + left->contentSize().width, middle->position().y});
  right->setPosition(CGPoint{middle->position().x + middle->contentSize().width * middle->scaleX(),
                             right->position().y});
}

// ---- End ----

void GameEffects::endEffects() {
  // The end timer, the deadline, a cut scene's callback and a new start can all lead here; the
  // flag makes the first one win, so the caller's call runs once per effect.
  if (isEndEffects_) return;
  isEndEffects_ = true;
  Ref<GameEffects> self(this);
  startPending_ = false;
  awaitingAnimation_ = false;
  cancelTimer(startTimer_);
  cancelTimer(endTimer_);
  cancelTimer(deadlineTimer_);

  if (targetEffectId_ == 7) {
    if (RolePlayer* player = effectsOwnPlayer()) player->closeLoading();
  } else if (targetEffectId_ == 10) {
    callHook(hudHooks().openUI);
    callHook(hudHooks().openOtherUI);
  }
  VxNode* scene = effectsScene();
  if (scene) {
    scene->removeChildByTag(kEffectTag, true);
    scene->removeChildByTag(kCaptionTag, true);
  }
  // While a cover is up the lock stays too, whichever effect has just ended, and coverTimeUp
  // removes both. A countdown that is already running is not started again.
  if (scene && scene->getChildByTag(kCoverTag)) {
    if (coverTimer_ == 0) coverTimer_ = after(kCoverDelay, &GameEffects::coverTimeUp);
  } else {
    GameEffectsBlockTouck::unlockScreen();
  }
  if (gameui::Window* windows = gameui::Window::existing()) windows->setVisible(true);
  if (GameLayer::isShowing()) {
    GameLayer* map = GameLayer::shared();
    map->setIsAction(false);
    map->setTouchEnabled(true);
  }
  // Reset before the call below, so that the call can ask for the same task step again.
  taskId_ = -1;
  taskStep_ = -1;

  const std::uint64_t generation = generation_;
  // Target and call are copied out, because an effect started from inside the call overwrites both
  // fields while it is still running.
  const Ref<platform::Object> target = target_.lock();
  const Call call = call_;
  if (target && call) call(target.get());
  // A new effect started from the call keeps its own id, target and call.
  if (generation != generation_) return;
  targetEffectId_ = 0;
  target_.reset();
  call_ = {};
}

void GameEffects::coverTimeUp() {
  coverTimer_ = 0;
  VxNode* scene = effectsScene();
  if (!scene || !scene->getChildByTag(kCoverTag)) return;
  // A newer effect keeps its own lock until it ends.
  if (targetEffectId_ != 0 && !isEndEffects_) {
    scene->removeChildByTag(kCoverTag, true);
    return;
  }
  // Removes the cover and the lock together, since endEffects kept the lock for the cover's sake.
  removeOtherEffect();
}

// ---- The screen lock ----

void GameEffectsBlockTouck::lockScreen(platform::Object* target, const Call& call) {
  VxNode* scene = effectsScene();
  if (!scene) return;
  // There is at most one lock under kTag, so the new one replaces whatever was there, a plain lock
  // included. This kind stays until a touch ends on it and then runs the call.
  scene->removeChildByTag(kTag, true);
  Ref<GameEffectsBlockTouck> lock = node();
  if (!lock) return;
  lock->setTarget(target);
  lock->setCall(call);
  scene->addChild(lock, kCallZ, kTag);
}

void GameEffectsBlockTouck::lockScreen() {
  VxNode* scene = effectsScene();
  if (!scene) return;
  // The plain lock has no call, so a touch does not remove it; whoever puts it up has to see to
  // unlockScreen.
  scene->removeChildByTag(kTag, true);
  if (Ref<GameEffectsBlockTouck> lock = node()) scene->addChild(lock, kZ, kTag);
}

void GameEffectsBlockTouck::unlockScreen() {
  // Locks are not counted: one call removes the lock however often lockScreen ran before, and
  // whoever put it up.
  if (VxNode* scene = effectsScene()) scene->removeChildByTag(kTag, true);
}

GameEffectsBlockTouck* GameEffectsBlockTouck::current() {
  VxNode* scene = effectsScene();
  return scene ? dynamic_cast<GameEffectsBlockTouck*>(scene->getChildByTag(kTag)) : nullptr;
}

bool GameEffectsBlockTouck::init() {
  if (!VxLayer::init()) return false;
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  // Swallowing is what makes the layer a lock: a touch it claims does not go on to the delegates
  // behind it.
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

void GameEffectsBlockTouck::onEnter() { VxLayer::onEnter(); }

void GameEffectsBlockTouck::onExit() { VxLayer::onExit(); }

void GameEffectsBlockTouck::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kTouchPriority, true);
}

// Every touch is claimed; a false here would let it pass to the layers below and would keep
// vxTouchEnded from coming.
bool GameEffectsBlockTouck::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void GameEffectsBlockTouck::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  const Ref<platform::Object> target = target_.lock();
  if (!target || !call_) {
    // A lock whose caller has gone would otherwise block the screen for good.
    if (hadTarget_ && call_ && current() == this) unlockScreen();
    return;
  }
  // The call may remove or replace this layer, so a reference keeps it alive for the check that
  // follows.
  Ref<GameEffectsBlockTouck> self(this);
  const Call call = call_;
  call(target.get());
  // The call may have put up a new lock: only this one goes.
  if (current() == this) unlockScreen();
}
