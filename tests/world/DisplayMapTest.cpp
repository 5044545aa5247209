// The display map: layers built from the display file, their pictures loaded
// near the view and dropped away from it, and the start and progress notices
// the game scene counts.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "platform/zip/Unzip.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/world/MapFileFixture.h"
#include "world/GameLayer.h"
#include "world/TiledLayer.h"
#include "world/TiledMap.h"

namespace {

using namespace worldtest;
using Idiom = platform::DeviceProfile::Idiom;

class Notes : public platform::Object {
 public:
  std::vector<int> starts;  // the start notices' counts
  int progress = 0;
  void onStart(const platform::Notification& note) {
    starts.push_back(note.value.is_int64() ? static_cast<int>(note.value.as_int64()) : -1);
  }
  void onProgress(const platform::Notification&) { ++progress; }
};

// A map of 48 x 32 tiles of 64 points (3072 x 2048) whose pictures are
// 16 x 16-tile regions: A top-left, B top-right, C bottom-left.
constexpr int kCols = 48;
constexpr int kRows = 32;

std::vector<std::uint32_t> region(int x0, int y0, std::uint32_t firstGid) {
  std::vector<std::uint32_t> gids(kCols * kRows, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) gids[(y0 + y) * kCols + x0 + x] = firstGid + y * 16 + x;
  return gids;
}

struct LayerSpec {
  std::string name;
  int x0, y0;
  std::string extra;  // more layer attributes
};

std::string displayDocument(const std::vector<LayerSpec>& layers) {
  std::string body;
  std::uint32_t firstGid = 1;
  for (const LayerSpec& l : layers) {
    body += tilesetXml(l.name, static_cast<int>(firstGid), "t/" + l.name + ".png", 1024, 1024);
    firstGid += 256;
  }
  firstGid = 1;
  for (const LayerSpec& l : layers) {
    body += layerXml(l.name, kCols, kRows, region(l.x0, l.y0, firstGid), l.extra);
    firstGid += 256;
  }
  return mapXml(kCols, kRows, body);
}

const std::vector<LayerSpec> kThree = {{"a", 0, 0, ""}, {"b", 32, 0, ""}, {"c", 0, 16, ""}};

class DisplayMapTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnection::addPost(kConnPostLoadMapStart, notes_.get(), VX_SEL(Notes::onStart));
    GameConnection::addPost(kConnPostLoadMapProgress, notes_.get(), VX_SEL(Notes::onProgress));
  }
  void TearDown() override {
    GameConnection::removePostTarget(notes_.get());
    scene_ = nullptr;
    SpriteFixture::TearDown();
  }

  void device(Idiom idiom) {
    const bool pad = idiom == Idiom::Pad;
    HeadlessDirector::attachView(pad ? 1024 : 480, pad ? 768 : 320, 1, idiom);
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    scene_ = VxScene::node();
    director_->runWithScene(scene_);
  }

  void writePictures(const std::vector<LayerSpec>& layers) {
    const vxtest::Rgba colours[] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}};
    int i = 0;
    for (const LayerSpec& l : layers) {
      const vxtest::Rgba c = colours[i++ % 3];
      std::vector<std::uint8_t> rgba(1024 * 1024 * 4);
      for (std::size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = c.r;
        rgba[p + 1] = c.g;
        rgba[p + 2] = c.b;
        rgba[p + 3] = c.a;
      }
      writePng("gmaps/t/" + l.name + ".png", 1024, 1024, rgba);
    }
  }

  // The map, added to `parent` (the scene when none).
  Ref<TiledMap> loadMap(const std::string& document, VxNode* parent = nullptr) {
    vxtest::writeFile(home_.path() / "gmaps/t-m.map", platform::asString(mapFile(document)));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    Ref<TiledMap> map = TiledMap::tiledMapWithTMXFile("gmaps/t-m.map");
    if (map) (parent ? parent : scene_.get())->addChild(map);
    return map;
  }

  static TiledLayer* layer(TiledMap& map, int tag) { return dynamic_cast<TiledLayer*>(map.getChildByTag(tag)); }
  static int quads(TiledLayer* layer) {
    return layer && layer->textureAtlas() ? static_cast<int>(layer->textureAtlas()->totalQuads()) : -1;
  }

  // Runs the main run loop until `n` progress notices came (or a while passed).
  bool awaitProgress(int n) {
    return platform::RunLoop::main().runUntil([&] { return notes_->progress >= n; }, 20.0);
  }

  Ref<Notes> notes_ = make<Notes>();
  Ref<VxScene> scene_;
};

