#include "social/RoleOption.h"

#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "quest/TaskManager.h"
#include "social/ChatPanelBase.h"
#include "social/SocialHelper.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

platform::WeakRef<RoleOption>& roleOptionInstance() {
  static platform::WeakRef<RoleOption> ring;
  return ring;
}

// The signed-in player walks the last leg of a path.
bool ownPlayerArriving() {
  RoleManager* roles = RoleManager::existing();
  RolePlayer* own = roles ? roles->player() : nullptr;
  return own && own->isPrepareMoveEnd();
}

}  // namespace

RoleOption* RoleOption::existing() { return roleOptionInstance().lock().get(); }

RoleOption* RoleOption::shared() {
  if (RoleOption* ring = existing()) return ring;
  if (!GameLayer::isShowing()) return nullptr;
  VxNode* content = GameLayer::shared()->content();
  if (!content) return nullptr;
  Ref<RoleOption> ring = node();
  if (!ring) return nullptr;
  ring->setVisible(false);
  content->addChild(ring, kContentZ);
  roleOptionInstance() = ring.get();
  return ring.get();
}

void RoleOption::stopAll() {
  Ref<RoleOption> ring = roleOptionInstance().lock();
  roleOptionInstance().reset();
  if (!ring) return;
  ring->unscheduleAllSelectors();
  ring->removeFromParentAndCleanup(true);
}

CGPoint RoleOption::buttonPlace(int tag) {
  const float radius = gameui::onPad() ? 110.0f : 55.0f;
  const double angle = std::numbers::pi * (0.8 - 0.2 * (tag - kFirstButtonTag));
  return CGPoint{static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
}

VxSimpleButton* RoleOption::button(int tag) const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(tag));
}

RolePlayer* RoleOption::role() const { return role_.lock().get(); }

void RoleOption::onEnter() {
  VxLayer::onEnter();
  for (int tag = kDuelTag; tag <= kFriendTag; ++tag) {
    if (getChildByTag(tag)) continue;
    const int n = tag - kFirstButtonTag + 1;
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(
        fmt::format("images/ui/sociality/a{}_1.png", n), fmt::format("images/ui/sociality/a{}_2.png", n),
        fmt::format("images/ui/sociality/a{}_3.png", n), this, VX_SEL(RoleOption::doLogic));
    if (!button) continue;
    button->setTag(tag);
    button->setPriority(kButtonPriority);
    button->setDelayTime(kClickDelay);
    button->setPosition(buttonPlace(tag));
    button->setVisible(visible());
    addChild(button, kButtonZ);
  }
}

void RoleOption::onExit() {
  role_.reset();
  if (roleOptionInstance().lock().get() == this) roleOptionInstance().reset();
  VxLayer::onExit();
}

void RoleOption::setVisible(bool shown) {
  VxLayer::setVisible(shown);
  for (int tag = kFirstButtonTag; tag <= kLastButtonTag; ++tag) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(shown);
  }
}

void RoleOption::binding(RolePlayer* figure) {
  if (Ref<RolePlayer> bound = role_.lock()) bound->setIsSelected(false);
  role_.reset();
  if (!figure) {
    setVisible(false);
    showExit();
    return;
  }
  // A figure not shown, or a tap while the player arrives: the ring keeps
  // its look, and its next following step, finding no figure, unbinds it.
  if (!figure->isShow() || ownPlayerArriving()) return;
  role_ = figure;
  figure->setIsSelected(true);
  setVisible(true);
  showEnter();
}

void RoleOption::setRole(RolePlayer* figure) {
  role_ = figure;
  if (figure) setVisible(true);
}

void RoleOption::showEnter() {
  schedule(VX_SEL(RoleOption::checkTimer), kFollowInterval);
  for (int tag = kFirstButtonTag; tag <= kLastButtonTag; ++tag) {
    VxNode* child = getChildByTag(tag);
    if (!child) continue;
    child->setPosition(CGPoint{0, 0});
    child->setVisible(true);
    child->stopAllActions();
    child->runAction(
        VxEaseBackOut::actionWithAction(VxMoveTo::actionWithDuration(kSpringTime, buttonPlace(tag))));
  }
}

void RoleOption::showExit() { unschedule(VX_SEL(RoleOption::checkTimer)); }

void RoleOption::checkTimer(float) {
  if (!visible()) return;
  Ref<RolePlayer> figure = role_.lock();
  if (!figure) {
    binding(nullptr);
    return;
  }
  const CGPoint at = figure->position();
  setPosition(CGPoint{at.x, at.y + figure->getRolePlayerSize().height * 3 / 4});
  setVisible(figure->visible());
}

void RoleOption::updateBattleDelay(float) { battleDelay_ = false; }

void RoleOption::doLogic(platform::Object* sender) {
  auto* pressed = dynamic_cast<VxNode*>(sender);
  if (!pressed || !gameui::Window::checkPlayerCanRun() || !visible()) return;
  // The ring may be unbound, or even removed, by what an action starts.
  const Ref<RoleOption> keep(this);
  if (!ownPlayerArriving()) {
    RoleManager* roles = RoleManager::existing();
    if (RolePlayer* own = roles ? roles->player() : nullptr) own->stopMoveAndTask();
    const Ref<RolePlayer> figure = role_.lock();
    const std::int32_t playerId = figure ? figure->player_id() : 0;
    const std::string name = figure ? figure->name() : std::string();
    switch (pressed->tag()) {
      case kDuelTag:
        if (battleDelay_) return;
        battleDelay_ = true;
        if (figure && playerId > 0) {
          if (TaskManager* tasks = TaskManager::existing()) tasks->freeTaskStep();
          FightManager::shared()->startFightPlayerBySociality(playerId, nullptr, {});
        }
        scheduleOnce(VX_SEL(RoleOption::updateBattleDelay), kBattleDelay);
        break;
      case kLookTag:
        if (figure) SocialHelper::shared()->socialGetInfo(playerId, name);
        break;
      case kChatTag:
        if (figure) ChatPanelBase::sendPrivateChannle(name, playerId);
        break;
      case kFriendTag:
        if (figure && playerId > 0) SocialHelper::shared()->socialAction(playerId, SocialHelper::kAddFriend);
        break;
      default:
        break;
    }
  }
  binding(nullptr);
}
