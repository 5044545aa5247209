/*
 * Plays a recorded fight on a layer of its own. play(record) fetches the resources that are
 * absent; play() then builds the background, the particles and the two groups and queues the
 * record's entries. From there actionFight() waits out the gap of the last entry and
 * doActionFight() takes the next, until an end entry or an empty queue leads to endActionFight().
 * The steps are linked by timers that checkTimer() counts down while the layer is in the scene.
 * The current layer and the speed factor are shared by the whole program.
 */
#include "battle/FightPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

#include "app/GameLoaderHelper.h"
#include "app/GameLoading.h"
#include "app/GameResourceLoader.h"
#include "app/GameSoundManager.h"
#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightManager.h"
#include "battle/FightRecord.h"
#include "battle/fightPlayerSupport.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchSet.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/particles/VxParticleSystemQuad.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/Strings.h"
#include "ui/GameHooks.h"
#include "ui/uiDevice.h"

namespace {

// Holds a strong reference, so the layer stays alive until hide() lets go of it, whether or not a
// scene took it in.
Ref<FightPlayer>& sharedFightPlayer() {
  static Ref<FightPlayer> layer;
  return layer;
}

// Belongs to the program and not to a layer, so hide() leaves it as it is.
float& fightSpeedFactor() {
  static float factor = 1.0f;
  return factor;
}

// The longest pause a record's code-70 entry may ask for; a pause that is no
// number, or negative, is none.
constexpr float kLongestRecordPause = 10.0f;

float recordPause(float seconds) {
  // Infinity counts as no number and gives 0, not the longest pause; 25 gives 10.
  if (!std::isfinite(seconds) || seconds < 0) return 0;
  return std::min(seconds, kLongestRecordPause);
}

}  // namespace

// ---- Class-level ----

void FightPlayer::showByDict(const platform::Dict& record) {
  fightplayer::cleanMemory();
  // The previous fight is taken down before the new layer takes its place as the shared one.
  stopAll();
  Ref<FightPlayer> layer = node();
  if (!layer) return;
  sharedFightPlayer() = layer;
  // The game scene, as the toolkit's hooks give it.
  if (VxNode* scene = gameui::gameHooks().gameScene ? gameui::gameHooks().gameScene() : nullptr) {
    scene->addChild(layer);
  }
  // Comes after the layer is added, because onEnter() empties the timer lists and would wipe a
  // timer set by play() before it.
  layer->play(record);
}

// Text that does not parse to an object returns false before anything is touched, so a fight
// already on screen goes on.
bool FightPlayer::show(std::string_view json) {
  std::optional<platform::Value> parsed = platform::parseJson(json);
  if (!parsed || !parsed->is_object()) return false;
  showByDict(parsed->as_object());
  return true;
}

void FightPlayer::hide() {
  // The shared reference is emptied first, so shared() gives null while the layer is being
  // removed, and a nested call finds nothing to do. The local one keeps the layer alive until the
  // end.
  Ref<FightPlayer> layer = std::move(sharedFightPlayer());
  sharedFightPlayer() = nullptr;
  if (!layer) return;
  layer->removeAllChildrenWithCleanup(true);
  layer->removeFromParentAndCleanup(true);
}

void FightPlayer::stopAll() {
  if (sharedFightPlayer()) hide();
}

// Null when no fight is shown. The pointer does not keep the layer alive.
FightPlayer* FightPlayer::shared() { return sharedFightPlayer().get(); }

float FightPlayer::checkSpeed(float speed) { return speed * fightSpeedFactor(); }

// The opposite of checkSpeed(): at a factor of 2 a speed of 100 becomes 200, while 0.5 seconds
// become 0.25.
float FightPlayer::checkTime(float duration) { return duration * (1.0f / fightSpeedFactor()); }

float FightPlayer::speedFactor() { return fightSpeedFactor(); }

// Needs a factor above 0, since checkTime() divides by it. Durations worked out earlier keep their
// old length.
void FightPlayer::setSpeedFactor(float factor) { fightSpeedFactor() = factor; }

