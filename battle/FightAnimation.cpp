#include "battle/FightAnimation.h"

float FightAnimation::frameTime() { return kFrameTime; }
std::string FightAnimation::figureFolder(const std::string& name, int dir, const std::string& kind) {
  return std::string(kFigureRoot) + name + "/" + std::to_string(dir) + "/" + kind + "/";
}
std::string FightAnimation::cutText(std::int32_t value) {
  return value < 0 ? "." + std::to_string(-static_cast<std::int64_t>(value)) : "/" + std::to_string(value);
}
bool FightAnimation::chkeckHasAnimation(const std::string&, int) const { return false; }
void FightAnimation::showAnimationStandByName(const std::string&) {}
void FightAnimation::unshowAnimationStand() {}
void FightAnimation::updateStand(float) {}
void FightAnimation::updateSpeed() {}
void FightAnimation::showAnimationFightByName(const std::string&, const Ref<VxFiniteTimeAction>&,
                                              const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::showAnimationSkillByName(const std::string&, const Ref<VxFiniteTimeAction>&,
                                              const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::showAnimationBokByName(const std::string&, const Ref<VxFiniteTimeAction>&,
                                            const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::showAnimationHurtByName(const std::string&, const Ref<VxFiniteTimeAction>&,
                                             const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::addCall(const Ref<VxFiniteTimeAction>& call, const Ref<VxFiniteTimeAction>& end) {
  if (call) targetCall_ = call;
  if (end) targetEnd_ = end;
}
void FightAnimation::playAnimation(const Frames&) {}
void FightAnimation::showEffect(const std::string&) {}
void FightAnimation::showEffect(const std::string&, const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::showEffectForever(const std::string&) {}
void FightAnimation::showActionEffect(const std::string&) {}
void FightAnimation::showActionEffect(const std::string&, const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::showCut(std::int32_t, float) {}
void FightAnimation::doShowCut(float) {}
void FightAnimation::remove() {
  targetCall_ = nullptr;
  targetEnd_ = nullptr;
  AnimationViewer::remove();
}
void FightAnimation::onEnter() { AnimationViewer::onEnter(); }
void FightAnimation::onExit() { AnimationViewer::onExit(); }
void FightAnimation::showOnce(const std::string&, const char*, const Ref<VxFiniteTimeAction>&,
                              const Ref<VxFiniteTimeAction>&) {}
void FightAnimation::loadOnce(const std::string&) {}
void FightAnimation::didLoadOnce(const Frames&) {}
