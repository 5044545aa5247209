/*
 * Picks which of a monster's frame sets to load and which to play. showFigure, in the base,
 * decides whether the folder is there and calls showFigureFolder, whose loads fill f1_ and f2_.
 * Each arrival and each change of facing ends in loadMonsterAnimation, which plays the set that
 * fits or leaves things as they are.
 */
#include "world/AnimationMonster.h"

#include <fmt/format.h>

#include "world/AnimationHelper.h"

void AnimationMonster::onEnter() {
  AnimationViewer::onEnter();
  monsterDir_ = 5;
  setAnchorPoint(CGPoint{0.5f, 0});
}

void AnimationMonster::onExit() {
  f1_.reset();
  f2_.reset();
  aniName_.clear();
  AnimationViewer::onExit();
}

void AnimationMonster::showAnimationByMonsterId(int monsterId, int type) {
  targetId_ = monsterId;
  targetType_ = type;
  showPlaceholder();
  checkLoadMonster();
}

void AnimationMonster::checkLoadMonster() { showFigure(false); }

std::string AnimationMonster::figureName() const { return fmt::format("m{}", targetId_); }

void AnimationMonster::showFigureFolder(const std::string& path) {
  removePlaceholder();
  // The sets of an earlier figure never arrive here.
  checkRemoveHelp();
  // Cleared before the loads start: a fully cached set arrives inside the starting call, and
  // clearing later would throw it away.
  f1_.reset();
  f2_.reset();
  if (targetType_ == 1) {
    setHelp(AnimationHelper::loadFileByFileFullPath(path + "/1/", "%d.png", this,
                                                    VX_SEL(AnimationMonster::didLoadAnimation1)));
    setHelp(AnimationHelper::loadFileByFileFullPath(path + "/2/", "%d.png", this,
                                                    VX_SEL(AnimationMonster::didLoadAnimation2)));
  } else {
    setHelp(AnimationHelper::loadFileByFileFullPath(path + "/3/", "%d.png", this,
                                                    VX_SEL(AnimationMonster::didLoadAnimation1)));
  }
}

void AnimationMonster::didLoadAnimation1(const Frames& frames) {
  f1_ = frames;
  loadMonsterAnimation();
}

void AnimationMonster::didLoadAnimation2(const Frames& frames) {
  f2_ = frames;
  loadMonsterAnimation();
}

void AnimationMonster::loadMonsterAnimation() {
  const std::optional<Frames>* set = nullptr;
  if (targetType_ == 2 && f1_) {
    set = &f1_;
  } else if (monsterDir_ == 5) {
    set = &f1_;
  } else if (monsterDir_ == 1) {
    set = &f2_;
  }
  // A set not yet arrived and one that arrived empty both leave the picture alone. A type 1
  // monster facing 1 thus ignores the arrival of set 1 and starts when set 2 is in.
  if (!set || !*set || (*set)->empty()) return;
  AnimationPlayer::playAnimation(**set, kEffectDelay);
}

void AnimationMonster::setMonster_dir(int dir) {
  if (dir == monsterDir_) return;
  monsterDir_ = dir;
  loadMonsterAnimation();
}
