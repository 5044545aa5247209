// The abyss floor on the map: the guards or the boss as figures, the doors
// and the chest. As built so far the floor places only its doors; figures
// and the chest are not drawn yet, so a floor shows no chest.

#include "dungeons/AbyssManager.h"
#include "ui/uiDevice.h"
#include "world/GameNPC.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

// The centre of the first rectangle of `name` in the group "object", in map
// points: the map's iPad points, halved on the phone.
std::optional<CGPoint> abyssObjectCentre(const std::string& name) {
  MapManager* maps = MapManager::existing();
  if (!maps) return std::nullopt;
  const std::vector<CGRect> rects = maps->getFunctionRect(std::string("object"), name);
  if (rects.empty()) return std::nullopt;
  const CGRect& r = rects.front();
  const float scale = gameui::onPad() ? 1.0f : 0.5f;
  return CGPoint{(r.origin.x + r.size.width / 2) * scale, (r.origin.y + r.size.height / 2) * scale};
}

}  // namespace

void AbyssManager::showMonster() {}

void AbyssManager::showBoss() {}

void AbyssManager::addTransports() {}

void AbyssManager::removeTransports() { transportArray_.clear(); }

void AbyssManager::addNpc() { npcInfoArray_.clear(); }

void AbyssManager::removeNpcInfos() { npcInfoArray_.clear(); }

void AbyssManager::moveToNpc(GameNPC*) {}

void AbyssManager::doFightNpc() {}

void AbyssManager::showDoor(int door) {
  std::int32_t npcId = kDoorFirstNpc;
  std::string name = "door_1";
  if (door == kDoorSecond) {
    npcId = kDoorSecondNpc;
    name = "door_2";
  } else if (door == kDoorBack) {
    npcId = kDoorBackNpc;
    name = "door_back";
  }
  NPCManager* npcs = NPCManager::shared();
  MapManager* maps = MapManager::existing();
  if (!npcs || !maps || npcs->getNPCById(npcId)) return;
  const std::optional<CGPoint> centre = abyssObjectCentre(name);
  if (!centre) return;
  npcs->addNPCById(npcId, maps->getPositionToTile(*centre), 1, this, VX_SEL(AbyssManager::enterDoor), 0);
}

void AbyssManager::enterDoor(GameNPC* npc) {
  if (!npc || status_ == kStatusAuto) return;
  chooseNpcId_ = npc->npcId();
  RoleManager* roles = RoleManager::existing();
  if (!roles) return;
  roles->movePlayerTo(npc->position(), this, VX_SEL(AbyssManager::didEnterDoor));
}

void AbyssManager::addAboutBox() {}

bool AbyssManager::showBox() { return false; }

void AbyssManager::showBoxOpened() {}

void AbyssManager::removeBox() {}

void AbyssManager::boxActionDone() {}
