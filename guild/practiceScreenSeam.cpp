/*
 * Opening the practice team screen records the request, then marks the screen open.
 */
#include "guild/practiceScreenSeam.h"

#include "guild/UnionPracticeConfigTeam.h"

namespace {

PracticeScreenOpening& practiceSeamLast() {
  static PracticeScreenOpening last;
  return last;
}

}  // namespace

void openPracticeTeamScreen(std::int32_t boxId, std::int32_t teamId, bool leader) {
  practiceSeamLast() = PracticeScreenOpening{boxId, teamId, leader};
  UnionPracticeConfigTeam::setOpen(true);
}

// Refers to the one static record, so the next opening changes it.
const PracticeScreenOpening& lastPracticeScreenOpening() { return practiceSeamLast(); }
