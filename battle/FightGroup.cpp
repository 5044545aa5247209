#include "battle/FightGroup.h"

#include "battle/FightCharacter.h"

FightGroup::~FightGroup() = default;
CGPoint FightGroup::iconPosition(bool, float, float, bool) { return {}; }
CGPoint FightGroup::effectPoint(const std::vector<CGPoint>&, std::int32_t) { return {}; }
std::vector<std::pair<std::string, std::string>> FightGroup::buffRows(const platform::Dict&) { return {}; }
void FightGroup::setGroupInfo(const std::string&) {}
void FightGroup::loadIndex(const std::string&, const std::string&) {}
void FightGroup::setGroupTeam(const std::string&) {}
void FightGroup::showTeamIcon(const std::string&, const std::string&) {}
void FightGroup::loadTeam(const std::string&) {}
bool FightGroup::isCurrentUser() const { return groupId_ != 0; }
bool FightGroup::checkPlayerInGroup() const { return false; }
bool FightGroup::checkPlayerInGroup(std::int32_t) const { return false; }
FightCharacter* FightGroup::getCharacterByIndex(std::int32_t index) const {
  for (const auto& c : groups_)
    if (c->index() == index) return c.get();
  return nullptr;
}
std::int32_t FightGroup::getLiveCount() const {
  std::int32_t n = 0;
  for (const auto& c : groups_)
    if (!c->isDie()) ++n;
  return n;
}
void FightGroup::showEffect(std::int32_t, std::int32_t) {}
void FightGroup::openHeadIcon() {}
void FightGroup::closeHeadIcon() {}
void FightGroup::hideInfo() {}
void FightGroup::updateSpeed() {}
CGPoint FightGroup::getIconPosition() const { return {}; }
void FightGroup::doShowBuff(platform::Object*) {}
void FightGroup::showBuff(const platform::Value&, std::int32_t) {}
void FightGroup::hideBuff() {}
VxNode* FightGroup::headIcon() const { return nullptr; }
VxNode* FightGroup::buffBox() const { return nullptr; }
void FightGroup::removeCharacters() {}
