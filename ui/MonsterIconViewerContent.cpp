/*
 * Shows one monster's picture, chosen by number, in an anchored viewer and outlines the content
 * rectangle on top of it.
 */
#include "ui/MonsterIconViewerContent.h"

#include <fmt/format.h>

#include "engine/render/vxDrawingPrimitives.h"
#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<MonsterIconViewerContent> MonsterIconViewerContent::create(std::int32_t monsterId) {
  auto loader = node();
  if (loader) loader->loadMonsterIcon(monsterId);
  return loader;
}

void MonsterIconViewerContent::loadMonsterIcon(std::int32_t monsterId) {
  monster_id_ = monsterId;
  loadMonsterIcon();
}

void MonsterIconViewerContent::loadMonsterIcon() {
  // The call handed over names this same method, which takes the number from monster_id_; the
  // overload with a parameter therefore stores the number before it calls this one.
  showStill({kMonsterIconType, fmt::format("monster_icon_{}.png", monster_id_),
             showCall(&MonsterIconViewerContent::loadMonsterIcon, "loadMonsterIcon"), Placement::Origin,
             Indicator::None},
            &picture_);
}

void MonsterIconViewerContent::draw() {
  AnchoredViewerContent::draw();
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

}  // namespace gameui
