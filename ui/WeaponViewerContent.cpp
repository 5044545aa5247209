/*
 * Shows a weapon's picture under a file name built from its id and type, and falls back to the
 * plain picture when the typed one fails.
 */
#include "ui/WeaponViewerContent.h"

#include <fmt/format.h>

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<WeaponViewerContent> WeaponViewerContent::create(std::int32_t weaponId, std::int32_t type) {
  auto loader = node();
  if (loader) loader->loadWeapon(weaponId, type);
  return loader;
}

void WeaponViewerContent::loadWeapon(std::int32_t weaponId, std::int32_t type) {
  weapon_id_ = weaponId;
  type_ = type;
  showWeapon();
}

// Id 3 with type 2 gives "3_2.png", and with type 0 "3.png". Type -1 gives "3_1.png" for ids 1 to
// 6, but "9.png" for id 9.
std::string WeaponViewerContent::fileName() const {
  if (type_ >= 1) return fmt::format("{}_{}.png", weapon_id_, type_);
  if (type_ == -1 && weapon_id_ >= 1 && weapon_id_ <= 6) return fmt::format("{}_1.png", weapon_id_);
  return fmt::format("{}.png", weapon_id_);
}

void WeaponViewerContent::showWeapon() {
  Still still{kWeaponType, fileName(), VX_SEL(WeaponViewerContent::showWeapon), Placement::AtZero};
  if (showStill(still, &viewer_) != Outcome::Failed || type_ < 1) return;
  // The picture of the type failed: the plain picture instead (the
  // indicator stays until it shows).
  type_ = 0;
  still.name = fileName();
  showStill(still, &viewer_);
}

}  // namespace gameui
