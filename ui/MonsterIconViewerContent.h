// The loader of a monster head.
#pragma once

#include <cstdint>

#include "ui/AnchoredViewerContent.h"

namespace gameui {

class MonsterIconViewerContent : public AnchoredViewerContent {
 public:
  static Ref<MonsterIconViewerContent> node() { return makeNode<MonsterIconViewerContent>(); }
  static Ref<MonsterIconViewerContent> create(std::int32_t monsterId);
  void loadMonsterIcon(std::int32_t monsterId);
  // "monster_icon_%d.png" under type 61.
  void loadMonsterIcon();
  // The node, then the outline of its content rectangle in the current
  // drawing colour.
  void draw() override;
  VxSprite* icon() const { return picture_.get(); }

 private:
  std::int32_t monster_id_ = 0;
};

}  // namespace gameui
