// The chapter challenge's screen over its map on the pad and both retina
// phones, judged by the layout check's probe: the top menu with the arrows
// and the reset badge, the enemy and ranking panels, and the reward panel
// of an opened chest, each inside the screen, texts inside their boxes, no
// labels over each other, none of its pictures missing. Each screen leaves
// its picture under <build>/test-output/layout/<device>/timebox-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/vxMissingImages.h"
#include "engine/support/VxFileUtils.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/TimeBoxFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleMaps.h"
#include "tests/support/SampleStore.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace timeboxtest {
namespace {

using platform::Value;

class TimeBoxLayoutTest : public TimeBoxFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  TimeBoxLayoutTest() { bundleResources_ = true; }
  void SetUp() override {
    TimeBoxFixture::SetUp();
    if (HasFatalFailure()) return;
    // The player's figure as the sample world serves it.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}}}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    TimeBoxFixture::TearDown();
  }

  // The sample world's challenge map, its files in the store as a download
  // leaves them, loaded in place of the test map.
  static void loadSampleChallengeMap() {
    namespace fs = std::filesystem;
    // A loader made under an earlier test's home searches that one.
    GameResourceLoader::purgeShared();
    ASSERT_TRUE(vxtest::placeSampleMap(fs::path(GameResourceLoader::storePath()) / "gmaps", "tbox01"));
    GameResourceLoader::shared();  // the store on the search path
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    MapManager* map = MapManager::shared();
    NPCManager::stopAll();
    map->loadMapByMapFile(std::string("tbox01"));
    map->setMapId(TimeBox::kMapId);
    map->setMapType(TimeBox::kMapType);
    map->setIsLoadMapOver(true);
    // The player at the map's start and the camera on him, as on arrival.
    map->loadStartPoint();
    if (RolePlayer* own = RoleManager::shared()->player()) {
      own->setPosition(map->getTileToPosition(map->startPoint()));
    }
    viewPlayer();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(1.5);
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("timebox-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << "placeholders in the picture";
    for (const std::string& picture : missing_) {
      if (picture.find("ui/timebox/") != std::string::npos ||
          picture.find("panel/t31") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  // Steps by the arrow to the chapter whose answer has a chest waiting (its
  // enemies' "tbox" ids given).
  void openChapterWithAChestWaiting(TimeBox* box, int arrow = TimeBox::kLeftArrowTag, int chapter = 2,
                                    const std::vector<int>& tbids = {201, 202, 203}) {
    const std::string chest =
        ",\"wait\":[{\"id\":91,\"pid\":7,\"type\":2,\"items\":\"[{\\\"t\\\":\\\"i\\\",\\\"i\\\":0,\\\"c\\\":"
        "1}]"
        "\"}]";
    tapMenu(box, arrow);
    answerAction("tBoxEnter", ok("tBoxEnter", chapterDataOf(chapter, tbids, {0, 1, 1}, {2, 0, 0}, 1, 3, 6, chest)));
    advance(1.5);
  }

  std::set<std::string> missing_;
};

TEST_P(TimeBoxLayoutTest, TheChallengeScreenAndItsPanelsFitTheDevice) {
  // The enemies are the sample world's of its chapter 3 (its "tbox" rows 6,
  // 7 and 8: 黑风刀客, 黑风枪手 and 黑风寨主), and those of chapter 2, 落雁坡
  // (rows 1, 2 and 5), for the chest; they wear the figures the world
  // serves, and the gate its own.
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}},
                                               {"images/npcs", {}},
                                               {"images/ui/item", {"item203"}},
                                               {"images/ui/fate", {}}}));
  showChallengeMap(GetParam().idiom, 5, true, GetParam().tall);
  loadSampleChallengeMap();
  // The bundle's start reads the tables afresh: the rows go in after it.
  writeChallengeTables();
  ASSERT_TRUE(vxtest::storeSampleRecords({"tbox", "npc", "reward", "chapter", "item", "fate", "car"}));
  TimeBox* box = enterWith(chapterDataOf(3, {6, 7, 8}, {0, 1, 1}, {3, 0, 0}, 0, 3, 6));
  ASSERT_EQ(box->bossNpc().size(), 3u);
  ASSERT_NE(figure(101), nullptr) << platform::toJson(Value(box->bossNpc()));
  check("chapter", {box});
  ASSERT_NE(figure(101), nullptr);
  ASSERT_FALSE(box->isSend());
  ASSERT_FALSE(box->isOpenedGetItem());
  box->eventClickNPC(figure(101));
  answerAction("tBoxRank", ok("tBoxRank",
                              "{\"ranks\":[{\"name\":\"青云会长\",\"rank\":1,\"fid\":11},"
                              "{\"name\":\"欧阳云中鹤\",\"rank\":2,\"fid\":22},"
                              "{\"name\":\"丁香\",\"rank\":3,\"fid\":33}]}"));
  check("panels", {box});
  // Both panels opaque over the map: its cobbles and sand muddied their
  // texts through them.
  for (const int tag : {TimeBox::kEnemyPanelTag, TimeBox::kRankPanelTag}) {
    auto* panel = dynamic_cast<VxLayerColor*>(box->getChildByTag(tag));
    ASSERT_NE(panel, nullptr) << tag;
    EXPECT_EQ(panel->opacity(), 255) << tag;
  }

  // A chest of the world's things: its horse 黄骠马, five 强化石 and the
  // fate 天玑星魂.
  const std::string chest =
      R"(,"wait":[{"id":91,"pid":7,"type":2,"items":"[{\"t\":\"c\",\"i\":3,\"c\":1},)"
      R"({\"t\":\"i\",\"i\":203,\"c\":5},{\"t\":\"f\",\"i\":3,\"c\":1}]"}])";
  tapMenu(box, TimeBox::kLeftArrowTag);
  answerAction("tBoxEnter", ok("tBoxEnter", chapterDataOf(2, {1, 2, 5}, {0, 1, 1}, {2, 0, 0}, 1, 3, 6, chest)));
  box->openbox(box->currenBox());
  check("reward", {box});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, TimeBoxLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