// The pause actionFight() leaves after an entry of this code, before the next one is taken.
float FightPlayer::gapAfter(int code) {
  switch (code) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 21:
    case 22:
    case 31:
    case 33:
    case 41:
    case 42:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 98:
      // Not passed through checkTime(), so this gap is the same at any speed.
      return kShortGap;
    case 3:
    case 11:
    case 12:
      return checkTime(kMoveGap);
    case 99:
      return checkTime(kEndGap);
    default:
      // A fight just built has `parentAction_` 0 and so waits this gap before its first entry.
      return checkTime(kDefaultGap);
  }
}

// ---- The layer ----

FightPlayer::~FightPlayer() = default;

bool FightPlayer::init() {
  if (!VxLayer::init()) return false;
  // The pinch compares two fingers, so the touches have to arrive together as a set.
  setTouchMode(kVxTouchModeAllTouches);
  setTouchPriority(0);
  return true;
}

void FightPlayer::onEnter() {
  VxLayer::onEnter();
  entered_ = true;
  setTouchEnabled(true);
  // Timers left from an earlier stay in the scene must not fire in this one.
  todoTimers_.clear();
  overTimers_.clear();
  loadPlayerSpeedLevel();
  schedule(VX_SEL(FightPlayer::checkTimer));
}

void FightPlayer::onExit() {
  // Cleared first: checkTimer() looks at this flag between timers and stops if an action has taken
  // the layer out of the scene.
  entered_ = false;
  unschedule(VX_SEL(FightPlayer::checkTimer));
  todoTimers_.clear();
  overTimers_.clear();
  original_.clear();
  endString_.clear();
  hasEndString_ = false;
  clearGroups();
  fightAry_.clear();
  // Each helper holds this layer as its target with play() as its call, so they are released
  // before the layer goes.
  for (const Ref<GameLoaderHelper>& helper : loaders_) helper->free();
  loaders_.clear();
  fetching_ = false;
  background_ = nullptr;
  particles_ = nullptr;
  removeAllChildrenWithCleanup(true);
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void FightPlayer::clearGroups() {
  // The members are emptied before the links between the groups are cut, so nothing run by the
  // cutting can still reach a group through this layer.
  Ref<FightGroup> first = std::move(group1_);
  Ref<FightGroup> second = std::move(group2_);
  group1_ = nullptr;
  group2_ = nullptr;
  if (first) first->setTargetGroup(nullptr);
  if (second) second->setTargetGroup(nullptr);
}

// Both are null until play() has built the groups and again after clearGroups().
FightGroup* FightPlayer::group1() const { return group1_.get(); }
FightGroup* FightPlayer::group2() const { return group2_.get(); }

// ---- Fetching ----

void FightPlayer::play(const platform::Dict& record) {
  // Kept whole until onExit(), since play() reads everything from it, also when the fight is built
  // again.
  original_ = record;
  // Helpers of an earlier record are released, as their call would build the fight before this
  // record's files are there.
  for (const Ref<GameLoaderHelper>& helper : loaders_) helper->free();
  loaders_.clear();
  std::vector<Ref<GameLoaderHelper>> missing;
  // Every resource the record needs, once: two members of one figure wait
  // for one pack.
  std::set<std::string> needed;
  // True once for a path that is not on disk. A path that is present still enters `needed`, which
  // therefore counts both kinds; empty or unacceptable names and repeats are turned away without
  // being counted.
  auto absent = [&needed](const std::string& path) {
    if (path.empty() || !platform::isAcceptableRelativeName(path) || !needed.insert(path).second) return false;
    return !VxFileUtils::hasFilePathByTarget(path);
  };

  const std::string background = FightRecord::textOf(original_, "a");
  if (!background.empty()) {
    const std::string path = GameResourceLoader::getFilePathByType(11, background) + ".png";
    if (absent(path)) {
      if (Ref<GameLoaderHelper> helper = GameLoaderHelper::create(path)) missing.push_back(helper);
    }
  }

  for (const char* key : {"1", "2"}) {
    for (const fightplayer::MemberResources& member :
         fightplayer::memberResources(FightRecord::textOf(original_, key))) {
      const std::string folder = GameResourceLoader::getFilePathByType(12, member.figure);
      // Looked up as a folder but fetched as a pack: the pack's name is the folder's path with the
      // extension added. Effects below work the same way.
      if (!member.figure.empty() && absent(folder)) {
        if (auto helper = GameLoaderHelper::create(fmt::format("{}.{}", folder, GameLoaderHelper::kPackExtension),
                                                   true)) {
          helper->setType(12);
          missing.push_back(helper);
        }
      }
      // 0 stands for no picture; 7 would ask for skilltxt7.png.
      if (member.skillName != 0) {
        const std::string path = GameResourceLoader::getFilePathByType(14, fmt::format("skilltxt{}.png", member.skillName));
        if (absent(path)) {
          if (auto helper = GameLoaderHelper::create(path)) {
            helper->setType(14);
            missing.push_back(helper);
          }
        }
      }
      // A member whose attack and skill share one effect asks for it once, because the second time
      // the path is already in `needed`.
      for (int effect : {member.attackEffect, member.skillEffect}) {
        if (effect <= 0) continue;
        const std::string path = GameResourceLoader::getFilePathByType(13, std::to_string(effect));
        if (absent(path)) {
          if (auto helper =
                  GameLoaderHelper::create(fmt::format("{}.{}", path, GameLoaderHelper::kPackExtension), true)) {
            helper->setType(13);
            missing.push_back(helper);
          }
        }
      }
    }
  }

  // Counts what is present as well as what is missing, so the bar starts at the share already on
  // disk: 10 needed with 4 missing starts at 0.6.
  resourceCount_ = needed.size();
  if (missing.empty()) {
    fetching_ = false;
    showFetchProgress();
    // With nothing to fetch no helper will call play(), so a timer does.
    setTimer(kFetchedDelay, VX_SEL_OF(FightPlayer, play));
    return;
  }
  // Each helper is given its target, its call and the full list before the download starts.
  for (const Ref<GameLoaderHelper>& helper : missing) {
    helper->setTarget(this);
    helper->setCall(VX_SEL_OF(FightPlayer, play));
    helper->setIsPostLoading(true);
    helper->bondOthers(missing);
  }
  // Set before the progress is shown and the download begins, because showFetchProgress() counts
  // these helpers.
  loaders_ = missing;
  fetching_ = true;
  showFetchProgress();
  GameResourceLoader::shared()->syncDownloadHelpers(missing);
}

void FightPlayer::showFetchProgress() {
  // Also keeps the division below from having a 0 under it.
  if (resourceCount_ == 0) return;
  // A failed fetch counts as done: the battle goes on without the file.
  const auto fired = static_cast<std::size_t>(std::count_if(
      loaders_.begin(), loaders_.end(), [](const Ref<GameLoaderHelper>& helper) { return helper->isFire(); }));
  // With 10 resources, 4 helpers and 1 of them fired, 3 are waiting and the bar shows 0.7. When
  // nothing is being fetched it shows 1.
  const std::size_t waiting = fetching_ ? loaders_.size() - fired : 0;
  GameLoading::fightPercent(static_cast<double>(resourceCount_ - waiting) / static_cast<double>(resourceCount_));
}

// ---- Building ----

void FightPlayer::play() {
  // Everything is at hand: the loading screen's bar is full as the battle
  // is built.
  fetching_ = false;
  GameLoading::fightPercent(1.0);
  isEndPlay_ = false;
  // A replay must not find the end entry of the previous run.
  endString_.clear();
  hasEndString_ = false;
  parentAction_ = 0;
  showSpeedBtns();

  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();

  // A replay builds again: the pieces of the previous run go.
  if (background_) background_->removeFromParentAndCleanup(true);
  if (particles_) particles_->removeFromParentAndCleanup(true);
  background_ = nullptr;
  particles_ = nullptr;

  const std::string background = FightRecord::textOf(original_, "a");
  const std::string backgroundFile = fmt::format("images/fight/fbg/{}.png", background);
  // The name comes from the record, so it has to pass as a relative name before a file is opened;
  // otherwise the fight runs without a background.
  if (!background.empty() && platform::isAcceptableRelativeName(backgroundFile)) {
    if (Ref<VxSprite> sprite = VxSprite::spriteWithFile(backgroundFile)) {
      // As wide as the screen. A screen wider than the picture's shape (the
      // phones; the tall one most) shows less of its height: it loses at
      // most kBackgroundSkyCrop of it at the top, where the sky and the far
      // land's tops are, and the rest at the bottom, where the near ground
      // is one colour band after another; the houses and hills on the
      // horizon stay whole.
      const CGSize size = sprite->contentSize();
      const float scale = size.width > 0 ? win.width / size.width : 1.0f;
      sprite->setScale(scale);
      // The height that does not fit once the width does. For a scaled height of 800 on a screen
      // of 600 it is 200.
      const float over = size.height * scale - win.height;
      if (over > 0) {
        sprite->setAnchorPoint({0.5f, 1.0f});
        // The anchor is the top edge, so the added part is what disappears above the screen.
        // Taking no more than `over` keeps the bottom edge from rising above the screen's bottom.
        sprite->setPosition(
            {win.width / 2, win.height + std::min(over, kBackgroundSkyCrop * size.height * scale)});
      } else {
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setPosition({win.width / 2, win.height / 2});
      }
      addChild(sprite, kBackgroundZ);
      background_ = sprite;
    }
  }

  const std::string particle = FightRecord::textOf(original_, "p");
  const std::string particleFile = "images/fight/particles/" + particle;
  if (!particle.empty() && platform::isAcceptableRelativeName(particleFile)) {
    const std::string full = VxFileUtils::sharedFileUtils()->fullPathFromRelativePath(particleFile);
    std::error_code error;
    // The error code form reports a failed lookup as false instead of throwing, and the fight goes
    // on without particles.
    if (!full.empty() && std::filesystem::is_regular_file(full, error)) {
      if (Ref<VxParticleSystemQuad> system = VxParticleSystemQuad::particleWithFile(particleFile)) {
        // Off the pad the system is halved in speed, place, size and number.
        if (!pad) {
          system->setSpeed(system->speed() / 2);
          const CGPoint p = system->position();
          system->setPosition({p.x / 2, p.y / 2});
          system->setStartSize(system->startSize() / 2);
          system->setEndSize(system->endSize() / 2);
          system->setTotalParticles(system->totalParticles() / 2);
          // Reads the position already halved above: an x of 400 became 200, so the spread is 100
          // to each side.
          system->setPosVar({system->position().x / 2, 0});
        }
        addChild(system, kParticleZ);
        particles_ = system;
      }
    }
  }

  if (platform::intValue(platform::get(original_, "c")) == 3) {
    GameSoundManager::shared()->playFightBossBackgroundMusic();
  } else {
    GameSoundManager::shared()->playFightBackgroundMusic();
  }

  // The old pair is unlinked before the new one is made, as on a replay the groups of the last run
  // are still here.
  clearGroups();
  group1_ = FightGroup::create();
  group2_ = FightGroup::create();
  group1_->setPlayer(this);
  group2_->setPlayer(this);
  group1_->setTargetGroup(group2_.get());
  group2_->setTargetGroup(group1_.get());
  const std::string team1 = FightRecord::textOf(original_, "1");
  const std::string team2 = FightRecord::textOf(original_, "2");
  group1_->setGroupInfo(team1);
  group2_->setGroupInfo(team2);
  group1_->setGroupTeam(team1);
  group2_->setGroupTeam(team2);

  // doActionFight() uses this queue up, so each build fills it again from the record.
  fightAry_.clear();
  for (std::string& entry : FightRecord::readEntries(FightRecord::textOf(original_, "f"))) {
    fightAry_.push_back(std::move(entry));
  }

  setTimer(kTransitionDelay, VX_SEL(FightPlayer::showTransition));
}

// The loading screen is handed startPlayFight() as its call; the chain of timers rests until it is
// made.
void FightPlayer::showTransition() {
  GameLoading::share()->showFightLoadingStep2Target(this, VX_SEL(FightPlayer::startPlayFight));
}

void FightPlayer::startPlayFight() { setTimer(kCleanDelay, VX_SEL(FightPlayer::doCleanBeforeFirstEntry)); }

void FightPlayer::doCleanBeforeFirstEntry() {
  fightplayer::cleanMemory();
  // actionFight() adds the default gap, so the first entry comes after both waits.
  setTimer(kFirstEntryDelay, VX_SEL(FightPlayer::actionFight));
}

// ---- The action loop ----

void FightPlayer::actionFight() {
  // Sets no timer when play is off, so the loop rests here. Call it once for each finished entry:
  // every call has its own timer, and a second one would take a further entry too early.
  if (!fightplayer::isPlay()) return;
  setTimer(gapAfter(parentAction_), VX_SEL(FightPlayer::doActionFight));
}

void FightPlayer::doActionFight() {
  if (fightAry_.empty()) {
    // A list that ends without its end entry ends as a won battle of the
    // second side, shown, rather than leaving the screen waiting.
    if (!isEndPlay_ && !hasEndString_) {
      parentAction_ = 99;
      endString_ = "99:0:1";
      hasEndString_ = true;
      setTimer(kEndPause, VX_SEL_OF(FightPlayer, endActionFight));
    }
    return;
  }
  std::string entry = std::move(fightAry_.front());
  // Taken off the queue before it is carried out, so whatever the entry sets going finds the next
  // one in front.
  fightAry_.pop_front();
  const FightEntry fields = FightRecord::readEntry(entry);
  const int code = fields.code();
  parentAction_ = code;
  switch (code) {
    case 42: {
      FightGroup* group = getFightGroupById(fields.intAt(1));
      // An unknown id falls back to the first group, so this is null only when the groups are
      // gone.
      if (!group) {
        actionFight();
        return;
      }
      group->showEffect(fields.intAt(2), fields.intAt(3));
      // No timer is set on this path: the loop goes on when actionFight() is next called.
      return;
    }
    case 70:
      // Goes straight to doActionFight(), so neither a gap nor the speed factor is added to the
      // record's pause.
      setTimer(recordPause(fields.floatAt(1)), VX_SEL(FightPlayer::doActionFight));
      return;
    case 98:
      setTimer(kRoundEndPause, VX_SEL(FightPlayer::doActionFight));
      return;
    case 99:
      // Kept for endActionFight(), which reads the winner from it after the pause. No further
      // entry is taken from here.
      endString_ = std::move(entry);
      hasEndString_ = true;
      setTimer(kEndPause, VX_SEL_OF(FightPlayer, endActionFight));
      return;
    default: {
      FightCharacter* character = getTargetCharacter(fields.text(1));
      // An entry for a dead character, or for a position that names none, is
      // skipped after its code's gap.
      if (!character || character->isDie()) {
        actionFight();
        return;
      }
      // The character now has the turn, and the next entry waits until actionFight() is called
      // again.
      character->action(entry);
      return;
    }
  }
}

void FightPlayer::endActionFight() {
  // Used when no end entry is stored. Otherwise fields 1 and 2 decide: "99:0:1" gives winner 0,
  // shown.
  int winner = 1;
  bool isShow = true;
  if (hasEndString_) {
    const FightEntry fields = FightRecord::readEntry(endString_);
    winner = fields.intAt(1);
    isShow = fields.boolAt(2);
  }
  endString_.clear();
  hasEndString_ = false;
  // Ending the fight may take this layer down, and the lines after the call still use its members.
  // The groups are tested for the same reason.
  Ref<FightPlayer> self(this);
  endActionFight(winner, isShow);
  isEndPlay_ = true;
  if (group1_) group1_->hideInfo();
  if (group2_) group2_->hideInfo();
}

FightGroup* FightPlayer::getFightGroupById(int classIndex) const {
  // Any index that is not the second group's gives the first group, which may itself be null.
  if (group2_ && classIndex == group2_->groupId()) return group2_.get();
  return group1_.get();
}

FightCharacter* FightPlayer::getTargetCharacter(std::string_view position) const {
  const std::optional<FightPosition> place = FightRecord::readPosition(position);
  // A position that cannot be read names nobody; doActionFight() then skips the entry.
  if (!place) return nullptr;
  FightGroup* group = getFightGroupById(place->classIndex);
  return group ? group->getCharacterByIndex(place->index) : nullptr;
}

void FightPlayer::shake() {
  stopAllActions();
  // A shake that interrupts another finds the layer off its place, so the home of the first is
  // kept. Otherwise the layer would drift a little with each interruption.
  if (!shaking_) shakeHome_ = position();
  shaking_ = true;
  const float amplitude = gameui::onPad() ? 6.0f : 3.0f;
  const float step = checkTime(kShakeStep);
  std::vector<Ref<VxFiniteTimeAction>> moves;
  // Steps to the right and left in turn, measured from home and not from the last step; the final
  // move goes back home exactly.
  for (int i = 0; i < kShakeMoves - 1; ++i) {
    const float dx = i % 2 == 0 ? amplitude : -amplitude;
    moves.push_back(VxMoveTo::actionWithDuration(step, {shakeHome_.x + dx, shakeHome_.y}));
  }
  moves.push_back(VxMoveTo::actionWithDuration(step, shakeHome_));
  // The layer holds the action and the action holds this block, so a strong reference would tie
  // them in a circle.
  platform::WeakRef<FightPlayer> weak(this);
  moves.push_back(VxCallBlock::actionWithBlock([weak] {
    // Does not run when stopAllActions() cuts the sequence short, so `shaking_` stays set and the
    // next shake keeps the old home.
    if (Ref<FightPlayer> layer = weak.lock()) layer->shaking_ = false;
  }));
  runAction(VxSequence::actionWithArray(moves));
}

void FightPlayer::showInfo(FightCharacter* character) {
  if (character) character->showInfo();
}

// ---- Timers ----

void FightPlayer::setTimer(float seconds, const Action& action) { setTimer(seconds, this, action); }

void FightPlayer::setTimer(float seconds, platform::Object* target, const Action& action) {
  // The seconds are taken as given; a wait that should follow the fight's speed must pass through
  // checkTime() first.
  todoTimers_.push_back(FightTimer::timer(seconds, target, action));
}

void FightPlayer::checkTimer(float dt) {
  // An action may drop the last other reference to the layer in the middle of the loop.
  Ref<FightPlayer> self(this);
  if (fetching_) showFetchProgress();
  // Timers added by a firing action wait for the next frame.
  const std::vector<Ref<FightTimer>> pending = todoTimers_;
  for (const Ref<FightTimer>& timer : pending) {
    // An action before this one may have taken the layer out of the scene, and the remaining
    // timers must then stay silent.
    if (!entered_) return;
    timer->check(dt);
    if (timer->isFire()) overTimers_.push_back(timer);
  }
  if (!entered_) return;
  if (overTimers_.empty()) return;
  // Removes just the timers that fired, by identity, so those added during the loop stay.
  std::erase_if(todoTimers_, [this](const Ref<FightTimer>& timer) {
    return std::find(overTimers_.begin(), overTimers_.end(), timer) != overTimers_.end();
  });
  overTimers_.clear();
}

void FightPlayer::showFid(int fightId) {
  const CGSize win = gameui::windowSize();
  // The tag finds the label of an earlier call, so there is one at a time.
  if (VxNode* old = getChildByTag(kFidTag)) old->removeFromParentAndCleanup(true);
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(fmt::format("FID:{}", fightId), "Verdana-Bold", 20);
  if (!label) return;
  label->setColor({255, 255, 0});
  label->setAnchorPoint({1, 1});
  label->setPosition({win.width - 20, win.height - 10});
  // The highest z order an int can hold keeps the number above everything else on the layer.
  addChild(label, 2147483647, kFidTag);
}

// ---- Pinch ----

void FightPlayer::vxTouchesBegan(VxTouchSet* /*touches*/, VxEvent* /*event*/) { touch_distance_ = 0; }

void FightPlayer::vxTouchesMoved(VxTouchSet* touches, VxEvent* /*event*/) {
  // One moving finger is no pinch and leaves the measured distances alone.
  if (!touches || touches->count() < 2) return;
  isMultiTouch_ = true;
  touchCount_ = static_cast<int>(touches->count());
  const auto all = touches->allObjects();
  const CGPoint a = all[0]->locationInView();
  const CGPoint b = all[1]->locationInView();
  const float distance = std::hypot(a.x - b.x, a.y - b.y);
  // 0 stands for not yet measured, so the first move with two fingers sets the start and later
  // ones change only the end.
  if (touch_distance_ == 0) touch_distance_ = distance;
  end_touch_distance_ = distance;
}

void FightPlayer::vxTouchesEnded(VxTouchSet* touches, VxEvent* /*event*/) {
  if (!isMultiTouch_) {
    touch_distance_ = 0;
    end_touch_distance_ = 0;
    return;
  }
  // Fingers may lift one by one: of 2, the first leaves 1 and the gesture waits; the second leaves
  // 0 and it is judged.
  touchCount_ -= touches ? static_cast<int>(touches->count()) : 0;
  if (touchCount_ > 0) return;
  // Whole units count, and the change must exceed the limit, so small movements do nothing.
  const float change = std::trunc(std::fabs(end_touch_distance_ - touch_distance_));
  const bool pad = gameui::onPad();
  if (change > static_cast<float>(pad ? kPinchPad : kPinchPhone)) {
    const CGSize win = gameui::windowSize();
    // Spreading the fingers closes the head icons and sends the speed buttons out past the top
    // right corner; closing them brings both back.
    if (end_touch_distance_ > touch_distance_) {
      if (group1_) group1_->closeHeadIcon();
      if (group2_) group2_->closeHeadIcon();
      const float off = pad ? 50.0f : 25.0f;
      moveSpeedButtons({win.width + off, win.height + off});
    } else {
      if (group1_) group1_->openHeadIcon();
      if (group2_) group2_->openHeadIcon();
      moveSpeedButtons(speedButtonPosition());
    }
  }
  // Reset whether or not the change was large enough, so the next gesture starts from nothing.
  isMultiTouch_ = false;
  touchCount_ = 0;
  touch_distance_ = 0;
  end_touch_distance_ = 0;
}

void FightPlayer::vxTouchesCancelled(VxTouchSet* touches, VxEvent* event) { vxTouchesEnded(touches, event); }

void FightPlayer::moveSpeedButtons(CGPoint to) {
  for (int level = 0; level < kSpeedLevels; ++level) {
    // The buttons are found by tag, one number for each level; a level without a button is passed
    // over.
    VxNode* button = getChildByTag(kSpeedButtonTag + level);
    if (!button) continue;
    // A pinch can follow before the last move has ended, and two moves at once would pull the
    // button both ways.
    button->stopAllActions();
    button->runAction(VxMoveTo::actionWithDuration(kPinchMoveTime, to));
  }
}

// The resting place in the top right corner, one point shared by the buttons of all levels.
CGPoint FightPlayer::speedButtonPosition() const {
  const CGSize win = gameui::windowSize();
  return gameui::onPad() ? CGPoint{win.width - 15, win.height - 10} : CGPoint{win.width - 7.5f, win.height - 5};
}
