// The world's map files and display map. MapFileLoad reads a 200 x 200 map of
// three layers (three tile sets, gzip layer data) from its enciphered bytes:
// decipher, inflate and the TMX reader. DisplayScroll draws frames of the
// sample town's display map at 960 x 640 on the headless GL context while the
// camera pans across it, each frame passing the new position to the layers as
// the world layer does (pictures loaded near the view and dropped away from
// it); it reports the CPU time per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxNode.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "tools/world-maps/WorldMaps.h"
#include "world/TiledLayer.h"
#include "world/TiledMap.h"
#include "world/TiledMapInfo.h"

namespace {

namespace fs = std::filesystem;

platform::Bytes bigMapFile() {
  worldmaps::TmxMap map;
  map.width = map.height = 200;
  std::uint32_t firstGid = 1;
  for (int i = 0; i < 3; ++i) {
    map.tilesets.push_back(worldmaps::TmxTileset{"t" + std::to_string(i), firstGid, 64, 64,
                                                 "big/t" + std::to_string(i) + ".png", 1024, 1024});
    worldmaps::TmxLayer layer{"l" + std::to_string(i), 200, 200, std::vector<std::uint32_t>(200 * 200, 0), true,
                              "gzip"};
    for (std::uint32_t c = 0; c < 200 * 200; ++c) {
      const std::uint32_t mix = (c * 2654435761u) ^ (i * 40503u);
      layer.gids[c] = (i > 0 && mix % 5 == 0) ? 0 : firstGid + mix % 256;
    }
    map.layers.push_back(std::move(layer));
    firstGid += 256;
  }
  map.groups.push_back(worldmaps::TmxObjectGroup{"object", {worldmaps::TmxObject{"start", 6432, 6432, 0, 0, {}}}});
  return worldmap::encodeMapFile(platform::asView(worldmaps::writeTmx(map)), kGameDefaultMapPassPhrase);
}

void BM_MapFileLoad(benchmark::State& state) {
  const platform::Bytes file = bigMapFile();
  for (auto _ : state) {
    auto info = make<TiledMapInfo>();
    info->internalInit(std::string("gmaps/big-m.map"), std::nullopt);
    info->parseXMLData(file);
    if (info->layers().size() != 3 || !info->layers()[2]->tiles()) state.SkipWithError("the map did not read");
    benchmark::DoNotOptimize(info.get());
  }
  state.counters["file_kB"] = static_cast<double>(file.size()) / 1024.0;
}
BENCHMARK(BM_MapFileLoad)->Unit(benchmark::kMillisecond);

struct Scene {
  HeadlessStage surface;
  fs::path folder;
  Ref<VxNode> content;
  Ref<TiledMap> map;
};

Scene* scene() {
  static Scene* made = [] {
    auto* s = new Scene;
    s->surface = headlessStage(960, 640);
    if (!s->surface.gl) return s;
    std::string pattern = (fs::temp_directory_path() / "bench_world_maps_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return s;
    s->folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(scene()->folder, ignored);
    });
    // The sample town, as the stand-in serves it, unpacked into a bundle.
    const worldmaps::MapDesign design = worldmaps::townDesign();
    const worldmaps::MapFiles files = worldmaps::buildMapFiles(design);
    for (const auto& picture : files.pictures) {
      fs::create_directories((s->folder / "gmaps" / picture.name).parent_path());
      platform::writePng(s->folder / "gmaps" / picture.name, picture.rgba.data(), picture.width, picture.height,
                         static_cast<std::size_t>(picture.width) * 4);
    }
    const platform::Bytes display =
        worldmap::encodeMapFile(platform::asView(worldmaps::writeTmx(files.display)), kGameDefaultMapPassPhrase);
    std::ofstream(s->folder / "gmaps" / "town01-m.map", std::ios::binary)
        .write(reinterpret_cast<const char*>(display.data()), static_cast<std::streamsize>(display.size()));
    VxFileUtils::sharedFileUtils()->setBundle(s->folder);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s->content = VxNode::node();
    s->map = TiledMap::tiledMapWithTMXFile("gmaps/town01-m.map");
    if (s->map) s->content->addChild(s->map);
    return s;
  }();
  return made;
}

void BM_DisplayScroll(benchmark::State& state) {
  Scene* s = scene();
  if (!s->surface.gl || !s->map || !s->map->children()) {
    state.SkipWithError("no headless GL context or no map");
    return;
  }
  const CGSize size = s->map->contentSize();  // 2560 x 1920
  const float rangeX = size.width - 960, rangeY = size.height - 640;
  // Once round the map first, so that every picture has been decoded once.
  for (int i = 0; i < 4; ++i) {
    TiledLayer::checkMapPoint(CGPoint{-(i % 2) * rangeX, -(i / 2) * rangeY});
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
  }
  long frame = 0;
  for (auto _ : state) {
    // A diagonal pan there and back, 8 points a frame.
    const float t = static_cast<float>(frame % 400) / 200.0f;
    const float f = t < 1 ? t : 2 - t;
    const CGPoint position{-f * rangeX, -f * rangeY};
    s->content->setPosition(position);
    TiledLayer::checkMapPoint(position);
    platform::RunLoop::main().runOnce();
    drawFrame(s->content.get());
    ++frame;
  }
}
BENCHMARK(BM_DisplayScroll)->Unit(benchmark::kMicrosecond);

}  // namespace
