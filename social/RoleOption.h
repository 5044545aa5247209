#pragma once
// The action ring around another player's figure on the map: four buttons
// that spring out in an arc around the figure's upper half and over its
// name (below its feet when the figure stands near the screen's top), and
// follow it as it walks: duel, look at the player, private chat, add as a friend. One ring
// lives in the map's content layer above every figure; the world binds it
// to a tapped figure and unbinds it when the player taps elsewhere (through
// its hooks: bind, set role, role, stop).
//
// Neither the figure nor the ring is held by anything of the ring's own:
// the bound figure is a weak reference (a figure that leaves the map unbinds
// the ring at the next following step), and the class keeps the ring weakly
// (the content layer holds it; a ring that leaves the scene is forgotten).

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "platform/foundation/WeakRef.h"
#include "world/RolePlayer.h"

class VxSimpleButton;

class RoleOption : public VxLayer {
 public:
  // Button tags: duel, look, private chat, add friend.
  static constexpr int kDuelTag = 100;
  static constexpr int kLookTag = 101;
  static constexpr int kChatTag = 102;
  static constexpr int kFriendTag = 103;
  // The tags a shown or hidden ring takes with it (104 has no button).
  static constexpr int kFirstButtonTag = 100;
  static constexpr int kLastButtonTag = 104;
  static constexpr int kButtonZ = 1;
  // z in the map's content layer: above every figure.
  static constexpr int kContentZ = 32767;
  static constexpr std::int32_t kButtonPriority = -57;
  // Seconds a button ignores a second press.
  static constexpr float kClickDelay = 1.0f;
  // Seconds during which a duel from the ring starts no other.
  static constexpr float kBattleDelay = 1.0f;
  static constexpr float kFollowInterval = 1.0f / 30;
  static constexpr float kSpringTime = 0.3f;
  // The duel's battle kind.
  static constexpr std::int32_t kDuelFightType = 5;

  static Ref<RoleOption> node() { return makeNode<RoleOption>(); }
  // The ring; on first use made, added to the map's content layer at
  // kContentZ and hidden. Null while there is no map layer to put it on.
  static RoleOption* shared();
  // The ring while it lives, or null.
  static RoleOption* existing();
  // Stops the ring's timers, removes it from its parent and forgets it; the
  // next shared() makes a new one.
  static void stopAll();

  // Binds the ring to a figure (selected, the ring shown and following, the
  // buttons springing out), or with null unbinds and hides it. A figure not
  // shown, or a tap while the player walks the last leg of a path, leaves
  // the ring unbound.
  void binding(RolePlayer* figure);
  // Sets the bound figure without selecting it; a figure shows the ring.
  void setRole(RolePlayer* figure);
  RolePlayer* role() const;

  // A button's press: its action, then the ring is unbound (a duel within
  // kBattleDelay of the last does nothing at all). Nothing while the world
  // takes no touches (a window, a battle) or while the ring is hidden.
  void doLogic(platform::Object* button);
  void updateBattleDelay(float dt);
  bool isBattleDelayed() const { return battleDelay_; }

  // Follows the figure every kFollowInterval and springs the buttons out.
  void showEnter();
  void showExit();
  // One following step: the ring on the figure (centreHeight) with its
  // visibility, kept on the screen; no figure: unbound.
  void checkTimer(float dt);

  // The ring and its buttons.
  void setVisible(bool visible) override;
  // Makes the buttons once.
  void onEnter() override;
  // Forgets the figure and, when it is the class's ring, the ring.
  void onExit() override;

  // Where a button settles, from the ring's centre: on an arc of radius 110
  // (pad) or 55 points from 144 degrees for the duel down by 36 a button;
  // `below`: the arc mirrored under the centre.
  static CGPoint buttonPlace(int tag, bool below = false);
  VxSimpleButton* button(int tag) const;
  // The ring's centre above the figure's feet: the figure's middle, raised
  // only as far as the buttons straight over it need to clear its name.
  float centreHeight(const RolePlayer& figure) const;
  // The arc hangs below the centre (the figure stands near the screen's top).
  bool isBelow() const { return below_; }

 private:
  float buttonHalfHeight() const;
  void placeButtons(bool below);

  platform::WeakRef<RolePlayer> role_;
  bool battleDelay_ = false;
  bool below_ = false;
};