// The shadowed labels under `node`.
std::vector<VxLabelFX*> timeBoxLabelsUnder(VxNode* node) {
  std::vector<VxLabelFX*> found;
  if (auto* label = dynamic_cast<VxLabelFX*>(node)) found.push_back(label);
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
    for (VxLabelFX* inner : timeBoxLabelsUnder(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
      found.push_back(inner);
  }
  return found;
}

// The box in window points of what `node` and its shown children draw
// (children of no size, such as a tutorial's anchor, left out).
CGRect timeBoxDrawnBox(VxNode* node) {
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
  const auto visit = [&](auto&& self, VxNode* at) -> void {
    if (!at->visible()) return;
    const CGSize size = at->contentSize();
    if (size.width > 0 && size.height > 0) {
      for (const CGPoint corner : {CGPoint{0, 0}, CGPoint{size.width, size.height}}) {
        const CGPoint world = at->convertToWorldSpace(corner);
        left = std::min(left, world.x);
        right = std::max(right, world.x);
        bottom = std::min(bottom, world.y);
        top = std::max(top, world.y);
      }
    }
    for (std::uint32_t i = 0; at->children() && i < at->children()->count(); ++i)
      self(self, static_cast<VxNode*>(at->children()->objectAtIndex(i)));
  };
  visit(visit, node);
  if (right < left) return CGRect{};
  return CGRect{CGPoint{left, bottom}, CGSize{right - left, top - bottom}};
}

// The gate and the chest stand wholly inside the window once a chapter
// opens (a phone's window holds less of the map than a pad's), with the
// own player still on it; the chapter's name along the top reads on what
// lies under it; the next chapter's name on its arrow is not under the
// arrow's fire.
TEST_P(TimeBoxLayoutTest, TheGateTheChestAndTheChapterNamesShowOnEveryDevice) {
  // The gate's figure too, as the sample world serves it.
  ASSERT_TRUE(vxtest::useSampleStore(
      *hooks_,
      {{"images/animations/role", {"r1"}}, {"images/npcs", {"npc_" + std::to_string(TimeBox::kGateNpc)}}}));
  showChallengeMap(GetParam().idiom, 5, true, GetParam().tall);
  loadSampleChallengeMap();
  writeChallengeTables();
  // Chapter 3's name is the sample world's, 黑风寨.
  ASSERT_TRUE(vxtest::storeSampleRecords({"chapter"}));
  TimeBox* box = enterWith(chapterData(3, {1, 1, 1, 1}, {0, 0, 0, 0}, 0, 3, 6));
  advance(1.5);
  const float width = static_cast<float>(viewWidth_);
  const float height = static_cast<float>(viewHeight_);
  const auto expectInWindow = [&](VxNode* node, const char* what) {
    const CGRect drawn = timeBoxDrawnBox(node);
    EXPECT_GT(drawn.size.height, 0) << what;
    EXPECT_GE(drawn.origin.x, 0) << what;
    EXPECT_GE(drawn.origin.y, 0) << what;
    EXPECT_LE(drawn.origin.x + drawn.size.width, width) << what;
    EXPECT_LE(drawn.origin.y + drawn.size.height, height) << what;
  };
  GameNPC* gate = figure(TimeBox::kGateTag);
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->visible());
  // The gate's picture leaves room above the arch: its feet and the lower
  // half of its box show.
  const CGRect gateBox = timeBoxDrawnBox(gate);
  EXPECT_GE(gateBox.origin.y, 0);
  EXPECT_LE(gateBox.origin.y + gateBox.size.height / 2, height);
  EXPECT_GE(gateBox.origin.x, 0);
  EXPECT_LE(gateBox.origin.x + gateBox.size.width, width);
  RolePlayer* own = RoleManager::shared()->player();
  ASSERT_NE(own, nullptr);
  expectInWindow(own, "own player");

  // The fire's frames load on a background thread: the arrow is judged once
  // that load has landed and it burns.
  auto* arrow = dynamic_cast<VxMenuItemSprite*>(box->menu()->getChildByTag(TimeBox::kRightArrowTag));
  ASSERT_NE(arrow, nullptr);
  ASSERT_TRUE(arrow->visible());
  VxNode* fire = arrow->getChildByTag(TimeBox::kRightFireTag);
  ASSERT_NE(fire, nullptr);
  ASSERT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << "the fire's frames still loading";
  for (int wait = 0; wait < 10 && timeBoxDrawnBox(fire).size.width <= 0; ++wait) advance(0.1);
  ASSERT_GT(timeBoxDrawnBox(fire).size.width, 0) << "the fire's frames";

  const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
  VxNode* title = box->getChildByTag(TimeBox::kChapterNameTag);
  ASSERT_NE(title, nullptr);
  for (const vxlayout::Finding& finding :
       probe.judgeReadable({title}, &pixels_, GetParam().idiom != Idiom::Pad))
    ADD_FAILURE() << finding.line();
  // What lies round the name's letters, a point over its box, against its
  // gold: 4.5 to 1 or more.
  const std::vector<VxLabelFX*> labels = timeBoxLabelsUnder(title);
  ASSERT_EQ(labels.size(), 1u);
  const CGRect nameBox = timeBoxDrawnBox(labels[0]);
  const int row = static_cast<int>((nameBox.origin.y + nameBox.size.height + 1) * scale_);
  double under = 0;
  int samples = 0;
  for (int x = static_cast<int>(nameBox.origin.x * scale_);
       x < static_cast<int>((nameBox.origin.x + nameBox.size.width) * scale_); ++x) {
    const vxtest::Rgba pixel = at(x, row);
    under += vxtest::luminance(pixel.r, pixel.g, pixel.b);
    ++samples;
  }
  ASSERT_GT(samples, 0);
  under /= samples;
  const double gold = vxtest::luminance(255, 222, 140);
  EXPECT_GE((gold + 0.05) / (under + 0.05), 4.5) << "the chapter's name against what lies round it";

  // The right arrow names chapter 4: its letters' pixels stay the same
  // whether its fire burns or not (the plate under them lets the fire
  // glow through).
  VxNode* name = nullptr;
  for (std::uint32_t i = 0; i < arrow->children()->count(); ++i) {
    auto* child = static_cast<VxNode*>(arrow->children()->objectAtIndex(i));
    if (child != fire && child != arrow->normalImage() && child != arrow->selectedImage() &&
        dynamic_cast<VxSprite*>(child)) {
      name = child;
    }
  }
  ASSERT_NE(name, nullptr);
  // The letters' band: the picture's rounded ends and its edges above and
  // below let the ring show round it.
  const CGRect plate = timeBoxDrawnBox(name);
  const int left = static_cast<int>((plate.origin.x + plate.size.width * 0.15f) * scale_);
  const int right = static_cast<int>((plate.origin.x + plate.size.width * 0.85f) * scale_);
  const int low = static_cast<int>((plate.origin.y + plate.size.height * 0.25f) * scale_);
  const int high = static_cast<int>((plate.origin.y + plate.size.height * 0.75f) * scale_);
  std::vector<vxtest::Rgba> burning;
  for (int y = low; y < high; ++y) {
    for (int x = left; x < right; ++x) burning.push_back(at(x, y));
  }
  fire->setVisible(false);
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  int changed = 0;
  std::size_t k = 0;
  for (int y = low; y < high; ++y) {
    for (int x = left; x < right; ++x, ++k) {
      // The letters are the pale gold of the picture without the fire.
      const vxtest::Rgba plain = at(x, y);
      if (plain.r < 180 || plain.g < 150) continue;
      const int difference = std::abs(plain.r - burning[k].r) + std::abs(plain.g - burning[k].g) +
                             std::abs(plain.b - burning[k].b);
      if (difference > 24) ++changed;
    }
  }
  EXPECT_EQ(changed, 0) << "letter pixels of the chapter's name changed by its fire";
  fire->setVisible(true);

  // A chapter with a chest waiting: the chest, in its picture, inside the
  // window.
  openChapterWithAChestWaiting(box);
  ASSERT_NE(box->currenBox(), nullptr);
  expectInWindow(box->currenBox(), "chest");
  expectInWindow(own, "own player");
  for (const std::string& picture : missing_) {
    EXPECT_EQ(picture.find("ui/timebox/"), std::string::npos) << picture;
  }
}

