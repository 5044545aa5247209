#pragma once
// The base of the modal alerts that the alert queue shows one at a time. An
// alert places itself on the game scene (or on a given father node) when the
// queue sends it `show`, and tells the queue when it is dismissed.
//
// The confirmation target and the father are weak references, checked before
// every use: an alert whose father has gone is dropped by the queue instead
// of being shown, and a target that has gone is not called.

#include <cstdint>
#include <optional>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

namespace gameui {

class GameAlert : public VxSprite {
 public:
  // A target's method without arguments.
  using Call = platform::Selector<>;
  static constexpr std::int32_t kZ = 2147483647;
  // How far above the screen's centre an alert without a father stands on a
  // phone: the message box's top (137 points high) stays below the HUD's
  // money plate.
  static constexpr float kPhoneAboveCentre = 22;

  // Shows the alert unless a quest dialogue is on screen, it already has a
  // parent or there is no game scene to show it on (it then waits for the
  // next `show`): on the father at z kZ at its centre (or under its hang
  // point), or without one on the game scene at (width / 2, height / 2 +
  // kPhoneAboveCentre), + 100 instead on a pad. An alert whose father was set and has gone, or that its
  // father refuses as a child, is dismissed instead (`remove`).
  virtual void show();
  // Dismissed through the queue (AlertManager::remove(GameAlert*)): the
  // running alert goes and the next one follows 1.0 s later; a queued one
  // leaves the queue; one outside the queue leaves its parent.
  virtual void remove();
  // Releases the argument after the sprite's own exit.
  void onExit() override;

  platform::Object* target() const;
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  platform::Object* argument() const { return argument_.get(); }
  void setArgument(const Ref<platform::Object>& argument) { argument_ = argument; }
  // The father node, or null (the game scene) when none was set or it has
  // gone; `hadFather` tells the two apart.
  VxNode* father() const;
  void setFather(VxNode* father);
  bool hadFather() const { return hadFather_; }
  // A point of the father (in its coordinates) under which the alert hangs
  // on it, the middle of its top edge there, instead of standing at the
  // father's centre; its foot stays above the father's. Moves an alert
  // already shown on its father. None: the centre again.
  void setHangPoint(std::optional<CGPoint> point);
  const std::optional<CGPoint>& hangPoint() const { return hangPoint_; }
  // A father was set and has gone since.
  bool fatherGone() const { return hadFather_ && father_.expired(); }

 protected:
  // Sends the call to the target when both are there.
  void sendCall();
  // Stands at the father's centre, or hangs under the hang point.
  void placeOnFather(const VxNode& father);

 private:
  platform::WeakRef<platform::Object> target_;
  Call call_;
  Ref<platform::Object> argument_;
  platform::WeakRef<VxNode> father_;
  bool hadFather_ = false;
  std::optional<CGPoint> hangPoint_;
};

}  // namespace gameui
