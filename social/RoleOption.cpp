/*
 * Shows an arc of action buttons around a chosen figure in the game layer and runs the action of
 * the button pressed. One ring is made hidden on first demand and reused: binding ties it to a
 * figure, selects that figure, springs the buttons out and starts checkTimer. That timer keeps the
 * ring beside the figure and on the screen, and unbinds it when the figure is gone. The figure is
 * held weakly, so it may vanish at any time and is locked before use. A press ends in doLogic,
 * which normally unbinds the ring again.
 */
#include "social/RoleOption.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxDirector.h"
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

// Weak, because the game layer's content owns the ring as its child; when that lets it go,
// shared() makes another.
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

// Gives null while the game layer isn't showing or has no content, so callers must test the
// result.
RoleOption* RoleOption::shared() {
  if (RoleOption* ring = existing()) return ring;
  if (!GameLayer::isShowing()) return nullptr;
  VxNode* content = GameLayer::shared()->content();
  if (!content) return nullptr;
  Ref<RoleOption> ring = node();
  if (!ring) return nullptr;
  // Hidden before it is added, because onEnter gives the new buttons the ring's visibility.
  ring->setVisible(false);
  content->addChild(ring, kContentZ);
  roleOptionInstance() = ring.get();
  return ring.get();
}

void RoleOption::stopAll() {
  // The strong reference keeps the ring alive while it is taken from its parent. With no ring this
  // does nothing beyond clearing the slot.
  Ref<RoleOption> ring = roleOptionInstance().lock();
  roleOptionInstance().reset();
  if (!ring) return;
  ring->unscheduleAllSelectors();
  ring->removeFromParentAndCleanup(true);
}

CGPoint RoleOption::buttonPlace(int tag, bool below) {
  const float radius = gameui::onPad() ? 110.0f : 55.0f;
  // Starts at 144 degrees on the left and goes 36 degrees to the right for each tag: 144, 108, 72,
  // 36. On a pad the first button stands at about (-89, 65) and the second at (-34, 105). Below
  // the figure the same arc is mirrored by turning y round.
  const double angle = std::numbers::pi * (0.8 - 0.2 * (tag - kFirstButtonTag));
  const float y = static_cast<float>(radius * std::sin(angle));
  return CGPoint{static_cast<float>(radius * std::cos(angle)), below ? -y : y};
}

float RoleOption::buttonHalfHeight() const {
  float half = 0;
  for (int tag = kDuelTag; tag <= kFriendTag; ++tag) {
    if (const VxNode* shown = getChildByTag(tag)) half = std::max(half, shown->contentSize().height / 2);
  }
  return half;
}

float RoleOption::centreHeight(const RolePlayer& figure) const {
  const float height = figure.getRolePlayerSize().height;
  // The highest buttons stand straight over the figure: their lower edge
  // clears the figure's name, which tops the figure.
  float nameTop = height;
  if (const VxSprite* name = figure.nameLabel()) {
    nameTop = std::max(nameTop, name->position().y + name->contentSize().height * name->scaleY());
  }
  const float topButton = std::max(buttonPlace(kLookTag).y, buttonPlace(kChatTag).y);
  // How far the ring's centre lies above the figure's position. With a figure 100 high, its name's
  // top at 120, buttons of half height 25 and a top button place of 52, the name decides: max(50,
  // 120 + 25 - 52) = 93.
  return std::max(height / 2, nameTop + buttonHalfHeight() - topButton);
}

void RoleOption::placeButtons(bool below) {
  // Runs at each following step, so an unchanged side must leave the buttons alone or it would cut
  // off their spring.
  if (below == below_) return;
  below_ = below;
  for (int tag = kDuelTag; tag <= kFriendTag; ++tag) {
    VxNode* child = getChildByTag(tag);
    if (!child) continue;
    // A spring still running aims at the old side and would pull the button back there.
    child->stopAllActions();
    child->setPosition(buttonPlace(tag, below_));
  }
}

VxSimpleButton* RoleOption::button(int tag) const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(tag));
}

RolePlayer* RoleOption::role() const { return role_.lock().get(); }

