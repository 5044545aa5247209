#pragma once
// The weapon and fate buttons of the hero panel: the plate "t30.png" with the
// function's icon against its left edge and one line of text beside it. The
// panel sets the target and call.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/VxResizeListener.h"
#include "ui/VxSimpleButton.h"

class VxLabelTTF;

class FunctionButton : public VxSimpleButton, public VxResizeListener {
 public:
  static constexpr std::int32_t kWeapon = 1;
  static constexpr std::int32_t kFate = 2;
  static constexpr std::int32_t kTouchPriority = -100;
  static constexpr float kPressedScale = 1.1f;
  static constexpr int kInfoTag = 3100;
  static constexpr int kIconTag = 3101;
  static constexpr int kPlateZ = 1;
  static constexpr int kIconZ = 2;
  static constexpr int kInfoZ = 3;
  static constexpr const char* kPlate = "images/ui/panel/t30.png";
  static constexpr const char* kWeaponIcon = "images/ui/panel/icon_weapon.png";
  static constexpr const char* kFateIcon = "images/ui/panel/icon_guanxing.png";

  static Ref<FunctionButton> node() { return makeNode<FunctionButton>(); }
  static Ref<FunctionButton> makeWeapon();
  static Ref<FunctionButton> makeFate();

  // Priority -100, pressed scale 1.1, the plate (its size is the button's).
  bool init() override;
  // The icon of the function (none for another value).
  void onEnter() override;

  // The text line, made on first use; an absent text keeps the one shown.
  // A line longer than the plate's room is narrowed to end before the
  // plate's round end, its letters as tall as given (fitted again when a
  // phone raises them once the button's place in the scene is known).
  void setInfo(const std::optional<std::string>& text);
  VxLabelTTF* infoLabel() const;
  void descendantResized(VxNode* node) override;

  std::int32_t func() const { return func_; }
  void setFunc(std::int32_t func) { func_ = func; }

 private:
  void fitInfo();

  std::int32_t func_ = 0;
};
