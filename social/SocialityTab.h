#pragma once
// The face of one tab of the friends window: the tab picture stretched to
// the tab's width (selected: "images/ui/panel/t24.png", else "t25.png") with
// the tab's name centred on it.

#include <string>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"

class VxLabelTTF;

class SocialityTab : public VxSprite {
 public:
  static constexpr const char* kSelectedImage = "images/ui/panel/t24.png";
  static constexpr const char* kNormalImage = "images/ui/panel/t25.png";
  static constexpr _vxColor3B kSelectedColour{255, 255, 255};
  static constexpr _vxColor3B kNormalColour{170, 155, 124};

  static Ref<SocialityTab> node() { return makeNode<SocialityTab>(); }
  // A face `width` points wide, 25 high on a pad and 12.5 on a phone.
  static Ref<SocialityTab> initWithName(const std::string& name, float width, bool selected);

  VxLabelTTF* label() const { return label_.get(); }

 private:
  Ref<VxLabelTTF> label_;
};