void RoleOption::onEnter() {
  VxLayer::onEnter();
  for (int tag = kDuelTag; tag <= kFriendTag; ++tag) {
    // Buttons that are already there are kept, so entering again adds just those that are missing.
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

// Hands the flag to the buttons as well, so their own visible() agrees with the ring's.
void RoleOption::setVisible(bool shown) {
  VxLayer::setVisible(shown);
  for (int tag = kFirstButtonTag; tag <= kLastButtonTag; ++tag) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(shown);
  }
}

void RoleOption::binding(RolePlayer* figure) {
  // The former figure loses its mark before the new one gets it, so binding the same figure again
  // leaves it selected.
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

// Changes the figure without touching the selection marks, the spring or the timer. Null doesn't
// hide the ring here; a following step that finds no figure does.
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
    // Stops an earlier spring first, so two moves don't pull at one button.
    child->stopAllActions();
    child->runAction(
        VxEaseBackOut::actionWithAction(VxMoveTo::actionWithDuration(kSpringTime, buttonPlace(tag, below_))));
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
  const float high = centreHeight(*figure);
  CGPoint centre{at.x, at.y + high};
  // On the screen: an arc that would rise past the screen's top hangs below
  // the figure instead, its lowest buttons under the figure's feet; a ring
  // at an edge moves in until its buttons are whole on the screen.
  VxNode* layer = parent();
  VxDirector* director = VxDirector::sharedDirector();
  if (layer && director) {
    const CGSize screen = director->winSize();
    const float half = buttonHalfHeight();
    // The arc's reach from its centre: far is the upper edge of the highest buttons, near the
    // lower edge of the lowest. Places 105 and 65 high with a half height of 30 give 135 and 35.
    const float far = std::max(buttonPlace(kLookTag).y, buttonPlace(kChatTag).y) + half;
    const float near = std::min(buttonPlace(kDuelTag).y, buttonPlace(kFriendTag).y) - half;
    const float side = buttonPlace(kFriendTag).x + half;
    CGPoint onScreen = layer->convertToWorldSpace(centre);
    const bool below = onScreen.y + far > screen.height;
    placeButtons(below);
    float lowest = onScreen.y + near;
    float highest = onScreen.y + far;
    if (below) {
      const float feet = layer->convertToWorldSpace(at).y;
      // The second value caps the centre so that the lowest buttons' upper edge isn't above the
      // feet. With far 135 and half 30 the cap is 75: for a figure 200 high the centre goes 75
      // above the feet, and those buttons reach from the feet to 60 below.
      onScreen.y = feet + std::min(figure->getRolePlayerSize().height / 2, far - 2 * half);
      // Mirrored, the far edge is the lower one and the near edge the upper one.
      lowest = onScreen.y - far;
      highest = onScreen.y - near;
    }
    if (lowest < 0) onScreen.y -= lowest;
    // Moves down by no more than the room underneath: 20 too high with 12 free below moves 12. The
    // bottom edge wins over the top.
    if (highest > screen.height && lowest >= 0) onScreen.y -= std::min(highest - screen.height, lowest);
    // The bounds meet at the middle when the screen is narrower than the ring, since std::clamp
    // needs its lower bound not to exceed the upper.
    onScreen.x = std::clamp(onScreen.x, std::min(side, screen.width / 2),
                            std::max(screen.width - side, screen.width / 2));
    // Back to the parent's coordinates, which setPosition expects.
    centre = layer->convertToNodeSpace(onScreen);
  }
  setPosition(centre);
  setVisible(figure->visible());
}

void RoleOption::updateBattleDelay(float) { battleDelay_ = false; }

void RoleOption::doLogic(platform::Object* sender) {
  auto* pressed = dynamic_cast<VxNode*>(sender);
  if (!pressed || !gameui::Window::checkPlayerCanRun() || !visible()) return;
  // The ring may be unbound, or even removed, by what an action starts.
  const Ref<RoleOption> keep(this);
  // While the own player is arriving, a press starts no action and just unbinds the ring.
  if (!ownPlayerArriving()) {
    RoleManager* roles = RoleManager::existing();
    if (RolePlayer* own = roles ? roles->player() : nullptr) own->stopMoveAndTask();
    const Ref<RolePlayer> figure = role_.lock();
    const std::int32_t playerId = figure ? figure->player_id() : 0;
    const std::string name = figure ? figure->name() : std::string();
    switch (pressed->tag()) {
      case kDuelTag:
        // A second duel press within the delay leaves at once, so the ring stays bound.
        if (battleDelay_) return;
        battleDelay_ = true;
        if (figure && playerId > 0) {
          if (TaskManager* tasks = TaskManager::existing()) tasks->freeTaskStep();
          FightManager::shared()->startFightPlayerBySociality(playerId, nullptr, {});
        }
        // Unbinding stops just the following timer, so this delay runs on while the ring is
        // hidden.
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
