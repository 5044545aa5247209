#pragma once
// The NPCs of the current map. The map manager places the map's NPCs when a
// map loads; quests, the chapter challenge, the abyss tower and the guild
// add or remove more; the world layer clears them when it removes the map.
// The manager keeps the NPCs it placed, in the order it placed them, and
// puts each into the world layer's content (when the layer exists).
//
// One instance, made on first use; stopAll (the world layer stopping)
// drops it. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "world/GameNPC.h"

class NPCManager : public platform::Object {
 public:
  static NPCManager* shared();
  static void stopAll();

  // Places a new NPC `npcId` on the centre of `tile`, mirrored by
  // `direction`, and lists it.
  GameNPC* addNPCById(std::int32_t npcId, const CGPoint& tile, std::int32_t direction);
  // The same, tagged first, with a tap callback (`call` of `target`, not
  // kept alive) that replaces the default tap.
  GameNPC* addNPCById(std::int32_t npcId, const CGPoint& tile, std::int32_t direction,
                      platform::Object* target, const GameNPC::Call& call, int tag);

  // The last listed NPC of that id, or null.
  GameNPC* getNPCById(std::int32_t npcId) const;
  // The talk point of the first listed NPC of that id, or (0, 0).
  CGPoint getNPCPointById(std::int32_t npcId) const;
  // Removes what getNPCById finds from its parent and from the list.
  void removeNPCById(std::int32_t npcId);
  // Removes every listed NPC from its parent and empties the list.
  void clearAllNPC();

  // Binds the quest to every NPC of that id.
  void bondTask(NPCQuest* task, std::int32_t npcId);
  // Unbinds it from every NPC that holds exactly that quest.
  void unbondTask(NPCQuest* task);
  // Clears every NPC's selection.
  void unSelectNPC();
  // Shows or hides the quest marker of every NPC of that id.
  void showNPC(std::int32_t npcId, bool showTips);
  // Hides every quest marker.
  void hideAllTips();
  // Hides every NPC whose quest is not `task`.
  void checkStageNpcByTask(NPCQuest* task);

  const std::vector<Ref<GameNPC>>& npcs() const { return npcs_; }

 private:
  std::vector<Ref<GameNPC>> npcs_;
};
