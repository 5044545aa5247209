// The catch box on the fishing ground: one row of framed icons for every
// waiting fishing reward, the pack-up button fetching them, and the box's
// place clear of what it must not cover.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hud/WaitRewardRow.h"
#include "tests/minigames/FishingFixture.h"

namespace minigamestest {
namespace {

class FishingCatchBoxTest : public FishingFixture {
 protected:
  void SetUp() override {
    FishingFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"311", platform::Dict{{"id", 311}, {"name", "鲫鱼"}, {"type", 4}, {"quality", 2}}},
                       {"312", platform::Dict{{"id", 312}, {"name", "鲤鱼"}, {"type", 4}, {"quality", 3}}}},
        "item"));
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"5", platform::Dict{{"id", 5}, {"name", "命格"}, {"quality", 4}}}}, "fate"));
  }

  static platform::Dict waitingEntry(int id, const std::string& items) {
    return platform::Dict{{"id", id}, {"pid", kOwnId}, {"type", 3}, {"items", items}};
  }

  VxNode* boxRow(FishingManager* manager) const {
    VxNode* box = manager->getChildByTag(FishingManager::kBoxTag);
    if (!box || !box->children()) return nullptr;
    for (std::uint32_t i = 0; i < box->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(box->children()->objectAtIndex(i));
      if (child && child != manager->boxmenu()) return child;
    }
    return nullptr;
  }
  static int iconCount(VxNode* row) {
    int icons = 0;
    for (std::uint32_t i = 0; row && row->children() && i < row->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(row->children()->objectAtIndex(i));
      if (child && child->tag() == FishingManager::kBoxIconTag) ++icons;
    }
    return icons;
  }
};

TEST_F(FishingCatchBoxTest, ThreeWaitingEntriesOfTwoOneAndThreeRewardsMakeOneCentredRowOfSix) {
  const platform::List waiting{
      waitingEntry(1, R"([{"i":311,"t":"i"},{"i":312,"t":"i"}])"), waitingEntry(2, R"([{"i":5,"t":"f"}])"),
      waitingEntry(3, R"([{"i":0,"t":"i"},{"i":7,"t":"r"},"not a reward"])"),
      platform::Dict{{"id", 4}, {"pid", kOwnId}, {"type", 2}, {"items", R"([{"i":311,"t":"i"}])"}}};
  showGround({{256, 1024}}, Idiom::Pad, kGroundId, FishingManager::kMapType, kFishingOpen, waiting);
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  VxNode* box = manager->getChildByTag(FishingManager::kBoxTag);
  ASSERT_NE(box, nullptr);
  VxNode* row = boxRow(manager);
  ASSERT_NE(row, nullptr);
  // Five rewards, the item of id 0 holding its place without a picture;
  // the entry that is no reward takes none.
  EXPECT_EQ(iconCount(row), 5);
  EXPECT_FLOAT_EQ(row->contentSize().width, 400);
  EXPECT_FLOAT_EQ(row->position().x, box->contentSize().width / 2);
  EXPECT_FLOAT_EQ(row->anchorPoint().x, 0.5f);
  // The frames: the item's, the fate's quality; 0 for an item the table
  // lacks and for an "r" reward.
  struct Frame {
    const char* kind;
    std::int32_t id;
    std::int32_t quality;
  };
  for (const Frame& f : {Frame{"i", 311, 2}, Frame{"i", 312, 3}, Frame{"f", 5, 4}, Frame{"i", 0, 0},
                         Frame{"r", 7, 0}, Frame{"c", 3, 0}}) {
    EXPECT_EQ(gamehud::waitRewardQuality(f.kind, f.id), f.quality) << f.kind << f.id;
  }
}

TEST_F(FishingCatchBoxTest, ARewardPictureMissingOnDiskFallsBackToThePlainOne) {
  struct Case {
    std::int64_t id;
    const char* picture;
  };
  for (const Case& c : {Case{31, "images/ui/panel/t31.png"}, Case{24999, "images/ui/panel/t31.png"},
                        Case{0, "images/ui/panel/t31.png"}, Case{25001, "images/ui/panel/t31.png"}}) {
    EXPECT_EQ(FishingManager::rewardImageFor(c.id), c.picture) << c.id;
  }
}

