#pragma once
// FishGear: the controller of the fishing ground's rods, one FishGearViewer
// per spot on the map's content layer. A turn casts the rod of its spot
// (then the rod waits in a loop) and later reels it in (the cast played
// backwards); the screen is locked while either plays, and the end of each
// one performs the call set before it, once.
//
// The controller is never put on the node tree: the fishing manager keeps it
// and removes its rods with removeAll when the player leaves the ground.
//
// Main thread only.

#include <vector>

#include "engine/core/VxNode.h"
#include "engine/support/vxTypes.h"
#include "minigames/FishGearViewer.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AnimationPlayer.h"

class FishGear : public VxNode {
 public:
  using Call = platform::Selector<>;
  using Frames = gameui::AnimationPlayer::Frames;

  static constexpr const char* kStartFolder = "images/animations/uiflsh/start/";
  static constexpr const char* kLoopFolder = "images/animations/uiflsh/loop/";
  static constexpr const char* kFrameName = "%d.png";

  static Ref<FishGear> node() { return makeNode<FishGear>(); }

  // A spot's point on the map: the centre of its rectangle (map files are in
  // pad points, halved on a phone).
  static CGPoint spotPoint(const CGRect& spot);

  // Loads the cast and loop frames; no rods yet.
  bool init() override;

  // Stores the spots and puts one rod at each spot's point on the map's
  // content layer (none without a map).
  void setPoints(const std::vector<CGRect>& points);
  // Locks the screen and casts the rod of spot `index` (spot 0 for an index
  // beyond the spots).
  void showStart(int index);
  // Locks the screen and reels the rod of spot `index` in.
  void showStop(int index);
  // Casts (start) or reels in every rod at the spot's point. When nothing can
  // play (no spots, no rod there, no frames) the end comes at once, so the
  // screen unlocks and the flow goes on.
  void show(int index, bool start);
  // The end of an animation: a cast goes on looping; the call set before it
  // is performed and cleared.
  void fishCallback();
  // Removes every rod and drops the frames; a lock taken for an animation
  // that will now never end is released.
  void removeAll();

  platform::Object* target() const { return target_.lock().get(); }
  // The receiver of the end-of-animation call (not held).
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  const std::vector<CGRect>& points() const { return points_; }
  bool hasPoints() const { return hasPoints_; }

  const std::vector<Ref<FishGearViewer>>& fishGears() const { return fishGears_; }
  FishGearViewer* currentViewer() const { return currentViewer_.lock().get(); }
  bool fishStart() const { return fishStart_; }
  const Frames& gearFrames() const { return gearFrames_; }
  const Frames& reverseGearFrames() const { return reverseGearFrames_; }
  const Frames& loopFrames() const { return loopFrames_; }

 private:
  platform::WeakRef<platform::Object> target_;
  Call call_;
  std::vector<CGRect> points_;
  bool hasPoints_ = false;
  std::vector<Ref<FishGearViewer>> fishGears_;
  platform::WeakRef<FishGearViewer> currentViewer_;
  bool fishStart_ = false;
  bool locked_ = false;
  Frames gearFrames_;
  Frames reverseGearFrames_;
  Frames loopFrames_;
};
