// The speed levels of the battle layer: the factors the "fightSpeeds"
// setting gives, the player's stored level, the speed button and the free
// speed-ups the server grants.

#include "battle/FightPlayer.h"

FightPlayer::SpeedLevels FightPlayer::speedLevelsFor(std::string_view /*fightSpeeds*/, std::int64_t /*vip*/) {
  return {};
}

std::string FightPlayer::speedKeyFor(std::int64_t playerId) { return "fight_speed_" + std::to_string(playerId); }

void FightPlayer::loadPlayerSpeedLevel() {}
void FightPlayer::showSpeedBtns() {}
void FightPlayer::hideSpeedBtns() {}
void FightPlayer::updateSpeedBtns() {}
void FightPlayer::doSpeed(platform::Object* /*button*/) {}
void FightPlayer::doFreeSpeed(platform::Object* /*button*/, float /*speed*/) {}
void FightPlayer::didGetNotVIPSpeed(const platform::Value& /*reply*/, const platform::Value& /*arg*/) {}
void FightPlayer::addTimesSprite(CGPoint /*point*/, int /*times*/) {}
void FightPlayer::hideTimesSprite() {}
void FightPlayer::showSpeedTextWithPosition(CGPoint /*point*/) {}
void FightPlayer::updateSpeed() {}
