// The abyss tower's screen layer over the floor's map. As built so far it
// holds the menu of its buttons, switches the map's touches off and counts
// the automatic climb down; rows, buttons, banner and the countdown's
// picture are not drawn yet.

#include "dungeons/AbyssManager.h"
#include "engine/input/VxMenu.h"
#include "net/GameConnection.h"
#include "world/GameLayer.h"

void AbyssManager::onEnter() {
  VxLayer::onEnter();
  menu_ = VxMenu::node();
  if (menu_) addChild(menu_);
  addAboutBox();
  showBack();
  showBuff();
  showEnterFloor();
}

void AbyssManager::onExit() {
  if (GameLayer::isShowing()) {
    if (VxNode* content = GameLayer::shared()->content()) {
      for (int tag : {kBuffMarkerTag, kBuffGlowTag, kBoxOpenAnimation1Tag, kBoxOpenAnimation2Tag, kBoxOpenTag,
                      kBoxButtonTag}) {
        content->removeChildByTag(tag, true);
      }
    }
  }
  removeAllChildrenWithCleanup(true);
  menu_ = nullptr;
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

Ref<VxNode> AbyssManager::getLabelBGWithIconPath(const std::string&, const std::string&, float) {
  return nullptr;
}

void AbyssManager::showInfo() {
  showBuff();
  showEnterFloor();
  if (status_ == kStatusByHand) return;
  if (status_ == kStatusAuto) {
    if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(false);
    showCountdown();
  }
}

void AbyssManager::showBack() {}

void AbyssManager::checkAutoButton() {}

void AbyssManager::showEnterFloor() {}

void AbyssManager::removeNode(VxNode* node) {
  if (node) node->removeFromParentAndCleanup(true);
}

std::string AbyssManager::getText(int) const { return {}; }

std::string AbyssManager::getFloorStringWith(int) const { return {}; }

void AbyssManager::showCountdown(float) {
  unschedule(VX_SEL(AbyssManager::showCountdown));
  if (autoTimes_ < 0) {
    removeCountdown();
    scheduleRestart();
    return;
  }
  schedule(VX_SEL(AbyssManager::showCountdown), 1.0f);
  --autoTimes_;
}

void AbyssManager::removeCountdown() {}
