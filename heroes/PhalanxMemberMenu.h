#pragma once
// One party hero in the formation window's member column: the hero's team
// icon on its background, with a mark while the hero stands in the shown
// formation. Its tag is the hero's rid.

#include <cstdint>

#include "engine/nodes/VxSprite.h"

class PhalanxMemberMenu : public VxSprite {
 public:
  static constexpr const char* kBackgroundImage = "images/ui/panel/phalanx_character_bg.png";
  static constexpr const char* kInImage = "images/ui/common/fight.png";

  static Ref<PhalanxMemberMenu> menuWithRoleId(std::int32_t roleId);
  bool initWithRoleId(std::int32_t roleId);
  void onEnter() override;

  void setInArray(bool in);
  bool isInArray() const { return inArray_; }
  VxNode* characterIcon() const { return characterIcon_.get(); }

 private:
  Ref<VxNode> characterIcon_;
  Ref<VxSprite> inIcon_;
  bool inArray_ = false;
};
