// What the picture loaders share: the resource types they download from,
// the icon sizes, and the selector of a show method. Only the loaders'
// sources include it.
#pragma once

#include <string_view>

#include "platform/foundation/Selector.h"
#include "ui/BaseLoaderViewerContent.h"

namespace gameui::iconloader {

// Resource types.
inline constexpr int kEquipPicType = 23;
inline constexpr int kRecruitIconType = 24;
inline constexpr int kEquipmentType = 31;
inline constexpr int kFateType = 32;
inline constexpr int kItemType = 33;
inline constexpr int kSpiritType = 34;
inline constexpr int kTaskIconType = 35;
inline constexpr int kCarIconType = 36;
inline constexpr int kWeaponType = 50;
inline constexpr int kHeadIconType = 60;
inline constexpr int kMonsterIconType = 61;
inline constexpr int kMemberIconType = 62;
inline constexpr int kTeamIconType = 63;
inline constexpr int kTalkNpcType = 70;
inline constexpr int kTalkRoleType = 71;
inline constexpr int kInbetweeningType = 81;
inline constexpr int kJewelType = 82;

// A size of the phone, doubled on the pad.
inline CGSize sized(float phoneWidth, float phoneHeight) {
  const float k = BaseLoaderViewerContent::isPad() ? 2 : 1;
  return CGSize{phoneWidth * k, phoneHeight * k};
}
inline constexpr float kSmallIcon = 31.5f;

// The selector of the show method without arguments of a class whose name
// is overloaded.
template <class C>
platform::Selector<> showCall(void (C::*method)(), std::string_view name) {
  return platform::makeSelector(method, name);
}

}  // namespace gameui::iconloader