// The reset badge's number fills its badge on every device, the pad's badge
// being twice a phone's in points (its 9 points there left a speck).
TEST_P(TimeBoxLayoutTest, TheResetBadgesNumberFillsItsBadge) {
  showChallengeMap(GetParam().idiom, 5, true, GetParam().tall);
  TimeBox* box = enterWith(chapterData(3, {1, 1}, {0, 0}, 0, 3, 6));
  advance(0.5);
  VxNode* reset = box->menu()->getChildByTag(TimeBox::kResetTag);
  ASSERT_NE(reset, nullptr);
  VxNode* badge = reset->getChildByTag(TimeBox::kResetBadgeTag);
  ASSERT_NE(badge, nullptr);
  std::vector<VxLabelTTF*> labels;
  for (std::uint32_t i = 0; badge->children() && i < badge->children()->count(); ++i) {
    if (auto* label = dynamic_cast<VxLabelTTF*>(static_cast<VxNode*>(badge->children()->objectAtIndex(i))))
      labels.push_back(label);
  }
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->string(), "3");
  const float badgeHeight = timeBoxDrawnBox(badge).size.height;
  ASSERT_GT(badgeHeight, 0);
  EXPECT_GE(labels[0]->fontSize() / badgeHeight, 0.6f)
      << "a " << labels[0]->fontSize() << "-point number in a badge " << badgeHeight << " points tall";
}

