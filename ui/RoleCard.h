#pragma once
// The hero card of the vertical hero lists: a hero's head icon on a
// background that follows the card's selection (one picture while it is not
// selected, another while it is), and while it is selected that picture's
// gold rim again over the head. The card knows only the hero's role kind
// id; what a window shows about the hero is the window's business.
//
// Owners make a card with create(type), fill it with initFormID(roleId) and
// add it to a list, which selects cards on touch. The backgrounds and the rim
// are made when the card enters the scene; every frame's draw makes them
// follow the selection flag.

#include <cstdint>

#include "engine/nodes/VxSprite.h"
#include "ui/VxListItem.h"

namespace gameui {

class RoleCard : public VxListItem {
 public:
  static constexpr const char* kPadBackground = "images/ui/panel/t26.png";
  static constexpr const char* kPadSelectedBackground = "images/ui/panel/t27.png";
  static constexpr const char* kPhoneBackground = "images/ui/wback/t26.png";
  static constexpr const char* kPhoneSelectedBackground = "images/ui/wback/t27.png";
  // The selected background's gold rim alone, drawn over the head icon: a
  // head as large as the card would hide the rim of the background.
  static constexpr const char* kPadSelectedRim = "images/ui/panel/t27_rim.png";
  static constexpr const char* kPhoneSelectedRim = "images/ui/wback/t27_rim.png";
  // The pictures' bands, in points: the selected pictures' gold rim with the
  // dark line inside it, and the plain plate's border. The selected pictures
  // are stretched by the difference on every side, so that the plate inside
  // the rim is as large as a plain card and the rim lies round it.
  static constexpr float kPadSelectedRimBand = 5.2f;
  static constexpr float kPhoneSelectedRimBand = 2.6f;
  static constexpr float kPadPlainBorder = 2.4f;
  static constexpr float kPhonePlainBorder = 1.2f;
  static constexpr int kIconZ = 10;
  static constexpr int kRimZ = kIconZ + 1;
  // The head icon is stretched this much across on a phone, or less where
  // that would make it wider than the card.
  static constexpr float kPhoneIconScaleX = 1.15f;

  static Ref<RoleCard> node() { return makeNode<RoleCard>(); }
  // A card of the given type (1 in the older character panel, 2 elsewhere),
  // without a role.
  static Ref<RoleCard> create(std::int32_t type);

  // 95 x 58 points on a pad, 47.5 x 31 on a phone.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void draw() override;

  // Stores the role and shows its head.
  void initFormID(std::int32_t roleId);
  // Replaces the head icon by the role's (a role of 0 shows none).
  void updateIcon(std::int32_t roleId);

  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  std::int32_t RoleID() const { return role_id_; }
  // The role alone; the icon stays.
  void setRoleID(std::int32_t roleId) { role_id_ = roleId; }

  VxSprite* bg1() const { return bg1_.get(); }
  VxSprite* bg2() const { return bg2_.get(); }
  VxSprite* rim() const { return rim_.get(); }
  VxNode* icon() const { return icon_.get(); }

 private:
  std::int32_t type_ = 0;
  std::int32_t role_id_ = 0;
  Ref<VxSprite> bg1_;
  Ref<VxSprite> bg2_;
  Ref<VxSprite> rim_;
  Ref<VxNode> icon_;
};

}  // namespace gameui
