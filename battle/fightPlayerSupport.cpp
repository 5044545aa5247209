/*
 * Lists the resources a team text calls for and passes the playback's requests on to the battle
 * manager. The manager is looked up anew on each call and no pointer to it is kept, so these
 * functions also work when no battle is running. The memory purge, fight id and fight type go
 * through static calls and need no running manager.
 */
#include "battle/fightPlayerSupport.h"

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "battle/FightRecord.h"

namespace fightplayer {

namespace {
// Roles of these target ids and above wear no suit.
constexpr int kSuitTargetLimit = 7;
}  // namespace

std::vector<MemberResources> memberResources(std::string_view teamText) {
  std::vector<MemberResources> members;
  const std::optional<FightTeamText> team = FightRecord::readTeamText(teamText);
  if (!team) return members;
  for (const std::string& memberText : team->members) {
    const std::optional<FightMemberText> fields = FightRecord::readMemberText(memberText);
    // A member text that cannot be read is left out, so places in the result may differ from
    // places in the team text.
    if (!fields) continue;
    MemberResources member;
    // With animation "a" and suit 3, target id 6 gives "a_3", while target id 7 gives plain "a".
    member.figure = fields->suit_id > 0 && fields->targetId < kSuitTargetLimit
                        ? fmt::format("{}_{}", fields->animation, fields->suit_id)
                        : fields->animation;
    member.skillName = fields->show_skl_id;
    member.attackEffect = fields->eff_atk;
    member.skillEffect = fields->eff_skl;
    members.push_back(std::move(member));
  }
  return members;
}

// A playback shown without a manager (a test, a replay shown by hand) plays
// on, wins nothing and leaves by hiding itself.
bool isPlay() {
  FightManager* manager = FightManager::isFighting();
  return !manager || manager->isPlay();
}

void cleanMemory() { FightManager::cleanMemory(); }

void setIsWin(bool isWin) {
  if (FightManager* manager = FightManager::isFighting()) manager->setIsWin(isWin);
}

int fightId() { return FightManager::currentFightId(); }

int fightType() { return FightManager::getFightType(); }

void endFight() {
  if (FightManager* manager = FightManager::isFighting()) {
    manager->endFight();
  } else {
    FightPlayer::hide();
  }
}

void fightAgain() {
  if (FightManager* manager = FightManager::isFighting()) manager->fightAgain();
}

std::string figthSub() {
  FightManager* manager = FightManager::isFighting();
  // Without a manager the submission text is empty.
  return manager ? manager->getFigthSub() : std::string();
}

}  // namespace fightplayer