TEST_F(FishingCatchBoxTest, AnRRewardOnDiskShowsItsOwnPictureAndOneMissingThePlainOne) {
  // Reward 7 has a picture of its own, 8 has none; the plain picture is of
  // another size, so that each icon tells which picture it shows.
  writeSolid("images/ui/panel/t7.png", 30, 20, {200, 40, 40, 255});
  writeSolid(padName("images/ui/panel/t7.png"), 60, 40, {200, 40, 40, 255});
  writeSolid(gamehud::kPlainRewardImage, 10, 10, {40, 40, 200, 255});
  writeSolid(padName(gamehud::kPlainRewardImage), 20, 20, {40, 40, 200, 255});
  EXPECT_EQ(FishingManager::rewardImageFor(7), "images/ui/panel/t7.png");
  EXPECT_EQ(FishingManager::rewardImageFor(8), gamehud::kPlainRewardImage);

  const platform::List waiting{waitingEntry(1, R"([{"i":7,"t":"r"},{"i":8,"t":"r"}])")};
  showGround({{256, 1024}}, Idiom::Pad, kGroundId, FishingManager::kMapType, kFishingOpen, waiting);
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  VxNode* row = boxRow(manager);
  ASSERT_NE(row, nullptr);
  std::vector<CGSize> icons;
  for (std::uint32_t i = 0; row->children() && i < row->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(row->children()->objectAtIndex(i));
    if (child && child->tag() == FishingManager::kBoxIconTag) icons.push_back(child->contentSize());
  }
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_FLOAT_EQ(icons[0].width, 60);
  EXPECT_FLOAT_EQ(icons[0].height, 40);
  EXPECT_FLOAT_EQ(icons[1].width, 20);
  EXPECT_FLOAT_EQ(icons[1].height, 20);
}

TEST_F(FishingCatchBoxTest, PackingUpFetchesTypeThreeAndOnlyASuccessTakesTheBoxAway) {
  const platform::List waiting{waitingEntry(1, R"([{"i":311,"t":"i"}])")};
  showGround({{256, 1024}}, Idiom::Pad, kGroundId, FishingManager::kMapType, kFishingOpen, waiting);
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->getChildByTag(FishingManager::kBoxTag), nullptr);

  // Refused while a window is open; a refusal keeps the box and the list.
  gameui::Window::shared()->showWindow(FishingManager::kConvertWindow);
  manager->packupbox(nullptr);
  EXPECT_TRUE(sentParameters("waitFetch").empty());
  gameui::Window::stopAll();
  gameui::Window::shared();
  manager->packupbox(nullptr);
  const std::vector<platform::Value> fetches = sentParameters("waitFetch");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(fetches[0], "type")), 3);
  answerAction("waitFetch", fishingError(208));
  EXPECT_NE(manager->getChildByTag(FishingManager::kBoxTag), nullptr);
  EXPECT_EQ(GameConfigure::shared().getPlayerWaitItemListByType(3)->size(), 1u);

  manager->packupbox(nullptr);
  answerAction("waitFetch",
               fishingOk(platform::Dict{
                   {"delWids", platform::List{1}},
                   {"item", platform::List{platform::Dict{{"id", 70}, {"iid", 311}, {"c", 1}}}}}));
  EXPECT_EQ(manager->getChildByTag(FishingManager::kBoxTag), nullptr);
  // Not back until the next turn's reply or the next entry.
  manager->showFishObtain();
  EXPECT_EQ(manager->getChildByTag(FishingManager::kBoxTag), nullptr);
}

// The box stays in the middle unless it would cover something there; then
// it takes the nearest free place on the grid, whole in the window.
TEST(FishingClearMiddle, TheNearestPlaceOffWhatItMustNotCover) {
  struct Case {
    const char* what;
    CGSize window;
    CGSize box;
    std::vector<CGRect> clear;
    float gap;
    float step;
    CGPoint expected;
  };
  const CGSize pad{1024, 768}, phone{480, 320};
  const CGSize padBox{440, 240}, phoneBox{220, 120};
  const Case cases[] = {
      {"nothing to keep off", pad, padBox, {}, 8, 4, {512, 384}},
      {"only a corner taken", pad, padBox, {{{0, 0}, {50, 50}}}, 8, 4, {512, 384}},
      {"the angler in the middle: below him, nearer than above",
       pad,
       padBox,
       {{{470, 300}, {84, 180}}},
       8,
       4,
       {512, 172}},
      {"a button under each end: up and left between them",
       pad,
       padBox,
       {{{195, 313}, {120, 55}}, {{710, 378}, {118, 55}}},
       8,
       4,
       {480, 496}},
      {"no room above the angler on the phone: below",
       phone,
       phoneBox,
       {{{225, 150}, {30, 65}}},
       4,
       2,
       {240, 86}},
      {"no room anywhere: the middle", phone, phoneBox, {{{0, 0}, {480, 320}}}, 4, 2, {240, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CGPoint at = fishingClearMiddle(c.window, c.box, c.clear, c.gap, c.step);
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
  }
}

}  // namespace
}  // namespace minigamestest
