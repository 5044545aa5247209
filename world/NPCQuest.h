#pragma once
// A quest as an NPC sees it when the quest is bound to the NPC: the quest's
// kind and the action of its next step pick the NPC's quest marker, and a
// tap on the NPC runs the quest's current step instead of the NPC's own
// message. The quests live above the world; their quest objects implement
// this, and the NPCs hold them without keeping them alive.

#include <cstdint>

#include "platform/foundation/Object.h"

class NPCQuest : public platform::Object {
 public:
  // The quest's kind (1 to 4 have markers of their own).
  virtual std::int32_t type() const = 0;
  // The action of the quest's next step.
  virtual std::int32_t getNextAction() const = 0;
  // Runs the quest's current step (a tap on a bound NPC).
  virtual void runStep() = 0;
};
