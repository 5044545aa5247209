#pragma once
// A cut scene: a full-screen picture shown between quest steps, with a skip
// button. Whoever shows it adds it to the game scene (kZ, kTag) and is called
// back once when it ends, by a tap or the skip button during its first two
// seconds, or by itself at the fourth second; the callback's owner removes
// it. Only one exists at a time: the class refers to it weakly until it
// leaves the scene, so one that was made and dropped unshown blocks nothing.
// The target is not held.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class VxSimpleButton;

class Inbetweening : public VxLayer {
 public:
  static constexpr int kTag = 10089;
  static constexpr int kZ = 2147483647;
  static constexpr std::int32_t kTouchPriority = -255;
  static constexpr std::int32_t kSkipPriority = -50;
  static constexpr int kSkipZ = 10;
  static constexpr const char* kSkipImage = "images/ui/button/bts_skip_1.png";
  static constexpr const char* kSkipPressedImage = "images/ui/button/bts_skip_2.png";
  // Seconds after which it ends by itself (at the tick that passes them).
  static constexpr int kEndLong = 3;

  Inbetweening() = default;

  // A new cut scene holding the picture's description (a dictionary with
  // "path", the picture's name), the target and the end callback; null when
  // one exists already or the description is not a dictionary.
  static Ref<Inbetweening> createInbetweening(const platform::Value& ikonInfo, platform::Object* target,
                                              const platform::Selector<>& call);
  // The one that exists now, null when none.
  static Inbetweening* current();

  void onEnter() override;
  void onExit() override;

  // Shows the picture and the skip button (on entering).
  void showInbetweening();
  // One tick a second: the end once the time passes endLong.
  void checkTime(float dt);
  // Stops the clock and calls back, once, when there is a target and a call.
  void endInbetweening();
  // The skip button: ends it during its first two seconds, otherwise nothing.
  void skipInbetweening(platform::Object* sender);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  const platform::Dict& ikonInfo() const { return ikonInfo_; }
  void setIkonInfo(const platform::Dict& info) { ikonInfo_ = info; }
  platform::Object* target() const;
  void setTarget(platform::Object* target) { target_ = target; }
  const platform::Selector<>& call() const { return call_; }
  void setCall(const platform::Selector<>& call) { call_ = call; }
  int timeLong() const { return timeLong_; }
  int endLong() const { return endLong_; }
  bool isEnd() const { return isEnd_; }
  VxSimpleButton* skipButton() const { return skipButton_.get(); }

 private:
  bool canSkip() const { return timeLong_ < endLong_ - 1; }

  platform::Dict ikonInfo_;
  int timeLong_ = 0;
  int endLong_ = kEndLong;
  bool isEnd_ = false;
  platform::WeakRef<platform::Object> target_;
  platform::Selector<> call_;
  Ref<VxSimpleButton> skipButton_;
};
