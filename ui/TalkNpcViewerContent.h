// The loader of an NPC's dialogue portrait.
#pragma once

#include <cstdint>

#include "ui/AnchoredViewerContent.h"

namespace gameui {

class TalkNpcViewerContent : public AnchoredViewerContent {
 public:
  static Ref<TalkNpcViewerContent> node() { return makeNode<TalkNpcViewerContent>(); }
  static Ref<TalkNpcViewerContent> create(std::int32_t npcId);
  void loadNpc(std::int32_t npcId);
  // "npc_big_%d.png" under type 70.
  void showNpc();
  VxSprite* viewer() const { return picture_.get(); }

 private:
  std::int32_t npc_id_ = 0;
};

}  // namespace gameui