// The gate's row as the sample world serves it: its name shown over it.
void writeGateRow() {
  GameDB::shared()->writeDB(
      platform::Dict{{std::to_string(TimeBox::kGateNpc), platform::Dict{{"id", TimeBox::kGateNpc},
                                                                        {"name", "挑战之门"},
                                                                        {"res", 0},
                                                                        {"offset", 10},
                                                                        {"isShowName", 1},
                                                                        {"isDown", 0},
                                                                        {"isshadow", 0},
                                                                        {"dir", 1},
                                                                        {"body", 1}}}},
      "npc");
}

// What the layer draws along the window's top: the strip, the buttons and
// the arrows, the help button, the money box and the chapter's name, each
// by its drawn box.
std::vector<std::pair<std::string, CGRect>> timeBoxTopPieces(TimeBox* box) {
  std::vector<std::pair<std::string, CGRect>> pieces;
  const auto add = [&](VxNode* node, const std::string& what) {
    if (!node || !node->visible()) return;
    const CGRect drawn = timeBoxDrawnBox(node);
    if (drawn.size.width > 0 && drawn.size.height > 0) pieces.emplace_back(what, drawn);
  };
  for (std::uint32_t i = 0; box->children() && i < box->children()->count(); ++i) {
    auto* child = static_cast<VxNode*>(box->children()->objectAtIndex(i));
    if (child == box->menu()) {
      for (std::uint32_t k = 0; child->children() && k < child->children()->count(); ++k) {
        auto* item = static_cast<VxNode*>(child->children()->objectAtIndex(k));
        add(item, "menu item " + std::to_string(item->tag()));
      }
    } else {
      add(child, "layer child " + std::to_string(child->tag()));
    }
  }
  return pieces;
}