TEST_F(DisplayMapTest, TheViewRectangleGrowsTheVisiblePartByHalfTheMargin) {
  device(Idiom::Pad);
  const CGRect pad = TiledLayer::viewRect(CGPoint{-1000, -500});
  EXPECT_EQ(pad.origin.x, 950);
  EXPECT_EQ(pad.origin.y, 450);
  EXPECT_EQ(pad.size.width, 1124);
  EXPECT_EQ(pad.size.height, 868);
  device(Idiom::Phone);
  const CGRect phone = TiledLayer::viewRect(CGPoint{-1000.7f, -500});
  EXPECT_EQ(phone.origin.x, 975);
  EXPECT_EQ(phone.origin.y, 475);
  EXPECT_EQ(phone.size.width, 530);
  EXPECT_EQ(phone.size.height, 370);
}

TEST_F(DisplayMapTest, TheContentRectangleIsTheAreaThePictureCovers) {
  // A map of 32 rows of 64-point tiles; the picture (1024 x 1024, written in
  // the file) hangs from its first tile's top-left corner to the right and
  // down, so the rectangle is the picture's own area on the map.
  device(Idiom::Pad);
  const std::string body = tilesetXml("a", 1, "t/a.png", 1024, 1024) + tilesetXml("b", 257, "t/b.png", 512, 256) +
                           layerXml("a", 32, 32, [] {
                             std::vector<std::uint32_t> g(32 * 32, 0);
                             g[0] = 1;
                             return g;
                           }()) +
                           layerXml("b", 32, 32, [] {
                             std::vector<std::uint32_t> g(32 * 32, 0);
                             g[3 * 32 + 2] = 257;
                             g[4 * 32 + 1] = 258;  // later in row order: not the first
                             return g;
                           }());
  Ref<TiledMap> map = loadMap(mapXml(32, 32, body));
  ASSERT_TRUE(map);
  TiledLayer* a = layer(*map, 0);
  TiledLayer* b = layer(*map, 1);
  ASSERT_TRUE(a && b);
  const CGRect ra = a->contentRect();
  EXPECT_EQ(ra.origin.x, 0);
  EXPECT_EQ(ra.origin.y, 1024);  // (32 - 0) x 64 - 1024
  EXPECT_EQ(ra.size.width, 1024);
  EXPECT_EQ(ra.size.height, 1024);
  const CGRect rb = b->contentRect();
  EXPECT_EQ(rb.origin.x, 128);
  EXPECT_EQ(rb.origin.y, (32 - 3) * 64 - 256);
  EXPECT_EQ(rb.size.width, 512);
  EXPECT_EQ(rb.size.height, 256);
  EXPECT_EQ(a->sourceImage(), "gmaps/t/a.png");
  EXPECT_EQ(map->contentSize().width, 2048);
  EXPECT_EQ(map->contentSize().height, 2048);
}

