#include "battle/fightPlayerSupport.h"

#include <fmt/format.h>

#include "battle/FightManager.h"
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
    if (!fields) continue;
    MemberResources member;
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

bool isPlay() { return true; }
void cleanMemory() {}
void setIsWin(bool /*isWin*/) {}
int fightId() { return 0; }
int fightType() { return 0; }
void endFight() {}
void fightAgain() {}
std::string figthSub() { return {}; }

}  // namespace fightplayer
