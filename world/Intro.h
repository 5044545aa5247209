#pragma once
// The tutorial layer. The tutorial's current step lives in the player's
// client attribute "introstep"; the layer reads it when it is made and,
// moving on past a step, saves the next step there (which sends it to the
// server) and removes itself. The tip it shows is not built yet.

#include <cstdint>

#include "engine/input/VxLayer.h"

class Intro : public VxLayer {
 public:
  static constexpr const char* kStepKey = "introstep";

  // The layer, made hidden on first use with the saved step.
  static Intro* share();
  // The layer when it exists, without making it.
  static Intro* existing();
  static void stopAll();
  // The step is read again from "introstep" by the next share() (a new
  // player logs in): the layer is forgotten.
  static void resetCurrenStep() { stopAll(); }

  bool init() override;

  std::int32_t currentStep() const { return step_; }
  VxNode* tips() const { return tips_.get(); }

  // Unless the player is on a chapter: the tip is hidden and its pending
  // display stops.
  void hideCurrenTips();
  // The tip shows again when there is one to show.
  void showCurrenTips();
  // When the current step is not past `step`: the current step becomes
  // step + 1 and is saved, and the layer removes itself. Otherwise nothing.
  void removeCurrenTipsAndNextStep(std::int32_t step);

 private:
  std::int32_t step_ = 0;
  Ref<VxNode> tips_;
};