TEST_F(DisplayMapTest, ThreeTileSetsAndLayersStartWithThreeAndReportThreeTimesWhateverTheView) {
  device(Idiom::Pad);
  writePictures(kThree);
  // Bottom-left (C in view), top-right (B in view), nowhere near the map.
  const CGPoint views[] = {{0, 0}, {-2048, -1280}, {-90000, -90000}};
  for (const CGPoint& view : views) {
    SCOPED_TRACE(view.x);
    notes_->starts.clear();
    notes_->progress = 0;
    Ref<TiledMap> map = loadMap(displayDocument(kThree));
    ASSERT_TRUE(map);
    ASSERT_EQ(notes_->starts, std::vector<int>{3});
    EXPECT_EQ(notes_->progress, 0) << "nothing reports before the first check";
    TiledLayer::checkMapPoint(view);
    ASSERT_TRUE(awaitProgress(3));
    platform::RunLoop::main().runOnce();
    EXPECT_EQ(notes_->progress, 3);
    for (int tag = 0; tag < 3; ++tag) EXPECT_TRUE(layer(*map, tag)->isPost());
    map->removeFromParentAndCleanup(true);
  }
}

TEST_F(DisplayMapTest, ALayerOutOfViewDropsItsPictureAndLoadsItAgainWithoutASecondReport) {
  device(Idiom::Pad);
  writePictures(kThree);
  Ref<TiledMap> map = loadMap(displayDocument(kThree));
  ASSERT_TRUE(map);
  TiledLayer* a = layer(*map, 0);
  TiledLayer* b = layer(*map, 1);
  TiledLayer* c = layer(*map, 2);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(quads(c), 0) << "no quads before the picture";

  TiledLayer::checkMapPoint(CGPoint{0, 0});
  EXPECT_TRUE(c->isLoadTexture());
  EXPECT_FALSE(a->isLoadTexture());
  EXPECT_FALSE(b->isLoadTexture());
  EXPECT_EQ(notes_->progress, 2) << "the two layers out of view count at once";
  ASSERT_TRUE(awaitProgress(3));
  EXPECT_EQ(quads(c), 256);
  EXPECT_EQ(quads(a), 0);

  // Scrolled to the top-right: C drops its picture, B takes its own.
  TiledLayer::checkMapPoint(CGPoint{-2048, -1280});
  EXPECT_FALSE(c->isLoadTexture());
  EXPECT_EQ(quads(c), 0);
  EXPECT_EQ(c->children() ? c->children()->count() : 0u, 0u);
  EXPECT_NE(c->tiles(), nullptr) << "the tiles stay for the next load";
  EXPECT_TRUE(b->isLoadTexture());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return quads(b) == 256; }, 20.0));

  // And back: C loads again, nobody reports again.
  TiledLayer::checkMapPoint(CGPoint{0, 0});
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return quads(c) == 256; }, 20.0));
  EXPECT_EQ(quads(b), 0);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(notes_->progress, 3);
  EXPECT_EQ(c->tileGIDAt(CGPoint{0, 16}), 513u);
}

// The camera follows a player across the map as the world layer does
// (GameLayer::cameraOffset, then the map's check): walking to the far corner
// takes layer C out of view, which drops its picture, and walking back
// brings it in again, which loads it again.
TEST_F(DisplayMapTest, APlayerWalkingFarAwayDropsALayersPictureAndWalkingBackLoadsIt) {
  device(Idiom::Pad);
  writePictures(kThree);
  auto content = VxNode::node();
  scene_->addChild(content);
  Ref<TiledMap> map = loadMap(displayDocument(kThree), content.get());
  ASSERT_TRUE(map);
  TiledLayer* b = layer(*map, 1);
  TiledLayer* c = layer(*map, 2);
  ASSERT_TRUE(b && c);
  const CGSize window{1024, 768};
  const CGSize mapSize{kCols * 64, kRows * 64};
  auto walkTo = [&](CGPoint player) {
    const std::optional<CGPoint> offset = GameLayer::cameraOffset(content->position(), player, window, mapSize);
    if (!offset) return;
    content->setPosition(*offset);
    TiledLayer::checkMapPoint(*offset);
  };

  walkTo(CGPoint{200, 300});
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return quads(c) == 256; }, 20.0));
  EXPECT_FALSE(b->isLoadTexture());

  // Halfway across, C is still in view.
  walkTo(CGPoint{1400, 800});
  EXPECT_TRUE(c->isLoadTexture());

  walkTo(CGPoint{3000, 2000});  // the top-right corner
  EXPECT_FLOAT_EQ(content->position().x, -2048);
  EXPECT_FLOAT_EQ(content->position().y, -1280);
  EXPECT_FALSE(c->isLoadTexture());
  EXPECT_EQ(quads(c), 0);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return quads(b) == 256; }, 20.0));

  walkTo(CGPoint{200, 300});
  EXPECT_TRUE(c->isLoadTexture());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return quads(c) == 256; }, 20.0));
  EXPECT_EQ(quads(b), 0);
  EXPECT_EQ(c->tileGIDAt(CGPoint{0, 16}), 513u);
}

