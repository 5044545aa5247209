#pragma once
// The loading screen: a dark layer over the game scene with a message and a
// progress bar. It exists from the first showMessage until hide. A caller may
// ask to be called back 0.1 s after showing it, on a timer of the main run
// loop, so that the screen is drawn before the work it covers begins.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Selector.h"

class GameLoading : public VxLayer {
 public:
  static constexpr std::int32_t kZ = 2147483645;
  static constexpr std::int32_t kTag = 787879;
  static constexpr double kCallDelay = 0.1;
  using Call = platform::Selector<>;

  static bool isShowing();
  // The screen when it shows, else null.
  static GameLoading* existing();
  // Shows the screen (made when it does not exist) with the message, the
  // progress full when `loading` is YES; when a target and a call are given,
  // sends the call to the target once, 0.1 s later (the target is held until
  // then).
  static void showMessage(const std::string& message, platform::Object* target, const Call& call,
                          bool loading);
  // The same with a block as the call.
  static void showMessage(const std::string& message, std::function<void()> call, bool loading);
  // Removes the screen and forgets it.
  static void hide();

  bool init() override;

  const std::string& message() const { return message_; }
  void setMessage(const std::string& message);
  // 0 to 1.
  float progress() const { return progress_; }
  void setProgress(float progress);

 private:
  static GameLoading* show(const std::string& message, bool loading);

  std::string message_;
  float progress_ = 0;
  Ref<VxLabelTTF> label_;
  Ref<VxLayerColor> bar_;
};
