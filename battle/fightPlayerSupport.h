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

// The members of a team text whose member texts the record's readers take;
// nothing for a team text they refuse.
std::vector<MemberResources> memberResources(std::string_view teamText);

// The battle manager, as the playback and its result screen ask it: whether
// the playback may go on (the connection may have dropped), the cache purge
// around the playback's start, the outcome, the battle's fight id and kind,
// and the three ways out (leave, fight again, the submission text).
bool isPlay();
void cleanMemory();
void setIsWin(bool isWin);
int fightId();
int fightType();
void endFight();
void fightAgain();
std::string figthSub();

}  // namespace fightplayer
