#include "battle/fightPlayerSupport.h"

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"

namespace fightplayer {

namespace {
constexpr std::size_t kReadMemberFields = 16;
constexpr std::size_t kEffectFields = 18;
// Roles of these target ids and above wear no suit.
constexpr int kSuitTargetLimit = 7;
}  // namespace

std::vector<MemberResources> memberResources(std::string_view teamText) {
  std::vector<MemberResources> members;
  const std::vector<std::string> parts = platform::split(teamText, '=');
  if (parts.size() < 2 || parts[1].empty()) return members;
  for (const std::string& memberText : platform::split(parts[1], '|')) {
    const std::vector<std::string> fields = platform::split(memberText, ':');
    if (fields.size() < kReadMemberFields) continue;
    MemberResources member;
    const int suit = platform::intValueOfText(fields[15]);
    const int targetId = platform::intValueOfText(fields[8]);
    member.figure = suit > 0 && targetId < kSuitTargetLimit ? fmt::format("{}_{}", fields[1], suit) : fields[1];
    member.skillName = platform::intValueOfText(fields[12]);
    if (fields.size() >= kEffectFields) {
      member.attackEffect = platform::intValueOfText(fields[16]);
      member.skillEffect = platform::intValueOfText(fields[17]);
    }
    members.push_back(std::move(member));
  }
  return members;
}

bool isPlay() { return true; }

void cleanMemory() {}

}  // namespace fightplayer