bool timeBoxOverlap(const CGRect& a, const CGRect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// The gate with its name over it lies wholly in the window, clear of what
// the layer draws along the top (the chapter's name plate covered the
// gate's roof and its name reached past the window's top), with the own
// player on the window too; so does the chest of a chapter with a chest
// waiting.
TEST_P(TimeBoxLayoutTest, TheGateAndItsNameShowInTheWindowClearOfTheTop) {
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}}, {"images/npcs", {}}}));
  showChallengeMap(GetParam().idiom, 5, true, GetParam().tall);
  loadSampleChallengeMap();
  writeChallengeTables();
  // The sample world's chapter 2, 落雁坡, its enemies (its "tbox" rows 1, 2
  // and 5) and its gate; the chest waits in its chapter 3 (rows 6, 7, 8).
  ASSERT_TRUE(vxtest::storeSampleRecords({"tbox", "npc", "chapter"}));
  TimeBox* box = enterWith(chapterDataOf(2, {1, 2, 5}, {1, 1, 1}, {0, 0, 0}, 0, 3, 6));
  advance(1.5);
  GameNPC* gate = figure(TimeBox::kGateTag);
  ASSERT_NE(gate, nullptr);
  // The gate's frames come on their own time: it is judged as it stands
  // once they have.
  const auto framesCame = [gate] { return gate->viewer()->contentSize().width > 0; };
  for (int wait = 0; wait < 200 && !framesCame(); ++wait) {
    platform::RunLoop::main().runUntil(framesCame, 0.1);
    advance(0.1);
  }
  ASSERT_GT(gate->viewer()->contentSize().width, 0) << "the gate's frames";
  captureScreen<vxlayout::LayoutProbe>(scene_.get());
  const std::filesystem::path shot =
      vxtest::testOutputDir() / "layout" / GetParam().profile / "timebox-gate.png";
  vxtest::expectFinishedScreen(scene_.get(), shot);
  writeScreen(shot);
  const float width = static_cast<float>(viewWidth_);
  const float height = static_cast<float>(viewHeight_);
  const auto expectClear = [&](VxNode* node, const char* what) {
    SCOPED_TRACE(what);
    const CGRect drawn = timeBoxDrawnBox(node);
    EXPECT_GT(drawn.size.height, 0);
    EXPECT_GE(drawn.origin.x, 0);
    EXPECT_GE(drawn.origin.y, 0);
    EXPECT_LE(drawn.origin.x + drawn.size.width, width);
    EXPECT_LE(drawn.origin.y + drawn.size.height, height);
    for (const auto& [piece, at] : timeBoxTopPieces(box)) {
      EXPECT_FALSE(timeBoxOverlap(drawn, at))
          << piece << " at (" << at.origin.x << ", " << at.origin.y << ") " << at.size.width << " x "
          << at.size.height << " over (" << drawn.origin.x << ", " << drawn.origin.y << ") "
          << drawn.size.width << " x " << drawn.size.height;
    }
  };
  ASSERT_TRUE(gate->visible());
  VxNode* name = gate->getChildByTag(GameNPC::kNameTag);
  ASSERT_NE(name, nullptr) << "the gate shows its name";
  expectClear(gate, "the gate with its name");
  RolePlayer* own = RoleManager::shared()->player();
  ASSERT_NE(own, nullptr);
  expectClear(own, "own player");

  openChapterWithAChestWaiting(box, TimeBox::kRightArrowTag, 3, {6, 7, 8});
  ASSERT_NE(box->currenBox(), nullptr);
  expectClear(box->currenBox(), "chest");
  expectClear(own, "own player by the chest");
}

