// The world map on the road against the stand-in: once the story has opened
// the field's chapter beside the town's, a switch from the town
// to the field travels over it (the figure arrives at the town's chapter,
// then at the field's, then the field is entered and the screen goes); the
// way back does the same; and the world map opened by hand on the town
// takes the player to the field when the field's chapter is tapped. On the
// pad and on the retina phone; the screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>

#include "tests/client/ClientRoadFixture.h"
#include "ui/VxSimpleButton.h"
#include "world/NpcEffects.h"
#include "world/WorldMap.h"

namespace {

class WorldMapRoadTest : public vxtest::ClientRoadFixture,
                         public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  WorldMapRoadTest() { device_ = GetParam(); }
  void TearDown() override {
    WorldMap::stopAll();
    vxtest::ClientRoadFixture::TearDown();
  }
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "" : "-phone"; }
  static NpcEffects* arise() {
    WorldMap* map = WorldMap::existing();
    return map ? dynamic_cast<NpcEffects*>(map->getChildByTag(WorldMap::kAriseTag)) : nullptr;
  }
  // The arrival effect's place as an offset from the screen's centre.
  CGPoint ariseOffset() const {
    NpcEffects* effect = arise();
    return effect ? CGPoint{effect->position().x - width_ / 2, effect->position().y - height_ / 2}
                  : CGPoint{-9999, -9999};
  }
  // The automatic travel from the map shown to `target`: two arrivals, the
  // first at the current chapter's place, then the map change.
  void travelTo(std::int32_t target, CGPoint firstArise, CGPoint secondArise, const std::string& picture) {
    game()->trunToMap(target);
    WorldMap* map = WorldMap::existing();
    ASSERT_NE(map, nullptr) << "both maps are on the world map: the travel shows it";
    EXPECT_TRUE(map->bAuto());
    EXPECT_EQ(ariseOffset(), firstArise);
    EXPECT_FALSE(game()->isTurnning()) << "the map change waits for the arrivals";
    ASSERT_TRUE(pumpUntil([this, secondArise] { return arise() && ariseOffset() == secondArise; }));
    advance(0.3);
    saveScreen(picture + suffix());
    EXPECT_EQ(MapManager::existing()->mapId(), target == 1 ? 2 : 1) << "still on the map being left";
    ASSERT_TRUE(pumpUntil([this, target] { return mapShown(target); }));
    EXPECT_FALSE(WorldMap::isShow()) << "the new map removes the world map";
  }
};

TEST_P(WorldMapRoadTest, SwitchesBetweenTownAndFieldTravelOverTheWorldMapAndATapTravelsToo) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("行路人");
  // A new character's world map holds the town's chapter alone; the story
  // opens the field's (as quest 3 does, on the server and then here).
  EXPECT_EQ(platform::stringValue(platform::get(GameConfigure::shared().getPlayerInfo(), "wMap")), "1:1");
  EXPECT_FALSE(WorldMap::checkShowWorldMap(2, 1));
  ASSERT_TRUE(servers_.world().editRecord(
      characterId, [](boost::json::object& r) { r["player"].as_object()["wMap"] = "1:1|2:2"; }));
  GameConfigure::shared().setUserWorldMap("1:1|2:2");
  EXPECT_TRUE(WorldMap::checkShowWorldMap(2, 1));
  const float half = device_ == platform::DeviceProfile::Idiom::Pad ? 1.0f : 0.5f;
  const CGPoint town{0, 0};
  const CGPoint field{220 * half, -10 * half};

  ASSERT_NO_FATAL_FAILURE(travelTo(2, town, field, "8-world-map-travel"));
  ASSERT_NO_FATAL_FAILURE(travelTo(1, field, town, "9-world-map-travel-back"));

  // By hand on the town: the field's chapter is tapped.
  advance(1.5);
  WorldMap::show();
  WorldMap* map = WorldMap::existing();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->bBack());
  ASSERT_TRUE(pumpUntil([] { return !arise(); }));
  VxSimpleButton* fieldChapter = map->chapterButton(2);
  ASSERT_NE(fieldChapter, nullptr);
  const CGSize size = fieldChapter->contentSize();
  tap(fieldChapter->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  EXPECT_EQ(map->towardIndex(), 2);
  EXPECT_EQ(ariseOffset(), field);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(2); }));
  EXPECT_FALSE(WorldMap::isShow());
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, WorldMapRoadTest,
                         ::testing::Values(platform::DeviceProfile::Idiom::Pad, platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace
