#pragma once
// The world map: a full-screen picture of the chapters the player has
// reached, each a button at its slot, over the game scene. The game scene
// shows it for a switch between two maps of the player's world map (the
// figure arrives at the current chapter, then at the target one, then the
// map changes); the upper-right menu opens it by hand with a back button,
// and a tapped chapter makes the figure arrive there and travels to its map.
// At most one exists; while it does it takes every touch.
//
// Seven slots hold the chapters: ids 1 to 7, and ids above 99 whose
// remainder by 100 is 0 or 1. A chapter outside them has no button and no
// arrival, and a switch to or from its map changes the map directly.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "world/AnimationRole.h"

class VxSimpleButton;

class WorldMap : public VxLayer {
 public:
  static constexpr int kZ = 2147483647;
  static constexpr std::int32_t kTouchPriority = -32768;
  static constexpr int kBackTag = 200;
  static constexpr int kAriseTag = -7677;
  // The map's own action that ends an arrival (see settleArrival).
  static constexpr int kArrivalEndTag = -7678;
  static constexpr int kFigureZ = 32767;
  static constexpr int kAriseEffectId = 3;
  static constexpr int kSlotCount = 7;
  // The figure's arrival: a pause, then a fade-in and a fall of this many
  // points at once.
  static constexpr float kArisePause = 0.5f;
  static constexpr float kAriseMove = 0.5f;
  static constexpr float kAriseDrop = 100.0f;
  static constexpr const char* kBackgroundImage = "images/ui/world/world.jpg";
  static constexpr const char* kBackImage = "images/ui/button/bt_back.png";
  static constexpr const char* kChapterImageFormat = "images/ui/world/{}.png";
  // The place names under the arrival rings: light text on a dark plate.
  static constexpr _vxColor3B kPlaceNameColor{250, 232, 180};
  static constexpr _vxColor4B kPlaceNamePlate{48, 30, 14, 210};

  WorldMap() = default;
  static Ref<WorldMap> node() { return makeNode<WorldMap>(); }

  // ---- Class operations.
  // YES while the screen exists.
  static bool isShow();
  // The screen now, null when none.
  static WorldMap* existing();
  // Opened by hand: the player stops walking and its quest walk; unless a
  // screen exists, one with a back button goes on the game scene.
  static void show();
  // Opened for the automatic travel to `mapId`, unless a screen exists. The
  // target and call are kept (weakly) and never called.
  static void show(std::int32_t mapId, platform::Object* target, const platform::Selector<>& call);
  // YES when both ids are above 0 and both are maps of chapters of the
  // player's world map that have a slot.
  static bool checkShowWorldMap(std::int32_t mapId, std::int32_t currentMapId);
  // Removes the screen.
  static void stopAll();
  // Replaces a chapter's map in the player's world map (both above 0).
  static void updateChapterMap(std::int32_t chapter, std::int32_t mapId);

  // The slot of a chapter (1 to 7), none outside the seven.
  static std::optional<int> slotOfChapter(std::int32_t chapter);
  // A chapter's button and arrival places as offsets from the screen
  // centre in points of this device (the pad's halved on a phone); none for
  // a chapter without a slot.
  static std::optional<CGPoint> buttonOffset(std::int32_t chapter);
  static std::optional<CGPoint> getPositonWithIndex(std::int32_t chapter);

  // ---- Instance operations.
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The chapter buttons; the figure arrives at the current chapter.
  void showMaps();
  // Enables or disables every chapter and back button.
  void setButs(bool enabled);
  // The arrival effect at an offset from the centre, and the figure in it.
  void showPlayerArise(CGPoint offset);
  // The arrival effect ended: the next arrival or the map change.
  void endArise();
  // The arrival's fall is over: the figure stands shown at its place. Its
  // frames landing mid-fall start its animation afresh, which stops the
  // fade and the fall it was running.
  void settleArrival();
  // A chapter button (its tag is the chapter).
  void doTurnMap(platform::Object* sender);
  // The back button.
  void doExit(platform::Object* sender);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  bool bBack() const { return bBack_; }
  void setBBack(bool back) { bBack_ = back; }
  bool bAuto() const { return bAuto_; }
  void setBAuto(bool automatic) { bAuto_ = automatic; }
  std::int32_t nextMap() const { return nextMap_; }
  void setNextMap(std::int32_t mapId) { nextMap_ = mapId; }
  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const platform::Selector<>& call() const { return call_; }
  void setCall(const platform::Selector<>& call) { call_ = call; }

  float offset() const { return offset_; }
  std::int32_t roleId() const { return roleId_; }
  std::int32_t curMapIndex() const { return curMapIndex_; }
  std::int32_t nextMapIndex() const { return nextMapIndex_; }
  std::int32_t towardIndex() const { return towardIndex_; }
  AnimationRole* role() const { return role_.get(); }
  VxSprite* background() const { return background_.get(); }
  // The button of a chapter, null when it has none.
  VxSimpleButton* chapterButton(std::int32_t chapter) const;
  // The plate with the name of a chapter's map under its arrival ring, null
  // when the chapter has no slot or its map no name.
  VxNode* placeName(std::int32_t chapter) const;
  VxSimpleButton* backButton() const;

 private:
  // Sets the game scene's target map and runs the map change.
  static void changeMapTo(std::int32_t mapId);
  // The name of the chapter's map on a plate under its arrival ring.
  void addPlaceName(std::int32_t chapter, std::int32_t mapId);

  bool bBack_ = false;
  bool bAuto_ = false;
  float offset_ = 0;
  CGPoint arrivalPlace_{};
  std::int32_t roleId_ = 0;
  std::int32_t nextMap_ = 0;
  std::int32_t curMapIndex_ = 0;
  std::int32_t nextMapIndex_ = 0;
  std::int32_t towardIndex_ = 0;
  Ref<AnimationRole> role_;
  Ref<VxSprite> background_;
  std::map<std::int32_t, Ref<VxNode>> placeNames_;
  platform::WeakRef<platform::Object> target_;
  platform::Selector<> call_;
};