TEST_F(DisplayMapTest, APictureThatCannotBeLoadedStillReports) {
  device(Idiom::Pad);
  writePictures({{"a", 0, 0, ""}, {"b", 32, 0, ""}});  // none for C
  Ref<TiledMap> map = loadMap(displayDocument(kThree));
  ASSERT_TRUE(map);
  TiledLayer::checkMapPoint(CGPoint{0, 0});
  ASSERT_TRUE(awaitProgress(3));
  EXPECT_EQ(quads(layer(*map, 2)), 0);
}

TEST_F(DisplayMapTest, HiddenEmptyAndBrokenLayersAreNotBuiltAndNotCounted) {
  // Five tile sets: A; B hidden; an empty layer; C; a layer whose data is
  // short. Only A and C are built, so the map completes with two reports.
  device(Idiom::Phone);
  writePictures(kThree);
  std::string body;
  for (int i = 0; i < 5; ++i) body += tilesetXml("s" + std::to_string(i), 1 + 256 * i, "t/a.png", 1024, 1024);
  body += layerXml("a", kCols, kRows, region(0, 0, 1));
  body += layerXml("hidden", kCols, kRows, region(32, 0, 257), "visible=\"0\"");
  body += layerXml("empty", kCols, kRows, std::vector<std::uint32_t>(kCols * kRows, 0));
  body += layerXml("c", kCols, kRows, region(0, 16, 769));
  body += layerXml("short", kCols, kRows, std::vector<std::uint32_t>(kCols * kRows - 1, 1025));
  Ref<TiledMap> map = loadMap(mapXml(kCols, kRows, body));
  ASSERT_TRUE(map);
  ASSERT_EQ(notes_->starts, std::vector<int>{2});
  ASSERT_EQ(map->children()->count(), 2u);
  // Tags and z orders run over the visible layers, dropped ones included.
  EXPECT_EQ(layer(*map, 0)->layerName(), "a");
  EXPECT_EQ(layer(*map, 2)->layerName(), "c");
  EXPECT_EQ(layer(*map, 2)->zOrder(), 2);
  TiledLayer::checkMapPoint(CGPoint{-100, -100});
  ASSERT_TRUE(awaitProgress(2));
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(notes_->progress, 2);
}

TEST_F(DisplayMapTest, LayersLeaveTheClassWideListWhenTheyExitOrGo) {
  device(Idiom::Pad);
  writePictures(kThree);
  ASSERT_TRUE(TiledLayer::liveLayers().empty());
  Ref<TiledMap> map = loadMap(displayDocument(kThree));
  ASSERT_TRUE(map);
  EXPECT_EQ(TiledLayer::liveLayers().size(), 3u);
  // A picture requested, then the map removed before it arrives: the arrival
  // finds nobody and reports nothing.
  TiledLayer::checkMapPoint(CGPoint{0, 0});
  const int before = notes_->progress;
  map->removeFromParentAndCleanup(true);
  EXPECT_TRUE(TiledLayer::liveLayers().empty());
  map = nullptr;
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [] { return VxTextureCache::sharedTextureCache()->textureForKey("gmaps/t/c.png") != nullptr; }, 20.0));
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(notes_->progress, before);
  TiledLayer::checkMapPoint(CGPoint{-10, -10});  // nobody left to check

  // A map never shown goes away without leaving its layers behind.
  {
    auto info = readMap(displayDocument(kThree), "t-m.map");
    auto unshown = make<TiledMap>();
    ASSERT_TRUE(unshown->initWithMapInfo(info));
    EXPECT_EQ(TiledLayer::liveLayers().size(), 3u);
  }
  EXPECT_TRUE(TiledLayer::liveLayers().empty());
}

