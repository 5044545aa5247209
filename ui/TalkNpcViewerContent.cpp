/*
 * Keeps the NPC id in a field so that showNpc, which is also passed to showStill as a selector,
 * can build the file name without arguments.
 */
#include "ui/TalkNpcViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<TalkNpcViewerContent> TalkNpcViewerContent::create(std::int32_t npcId) {
  auto loader = node();
  if (loader) loader->loadNpc(npcId);
  return loader;
}

void TalkNpcViewerContent::loadNpc(std::int32_t npcId) {
  npc_id_ = npcId;
  showNpc();
}

void TalkNpcViewerContent::showNpc() {
  // Id 7 gives "npc_big_7.png".
  showStill({kTalkNpcType, fmt::format("npc_big_{}.png", npc_id_), VX_SEL(TalkNpcViewerContent::showNpc),
             Placement::Origin, Indicator::None},
            &picture_);
}

}  // namespace gameui
