#pragma once
// What the battle playback reads of a record's team texts before it builds
// anything, and the few questions it puts to the battle manager, in one
// place.

#include <string>
#include <string_view>
#include <vector>

namespace fightplayer {

// The files one member text of a team needs: its figure folder (with the
// suit appended for a suited role), its skill-name picture number and its
// two effect packs (0 = none).
struct MemberResources {
  std::string figure;
  int skillName = 0;
  int attackEffect = 0;
  int skillEffect = 0;
};

// The members of a team text (header "=" members joined by "|" "=" buffs)
// whose member texts have the sixteen fields the readers need; nothing for
// a text of fewer than two parts.
std::vector<MemberResources> memberResources(std::string_view teamText);

// The battle manager: whether the playback may go on (the connection may
// have dropped), and the cache purge run around the playback's start.
bool isPlay();
void cleanMemory();

}  // namespace fightplayer
