#pragma once
// The guild map's layer (map 1004, a map of type 7). While the player is on
// that map the one manager sits on the HUD at z 2147483647 with tag 886 (one
// of the special-system tags the HUD hides and shows together): a back
// button carrying the map's name, a help button, the guild functions of NPCs
// 77 (the money cat keeper) and 78 (the engraver), and the running guild
// action.
//
// Guild action numbers: 1 the money cat, 2 team practice (never passed
// here: the activities page opens the practice screen itself), 3 the
// donation, 4 the engraving, 5 the guild boss; any other number acts as 3.
// doUnionAction brings the player to the guild map (changing maps first when
// he is elsewhere, the map check after the load starting the action) and runs
// the cat or engraving errand; 5 hands over to the guild boss without the
// map.
//
// The class keeps the manager from shared() until stopAll, quitUnion or
// kickUnion, and one pending action number (0: none). While the manager is on
// the stage it observes "ConnPost_KickApply_success" (kickUnion).
//
// Main thread only.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "guild/UnionAction.h"
#include "platform/foundation/Object.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"

class GameNPC;

namespace platform {
struct Notification;
}

class UnionManager : public VxLayer {
 public:
  static constexpr std::int32_t kMapId = 1004;
  static constexpr std::int32_t kMapType = 7;
  static constexpr std::int32_t kHudZ = 2147483647;
  static constexpr int kHudTag = 886;
  static constexpr int kCloseTag = 37875;
  static constexpr int kRuleTag = 37874;
  static constexpr std::int32_t kCatKeeperNpc = 77;
  static constexpr std::int32_t kEngraverNpc = 78;
  static constexpr std::int32_t kRulePriority = -129;
  static constexpr int kRuleType = 51;

  static constexpr int kActionCat = 1;
  static constexpr int kActionPractice = 2;
  static constexpr int kActionDonation = 3;
  static constexpr int kActionEngrave = 4;
  static constexpr int kActionBoss = 5;

  static constexpr const char* kBackImage = "images/ui/button/bt_backmap.png";

  static Ref<UnionManager> node() { return makeNode<UnionManager>(); }

  ~UnionManager() override;

  // ---- Class level.
  // The manager, made (and kept by the class) on first use.
  static UnionManager* shared();
  // The manager when it exists, else null.
  static UnionManager* existing();
  // Forgets the pending action and, when the manager exists, takes it off
  // its parent and drops it; the player stays where he is.
  static void stopAll();
  // Nothing while the manager exists; else makes it and starts it.
  static void enterUnion();
  // Forgets the pending action, drops the manager and returns the player to
  // his previous map. Without a manager the player still leaves a map of
  // type 7.
  static void quitUnion();
  // The player was removed from his guild. On the guild map: the guild
  // record goes, the guild window closes, the manager goes, the player
  // returns to his previous map and his figure loses its guild name.
  static void kickUnion();
  // The player record holds a guild.
  static bool checkIsUnionMember();
  // The check after every map load: off a type-7 map the manager stops; a
  // player without a guild is sent back; else the manager shows and runs the
  // pending action, or is made when missing.
  static void checkStatus();
  // Starts guild action `number` (see above).
  static void doUnionAction(int number);
  // Drops the running action, if any.
  static void endCurrentAction();
  // Shows / hides the back and help buttons of the manager, if any.
  static void showButton();
  static void hideButton();
  // The pending action number (0: none).
  static int pendingAction();

  // ---- The manager.
  // On the guild map: showInMap; else the map change to it (nothing called back).
  void start();
  // Unless it has a parent: visible, on the HUD at z 2147483647 with tag 886.
  void showInMap();
  void onEnter() override;
  void onExit() override;
  // The back button: refused while the arena is open, and on the phone while
  // any window is open; else quitUnion.
  void doClose(platform::Object* sender);
  // NPC 78 / NPC 77.
  void toDoEngrave(GameNPC* npc);
  void toDoMoneyCat(GameNPC* npc);
  // Runs the pending action unless one runs already; the pending number is
  // cleared either way.
  void startAction();
  // Drops the current action.
  void endAction();
  void showAllButton();
  void hideAllButton();

  UnionAction* currentAction() const { return currentAction_.get(); }
  VxSimpleButton* closeButton() const { return close_.get(); }
  gameui::RuleButton* ruleButton() const { return ruleButton_.get(); }

 private:
  void onKick(const platform::Notification& note);
  void bindNpcs();
  Ref<VxNode> backFace(bool selected) const;

  Ref<UnionAction> currentAction_;
  Ref<VxSimpleButton> close_;
  Ref<gameui::RuleButton> ruleButton_;
};
