#include "battle/FightCharacter.h"

#include "world/ActionMove.h"

CGPoint FightCharacter::standPosition(std::int32_t, bool, float, float, bool) { return {}; }
std::optional<_vxColor3B> FightCharacter::qualityColor(const std::string&, std::int32_t) { return std::nullopt; }
std::int32_t FightCharacter::figureOffset(std::int32_t, std::int32_t, std::int32_t, bool) { return 0; }
bool FightCharacter::isBigBoss(std::int32_t, std::int32_t) { return false; }
void FightCharacter::show(const std::string&) {}
void FightCharacter::action(const std::string&) {}
void FightCharacter::actionStart(const std::string&) {}
void FightCharacter::actionOver() {}
void FightCharacter::actionNext(float) {}
void FightCharacter::cutHP(std::int32_t, std::int32_t, bool, bool, bool) {}
void FightCharacter::cutHpOver() {}
void FightCharacter::showPower(std::int32_t) {}
void FightCharacter::showDie() {}
void FightCharacter::showReadySkill() {}
void FightCharacter::showRemoveReadySkill() {}
void FightCharacter::readySkill() {}
void FightCharacter::removeReady() {}
void FightCharacter::moveTo(const std::string&) {}
void FightCharacter::moveEnd() {}
void FightCharacter::goBack() {}
void FightCharacter::goBackStart(float) {}
void FightCharacter::backEnd() {}
void FightCharacter::showAttack() {}
void FightCharacter::attackTarget() {}
void FightCharacter::attackOver() {}
void FightCharacter::showSkill() {}
void FightCharacter::skillStart() {}
void FightCharacter::skillTarget() {}
void FightCharacter::skillOver() {}
void FightCharacter::addStatus(std::int32_t, std::int32_t, const std::string&) {}
void FightCharacter::updateStatus(std::int32_t, std::int32_t) {}
void FightCharacter::removeStatus(std::int32_t, std::int32_t) {}
void FightCharacter::showStatusTips(const std::string&) {}
void FightCharacter::showStatusEffect(const std::string&, std::int32_t) {}
void FightCharacter::showEffect(std::int32_t, std::int32_t) {}
void FightCharacter::showEffectAdd() {}
void FightCharacter::showEffectBok() {}
void FightCharacter::showEffectCob() {}
void FightCharacter::showEffectCot() {}
void FightCharacter::showEffectCpr() {}
void FightCharacter::showEffectMis() {}
void FightCharacter::showEffectPen() {}
void FightCharacter::showActionEffect(std::int32_t, bool) {}
void FightCharacter::endShow() {}
void FightCharacter::misEnd() {}
void FightCharacter::viewDie() {}
void FightCharacter::viewDieOver() {}
void FightCharacter::showStand() {}
void FightCharacter::showName() {}
void FightCharacter::hideName() {}
void FightCharacter::removeName() {}
void FightCharacter::showHP() {}
void FightCharacter::updateHP() {}
void FightCharacter::hideHP() {}
void FightCharacter::removeHP() {}
void FightCharacter::showEff() {}
void FightCharacter::hideEff() {}
void FightCharacter::updateSpeed() {}
void FightCharacter::showInfo() {}
void FightCharacter::hideInfo(float) {}
void FightCharacter::updateInfo() {}
CGPoint FightCharacter::getStandPosition() const { return {}; }
void FightCharacter::setPosition(const CGPoint& position) { VxSprite::setPosition(position); }
void FightCharacter::onEnter() { VxSprite::onEnter(); }
void FightCharacter::onExit() { VxSprite::onExit(); }
void FightCharacter::checkTimer(float) {}
bool FightCharacter::vxTouchBegan(VxTouch*, VxEvent*) { return false; }
void FightCharacter::vxTouchEnded(VxTouch*, VxEvent*) {}
FightPlayer* FightCharacter::player() const { return nullptr; }
bool FightCharacter::isCurrentUser() const { return false; }
CGPoint FightCharacter::aboveHead(float, float) const { return {}; }
void FightCharacter::handBack() {}
Ref<VxFiniteTimeAction> FightCharacter::callOn(void (FightCharacter::*)()) { return nullptr; }
