/*
 * Keeps the placed NPCs in one list and applies each change by walking it for the matching
 * entries. A new NPC gets its tag, id, place and direction, is hung under the world layer's
 * content if that layer is showing, and is then listed. The list holds strong references, so an
 * NPC without a parent stays alive here until it is removed or the manager goes.
 */
#include "world/NPCManager.h"

#include <algorithm>

#include "world/GameLayer.h"
#include "world/MapManager.h"

namespace {

Ref<NPCManager>& npcManagerInstance() {
  static Ref<NPCManager> shared;
  return shared;
}

void removeFromParent(GameNPC* npc) {
  if (npc && npc->parent()) npc->removeFromParentAndCleanup(true);
}

}  // namespace

NPCManager* NPCManager::shared() {
  if (!npcManagerInstance()) npcManagerInstance() = make<NPCManager>();
  return npcManagerInstance().get();
}

void NPCManager::stopAll() { npcManagerInstance().reset(); }

GameNPC* NPCManager::addNPCById(std::int32_t npcId, const CGPoint& tile, std::int32_t direction) {
  return addNPCById(npcId, tile, direction, nullptr, {}, kVxNoTag);
}

GameNPC* NPCManager::addNPCById(std::int32_t npcId, const CGPoint& tile, std::int32_t direction,
                                platform::Object* target, const GameNPC::Call& call, int tag) {
  Ref<GameNPC> npc = GameNPC::node();
  if (!npc) return nullptr;
  npc->setTag(tag);
  npc->setNpcId(npcId);
  if (MapManager* map = MapManager::existing()) npc->setPosition(map->getTileToPosition(tile));
  npc->setDirection(direction);
  // Without a showing layer the NPC is still listed but has no parent, which is why
  // removeFromParent tests for one.
  if (GameLayer::isShowing()) {
    if (VxNode* content = GameLayer::shared()->content()) content->addChild(Ref<VxNode>(npc));
  }
  // Both are needed: with only a target or only a call, the NPC keeps its default tap.
  if (target && call) {
    npc->setCall(call);
    npc->setCalltarget(target);
  }
  npcs_.push_back(npc);
  return npc.get();
}

GameNPC* NPCManager::getNPCById(std::int32_t npcId) const {
  // Searches from the back, so with listed ids 7, 9, 7 a search for 7 gives the third entry, while
  // getNPCPointById gives the first one's point.
  const auto found = std::find_if(npcs_.rbegin(), npcs_.rend(),
                                  [npcId](const Ref<GameNPC>& npc) { return npc->npcId() == npcId; });
  return found == npcs_.rend() ? nullptr : found->get();
}

CGPoint NPCManager::getNPCPointById(std::int32_t npcId) const {
  const auto found = std::find_if(npcs_.begin(), npcs_.end(),
                                  [npcId](const Ref<GameNPC>& npc) { return npc->npcId() == npcId; });
  return found == npcs_.end() ? CGPoint{0, 0} : (*found)->getPlayerPoint();
}

void NPCManager::removeNPCById(std::int32_t npcId) {
  // Holds the NPC through its removal from the parent and then serves as the key to its list
  // entry. One NPC goes per call, so older ones with the same id stay.
  const Ref<GameNPC> npc(getNPCById(npcId));
  if (!npc) return;
  removeFromParent(npc.get());
  npcs_.erase(std::find(npcs_.begin(), npcs_.end(), npc));
}

void NPCManager::clearAllNPC() {
  // Taken out first: a removal may call back into the manager.
  const std::vector<Ref<GameNPC>> removed = std::move(npcs_);
  npcs_.clear();
  for (const Ref<GameNPC>& npc : removed) removeFromParent(npc.get());
}

void NPCManager::bondTask(NPCQuest* task, std::int32_t npcId) {
  for (const Ref<GameNPC>& npc : npcs_) {
    if (npc->npcId() == npcId) npc->setTask(task);
  }
}

void NPCManager::unbondTask(NPCQuest* task) {
  if (!task) return;
  for (const Ref<GameNPC>& npc : npcs_) {
    // Matches by pointer, so an NPC that was bound to another quest since then keeps that one.
    if (npc->task() == task) npc->setTask(nullptr);
  }
}

void NPCManager::unSelectNPC() {
  for (const Ref<GameNPC>& npc : npcs_) npc->setIsSelected(false);
}

void NPCManager::showNPC(std::int32_t npcId, bool showTips) {
  for (const Ref<GameNPC>& npc : npcs_) {
    if (npc->npcId() != npcId) continue;
    if (showTips) {
      npc->showAlert();
    } else {
      npc->hideAlert();
    }
  }
}

void NPCManager::hideAllTips() {
  for (const Ref<GameNPC>& npc : npcs_) npc->hideAlert();
}

void NPCManager::checkStageNpcByTask(NPCQuest* task) {
  for (const Ref<GameNPC>& npc : npcs_) {
    // With a null task the NPCs without a quest are left as they are. Nothing is made visible
    // here, so an NPC hidden by an earlier call stays hidden.
    if (npc->task() != task) npc->setVisible(false);
  }
}
