// Loading a 200 x 200 orthogonal map of three layers (32 x 32 cells over one
// 256 x 256 tileset, most cells filled), generated here as TMX text with
// base64 layer data, on the headless GL context. Load times reading the map
// and building its layers and quads; LoadAndFirstDraw adds the first visit
// and waits for the GL to finish. Both report milliseconds per load.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "engine/tilemap/VxTMXTiledMap.h"
#include "platform/crypto/Base64.h"
#include "platform/gl/GLContext.h"
#include "platform/image/PngCodec.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kCells = 200;

struct Stage {
  platform::GLContext* gl = nullptr;
  Ref<VxGLView> view;
  std::filesystem::path folder;
  std::string xml;
};

std::string layerXml(const std::string& name, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kCells * kCells * 4);
  for (std::uint32_t i = 0; i < kCells * kCells; ++i) {
    // A few empty cells on the upper layers, tile ids 1..64.
    const std::uint32_t mix = (i * 2654435761u) ^ seed;
    const std::uint32_t gid = (seed > 0 && mix % 5 == 0) ? 0 : 1 + mix % 64;
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(gid >> (8 * b)));
  }
  return " <layer name=\"" + name + "\" width=\"200\" height=\"200\">\n  <data encoding=\"base64\">" +
         platform::crypto::base64Encode(platform::ByteView(bytes.data(), bytes.size())) + "</data>\n </layer>\n";
}

Stage* stage() {
  static Stage* made = [] {
    auto* s = new Stage;
    const HeadlessStage surface = headlessStage(kWidth, kHeight);
    s->gl = surface.gl;
    s->view = surface.view;
    if (!s->gl) return s;

    // The program's scratch home, removed at its end, holds the tiles.
    s->folder = benchScratchHome();
    if (s->folder.empty()) return s;
    std::vector<std::uint8_t> rgba(256 * 256 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 7);
    platform::writePng(s->folder / "tiles.png", rgba.data(), 256, 256, 256 * 4);
    VxFileUtils::sharedFileUtils()->setBundle(s->folder);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();

    s->xml = "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"200\" "
             "height=\"200\" tilewidth=\"32\" tileheight=\"32\">\n"
             " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
             "  <image source=\"tiles.png\" width=\"256\" height=\"256\"/>\n </tileset>\n" +
             layerXml("ground", 0) + layerXml("detail", 7) + layerXml("top", 13) + "</map>\n";
    return s;
  }();
  return made;
}

void BM_Load(benchmark::State& state) {
  Stage* s = stage();
  if (!readyOrSkip(state, s->gl && !s->folder.empty())) return;
  for (auto _ : state) {
    auto map = VxTMXTiledMap::tiledMapWithXML(s->xml, s->folder.string());
    benchmark::DoNotOptimize(map.get());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_LoadAndFirstDraw(benchmark::State& state) {
  Stage* s = stage();
  if (!readyOrSkip(state, s->gl && !s->folder.empty())) return;
  for (auto _ : state) {
    auto map = VxTMXTiledMap::tiledMapWithXML(s->xml, s->folder.string());
    glClear(GL_COLOR_BUFFER_BIT);
    map->visit();
    glFinish();
  }
}
BENCHMARK(BM_LoadAndFirstDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
