// The result screen of the battle layer: the outcome, the panels and
// buttons, the battle tip of a defeat and the reward of a won battle.

#include "battle/FightPlayer.h"

int FightPlayer::fightTipRow(std::uint32_t random) {
  return static_cast<int>((static_cast<std::uint64_t>(random) * kFightTipCount) >> 32);
}

std::string FightPlayer::rewardText(const platform::Value& /*d*/, const platform::Dict& /*playerInfo*/) { return {}; }

void FightPlayer::endActionFight(int /*winner*/, bool /*isShow*/) {}
void FightPlayer::didFigthReward(const platform::Value& /*reply*/, const platform::Value& /*arg*/) {}
void FightPlayer::doBack() {}
void FightPlayer::doReplay() {}
void FightPlayer::doSend() {}
void FightPlayer::doFightAgain() {}
void FightPlayer::doBackWithoutMenu(float /*dt*/) {}