// The camera centres on the player; the view that keeps the gate in sight
// is part of that rule, so the player's steps from the start, and a chapter
// reply after them, move the view no further than he moves (it jumped back
// by the whole rise on the first step).
TEST_P(TimeBoxLayoutTest, ThePlayersStepsMoveTheViewNoFurtherThanHimself) {
  showChallengeMap(GetParam().idiom, 5, true, GetParam().tall);
  loadSampleChallengeMap();
  writeChallengeTables();
  writeGateRow();
  TimeBox* box = enterWith(chapterData(3, {1, 1, 1, 1}, {0, 0, 0, 0}, 0, 3, 6));
  RolePlayer* own = RoleManager::shared()->player();
  ASSERT_NE(own, nullptr);
  VxNode* map = content();
  const CGPoint start = own->position();
  const CGPoint view = map->position();
  const float tile = GetParam().idiom == Idiom::Pad ? 64 : 32;
  struct Walk {
    const char* what;
    CGPoint step;  // one frame's move
    int frames;
  };
  const Walk walks[] = {
      {"a tile up", {0, tile / 8}, 8},       {"a tile down", {0, -tile / 8}, 8},
      {"a tile left", {-tile / 8, 0}, 8},    {"a tile right", {tile / 8, 0}, 8},
      {"up to the gate", {0, tile / 8}, 56}, {"down to the map's edge", {0, -tile / 8}, 24},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.what);
    own->setPosition(start);
    map->setPosition(view);
    for (int frame = 0; frame < walk.frames; ++frame) {
      const CGPoint before = map->position();
      const CGPoint at = own->position();
      own->setPosition(CGPoint{at.x + walk.step.x, at.y + walk.step.y});
      GameLayer::shared()->updatePlayerView();
      const CGPoint after = map->position();
      ASSERT_LE(std::fabs(after.x - before.x), std::fabs(walk.step.x) + 0.5f) << "frame " << frame;
      ASSERT_LE(std::fabs(after.y - before.y), std::fabs(walk.step.y) + 0.5f) << "frame " << frame;
      // The player stays on the window.
      const float shown = own->position().y + after.y;
      ASSERT_GE(shown, 0) << "frame " << frame;
      ASSERT_LE(shown, static_cast<float>(viewHeight_)) << "frame " << frame;
    }
  }
  // A step, then the next chapter's reply: the view stays where it stands.
  own->setPosition(CGPoint{start.x, start.y + tile});
  GameLayer::shared()->updatePlayerView();
  const CGPoint walked = map->position();
  tapMenu(box, TimeBox::kRightArrowTag);
  answerAction("tBoxEnter", ok("tBoxEnter", chapterData(4, {1, 1}, {0, 0}, 0, 3, 6)));
  EXPECT_FLOAT_EQ(map->position().x, walked.x);
  EXPECT_FLOAT_EQ(map->position().y, walked.y);
}

}  // namespace
}  // namespace timeboxtest
