// The loader of a weapon picture.
#pragma once

#include <cstdint>
#include <string>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class WeaponViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<WeaponViewerContent> node() { return makeNode<WeaponViewerContent>(); }
  static Ref<WeaponViewerContent> create(std::int32_t weaponId, std::int32_t type);
  void loadWeapon(std::int32_t weaponId, std::int32_t type);
  // Under type 50: "%d_%d.png" of the id and a type of 1 or more (a failed
  // download of it falls back to "%d.png"), "%d_1.png" of ids 1 to 6 with
  // type -1, "%d.png" otherwise.
  void showWeapon();
  std::string fileName() const;
  std::int32_t type() const { return type_; }
  VxSprite* viewer() const { return viewer_.get(); }

 private:
  std::int32_t weapon_id_ = 0;
  std::int32_t type_ = 0;
  Ref<VxSprite> viewer_;
};

}  // namespace gameui
