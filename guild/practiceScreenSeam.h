#pragma once
// Where the practice entry windows open the practice team screen: as the
// leader of a new team on a box, or as a member of a joined one.

#include <cstdint>

struct PracticeScreenOpening {
  std::int32_t boxId = 0;
  std::int32_t teamId = 0;
  bool leader = false;
};

void openPracticeTeamScreen(std::int32_t boxId, std::int32_t teamId, bool leader);
// The last opening asked for (tests).
const PracticeScreenOpening& lastPracticeScreenOpening();
