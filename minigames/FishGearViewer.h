#pragma once
// FishGearViewer: one fishing rod on the map. At rest it shows the first
// cast frame; it plays a cast or reel-in once (0.1 s a frame), after which it
// unlocks the screen and tells its controller, or loops the waiting frames.
// Rods lower on the map are drawn in front.
//
// Main thread only.

#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "world/AnimationViewer.h"

class FishGearViewer : public AnimationViewer {
 public:
  using Call = platform::Selector<>;

  static constexpr int kStillTag = 100;
  static constexpr float kFrameDelay = 0.1f;
  static constexpr CGPoint kAnchor{0.5f, 0.186f};
  static constexpr const char* kStillImage = "images/animations/uiflsh/start/0.png";

  static Ref<FishGearViewer> node() { return makeNode<FishGearViewer>(); }

  // The still picture, the anchor and the depth from its position.
  void onEnter() override;
  // Plays the frames once at 0.1 s a frame, then callback: a single frame
  // stays one frame time, and with none the callback comes at once, so the
  // screen never stays locked.
  void run(const Frames& frames);
  // Loops the frames.
  void runForever(const Frames& frames);
  // Unlocks the screen, then performs fishCall on fishTarget.
  void callback();

  platform::Object* fishTarget() const { return fishTarget_.lock().get(); }
  // The controller (not held: it holds its rods).
  void setFishTarget(platform::Object* target) { fishTarget_ = target; }
  const Call& fishCall() const { return fishCall_; }
  void setFishCall(const Call& call) { fishCall_ = call; }

 private:
  platform::WeakRef<platform::Object> fishTarget_;
  Call fishCall_;
};
