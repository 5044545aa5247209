#pragma once
// One slot marker on the formation grid: the eye slot's or a normal slot's
// picture, tagged with its slot number (0 while no slot is placed on it),
// holding the slot's bonus text.

#include <string>

#include "engine/nodes/VxSprite.h"

class PhalanxIcon : public VxSprite {
 public:
  static constexpr const char* kEyeImage = "images/animations/phalanx/1/0.png";
  static constexpr const char* kNormalImage = "images/animations/phalanx/0/0.png";

  // The marker of the eye slot or of a normal one; without its picture an
  // empty marker of the picture's size, still placed and hit-tested.
  static Ref<PhalanxIcon> iconWithEye(bool isEye);

  bool isEye() const { return isEye_; }
  void setIsEye(bool isEye) { isEye_ = isEye; }
  const std::string& info() const { return info_; }
  void setInfo(std::string info) { info_ = std::move(info); }

 private:
  bool isEye_ = false;
  std::string info_;
};
