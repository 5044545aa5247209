#pragma once
// The HUD as a player sees it in the sample world's town: the world's map
// table in the static store and the map manager on its town, so that the
// place plaque names the town, and the player's own role, so that the role
// head shows its portrait. For the HUD's pictures, which would otherwise show
// an empty plaque and an empty portrait frame. Needs the stand-in's library.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "data/GameDB.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/support/VxArray.h"
#include "hud/GameUI.h"
#include "hud/GameUIRoleHead.h"
#include "hud/UpperRightMenu.h"
#include "platform/foundation/Value.h"
#include "tools/standin/SampleWorld.h"
#include "ui/RoleIconViewerContent.h"
#include "world/MapManager.h"

namespace hudtest {

// The sample world's town, and the role a new character plays first.
inline constexpr std::int32_t kSampleTownMapId = 1;
inline constexpr std::int32_t kSampleRoleId = 1;

// Writes the sample world's map table into the static store and stands the
// map manager on the town, of the town's map type.
inline ::testing::AssertionResult standOnSampleTown() {
  std::string error;
  const std::optional<standin::SampleWorld> world =
      standin::SampleWorld::load(standin::SampleWorld::defaultFolder(), &error);
  if (!world) return ::testing::AssertionFailure() << "no sample world: " << error;
  const boost::json::value* rows = world->table("map");
  if (!rows || !rows->is_array()) return ::testing::AssertionFailure() << "the sample world has no map table";
  platform::Dict table;
  for (const platform::Value& row : rows->get_array()) {
    table[std::to_string(platform::int64Value(platform::get(row, "id")))] = row;
  }
  if (!GameDB::shared()->writeDB(table, "map"))
    return ::testing::AssertionFailure() << "the map table was not stored";
  const boost::json::object* town = world->row("map", kSampleTownMapId);
  if (!town) return ::testing::AssertionFailure() << "the sample world has no town";
  MapManager::shared()->setMapId(kSampleTownMapId);
  MapManager::shared()->setMapType(platform::intValue(platform::get(*town, "type")));
  return ::testing::AssertionSuccess();
}

// The HUD shows the player's portrait in its frame and the place plaque
// names the map the player stands on (both looks of its item).
inline void expectPortraitAndPlaceName(GameUI& hud) {
  GameUIRoleHead* head = hud.roleHead();
  ASSERT_NE(head, nullptr);
  auto* portrait = dynamic_cast<VxMenuItemSprite*>(
      head->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kPortraitItemTag));
  ASSERT_NE(portrait, nullptr);
  auto* icon = dynamic_cast<gameui::RoleIconViewerContent*>(portrait->normalImage());
  EXPECT_TRUE(icon && icon->icon()) << "the portrait frame is empty";
  const std::string place = MapManager::shared()->getMapName();
  EXPECT_FALSE(place.empty()) << "the player stands on a map without a name";
  UpperRightMenu* menu = hud.upperRightMenu();
  ASSERT_NE(menu, nullptr);
  VxMenuItemSprite* plaque = menu->item(UpperRightMenu::kMapTag);
  ASSERT_NE(plaque, nullptr) << "no place plaque";
  ASSERT_NE(plaque->normalImage(), nullptr);
  ASSERT_NE(plaque->normalImage()->children(), nullptr);
  auto* picture = dynamic_cast<VxNode*>(plaque->normalImage()->children()->objectAtIndex(0));
  for (VxNode* look : {picture, plaque->selectedImage()}) {
    ASSERT_NE(look, nullptr);
    auto* label = dynamic_cast<VxLabelFX*>(look->getChildByTag(UpperRightMenu::kNameLabelTag));
    ASSERT_NE(label, nullptr) << "the place plaque is empty";
    EXPECT_EQ(label->string(), place);
  }
}

}  // namespace hudtest
