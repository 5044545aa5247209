#pragma once
// Stand-in for the NPC manager until NPCs are built: the map manager places
// the map's NPCs while it loads a map. The stand-in records each placement
// (id, tile, direction) in order, draws nothing and answers nothing.

#include <cstdint>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class NPCManager : public platform::Object {
 public:
  struct Placement {
    std::int32_t npcId = 0;
    CGPoint tile{};
    std::int32_t direction = 0;
  };

  // The manager, made on first use; stopAll forgets it.
  static NPCManager* shared();
  static void stopAll();

  // Places the NPC `npcId` on `tile` facing `direction`.
  void addNPCById(std::int32_t npcId, const CGPoint& tile, std::int32_t direction);
  // Forgets every NPC placed.
  void clearAllNPC();

  const std::vector<Placement>& placements() const { return placements_; }

 private:
  std::vector<Placement> placements_;
};
