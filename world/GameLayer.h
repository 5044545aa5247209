#pragma once
// The world layer of the game scene: a content layer holding the map and
// everything placed in map points, whose position is the camera offset. The
// camera follows the own player once a frame while he walks, clamped to the
// map's edges (a map smaller than the window is centred on that axis). A tap
// on the map walks the player there; a two-finger pinch folds or unfolds the
// HUD. The layer takes touches (all at once, priority 0) only 1.38 s after
// they are asked for, counted in the layer's frame ticks, and drops them at
// once when they are switched off.
//
// One shared instance: made by shared(), added to the scene by the scene
// (Game::startAll at z 0), destroyed by stopAll; leaving the scene also
// forgets it. Main thread only.

#include <optional>

#include "engine/input/VxLayerColor.h"

class VxTouch;
class VxTouchSet;
class VxEvent;

class GameLayer : public VxLayerColor {
 public:
  // Seconds between the request for touches and their start.
  static constexpr float kTouchDelay = 1.38f;
  // The value of checkOpenTouchTime once touch is on (or while it is off).
  static constexpr float kTouchTimeOff = 32767.0f;
  // The camera's and the touch delay's tick.
  static constexpr float kTick = 1.0f / 60;
  // Finger travel that makes a pinch fold or unfold the HUD.
  static constexpr int kPinchPhone = 50;
  static constexpr int kPinchPad = 100;

  // The layer, made on first use (not added anywhere).
  static GameLayer* shared();
  // Whether the shared layer exists.
  static bool isShowing();
  // When it exists: the map removed, the map, role and NPC managers
  // stopped, the children and the layer removed, the reference cleared.
  static void stopAll();

  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The current map, its own player and the camera on him; the per-frame
  // tick starts. Nothing when the map manager already has a parent.
  void showMap();
  // The tick stops; the map, players, NPCs and stage data go; the content
  // is emptied; the map's music pauses.
  void removeMap();
  // The per-frame tick: the touch delay, then updateFocus.
  void checkTimer(float dt);
  // updatePlayerView while the own player walks or isAction is YES.
  void updateFocus();
  // Brings the own player to the window's centre, clamped to the map.
  void updatePlayerView();
  // The camera rule: the content position that shows the player (a map
  // point) in the window's centre from the content position `content`,
  // clamped to the map's edges and centred on an axis where the map is
  // smaller than the window. Nothing when he already shows in the centre.
  static std::optional<CGPoint> cameraOffset(CGPoint content, CGPoint player, CGSize window, CGSize map);

  // A floor under the view, for a map whose place of interest lies above
  // the player's start: the view's lower edge stays at least `bottom` map
  // points up the map, except as far as the own player needs to stand
  // `playerRoom` points over the window's lower edge. It is part of the
  // camera rule, so a walking player takes the view on from where it
  // stands, without a jump.
  struct ViewFloor {
    float bottom = 0;
    float playerRoom = 0;
  };
  // The shown map's floor (none: its own edges alone); the camera takes it
  // at once. Removing the map drops it.
  void setViewFloor(std::optional<ViewFloor> floor);
  const std::optional<ViewFloor>& viewFloor() const { return viewFloor_; }
  // The camera rule's content position `offset` lowered onto a view floor
  // for the own player at map height `playerY`, never past the map's upper
  // edge; a map no taller than the window keeps its centring.
  static CGPoint floorOffset(CGPoint offset, float playerY, CGSize window, CGSize map,
                             const ViewFloor& floor);

  // The position of content (zero without content).
  CGPoint getContentPoint() const;
  // Where the own player shows in the layer.
  CGPoint getPlayerViewPosition() const;
  // Where a map point shows in the layer.
  CGPoint getPlayerViewPosition(CGPoint mapPoint) const;

  // YES: touches come 1.38 s of ticks later; NO: off at once.
  void setTouchEnabled(bool enabled) override;
  // The last request (not whether touches already come).
  bool isTouchEnabled() const { return selfIsCanTouch_; }
  // Whether the layer is registered for touches now.
  bool isTakingTouches() const { return VxLayer::isTouchEnabled(); }
  float checkOpenTouchTime() const { return checkOpenTouchTime_; }

  bool isAction() const { return isAction_; }
  void setIsAction(bool action) { isAction_ = action; }
  VxNode* content() const { return content_.get(); }
  void setContent(Ref<VxNode> content);

  // Touches.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchesBegan(VxTouchSet* touches, VxEvent* event) override;
  void vxTouchesMoved(VxTouchSet* touches, VxEvent* event) override;
  void vxTouchesEnded(VxTouchSet* touches, VxEvent* event) override;
  void vxTouchesCancelled(VxTouchSet* touches, VxEvent* event) override;

  bool isMultiTouch() const { return isMultiTouch_; }

 private:
  void clearGesture();
  bool timerRunning_ = false;

  Ref<VxNode> content_;
  std::optional<ViewFloor> viewFloor_;
  bool isAction_ = false;
  bool selfIsCanTouch_ = false;
  float checkOpenTouchTime_ = kTouchTimeOff;
  float touch_distance_ = 0;
  float end_touch_distance_ = 0;
  bool isMultiTouch_ = false;
  int touchCount_ = 0;
};