TEST_F(DisplayMapTest, TileQueriesAreClampedIntoTheLayer) {
  device(Idiom::Pad);
  const std::string body = tilesetXml("a", 1, "t/a.png", 128, 128) + layerXml("a", 2, 2, {1, 2, 3, 0x80000004u});
  Ref<TiledMap> map = loadMap(mapXml(2, 2, body));
  ASSERT_TRUE(map);
  TiledLayer* a = layer(*map, 0);
  ASSERT_TRUE(a);
  std::uint32_t flags = 7;
  EXPECT_EQ(a->tileGIDAt(CGPoint{-3, -1}, &flags), 1u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(a->tileGIDAt(CGPoint{5, 0}), 2u);
  EXPECT_EQ(a->tileGIDAt(CGPoint{0, 9}), 3u);
  EXPECT_EQ(a->tileGIDAt(CGPoint{1, 1}, &flags), 4u);
  EXPECT_EQ(flags, 0x80000000u);
}

TEST_F(DisplayMapTest, TheGeneratedTownIsDrawnAroundItsStartTile) {
  // The stand-in's files as the client gets them: the display file and the
  // unpacked pack of pictures.
  device(Idiom::Pad);
  const std::filesystem::path resources =
      vxtest::resourcesDir() / ".." / "tools" / "standin" / "resources" / "gmaps";
  std::filesystem::create_directories(home_.path() / "gmaps");
  std::filesystem::copy_file(resources / "town01-m.map", home_.path() / "gmaps" / "town01-m.map");
  const std::string pack = vxtest::readFile(resources / "town01.qy");
  ASSERT_EQ(platform::zip::unzipBytes(platform::asView(pack), home_.path() / "gmaps").status,
            platform::zip::UnzipStatus::Ok);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  Ref<TiledMap> map = TiledMap::tiledMapWithTMXFile("gmaps/town01-m.map");
  ASSERT_TRUE(map);
  ASSERT_EQ(notes_->starts, std::vector<int>{4}) << "four regions; the hidden grid is not counted";
  auto content = VxNode::node();
  content->addChild(map);
  scene_->addChild(content);

  // The start tile (20, 17) is the point (1312, 800); the camera puts it at
  // the middle of the 1024 x 768 screen.
  const CGPoint position{512 - 1312, 384 - 800};
  content->setPosition(position);
  TiledLayer::checkMapPoint(position);
  ASSERT_TRUE(awaitProgress(4));
  int loaded = 0;
  for (TiledLayer* l : TiledLayer::liveLayers()) loaded += l->isLoadTexture() ? 1 : 0;
  EXPECT_EQ(loaded, 4) << "the start lies where the four regions meet";

  clearScreen();
  scene_->visit();
  readScreen();
  const auto folder = vxtest::testOutputDir() / "world-maps";
  std::filesystem::create_directories(folder);
  const std::filesystem::path shot = folder / "town01-start.png";
  vxtest::expectFinishedScreen(scene_.get(), shot);
  EXPECT_TRUE(platform::writePng(shot, pixels_.data(), 1024, 768, 1024 * 4));
  // The plaza's grey flagstones under the start, the street's sand-brown
  // below it (tile (20, 22) at y 1920 - 22 x 64 - 32 = 480 on the map).
  const vxtest::Rgba plaza = at(520, 390);
  EXPECT_LT(std::abs(plaza.r - plaza.g), 20);
  EXPECT_GT(plaza.r, 120);
  const vxtest::Rgba road = at(512 + 8, 480 - 416 + 8);
  EXPECT_GT(road.r, road.g);
  EXPECT_GT(road.g, road.b + 20);
}

}  // namespace
