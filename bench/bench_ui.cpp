// The game UI toolkit on the headless GL context (llvmpipe).
//
// RichText: StringSprite::create of one chat-sized line, each on the phone and
// the pad profile: 40 Latin glyphs, 40 CJK glyphs, and a line with a link and
// an emoticon. "Show" adds the made text to the running scene and takes it off
// again, so that the emoticon layer builds its animated sprite from the chat
// frame list. Goal: under 1 ms a line.
//
// ChatLines: 100 chat lines made and kept, with counters for the bytes of the
// textures they rendered into, the nodes in their trees and, in builds that
// count them, the live objects they added.
//
// OpenWindow: the window host opening window types 2, 14 and 19, each with a
// stub panel (a bare WindowComponent), on both profiles; "Draw" adds the frame
// in which the window first shows. Goal: under 30 ms an opening. A host that
// refuses to open (answers -1, or has no layer) is reported as an error
// rather than timed.
//
// IconBagPage60: a bag page of 60 item icon loaders made and added to the
// running scene, half of whose pictures are present and half missing (each
// missing one asks a stand-in resource loader for its file and shows the
// turning indicator, whose frames are already cached, as in a running game).
// Goal: under 5 ms a page.
//
// FigureFolder30: the frames of a 30-frame figure folder loaded by the
// frame-animation loader, cold (pictures decoded and cached) and warm (all in
// the sprite-frame cache). Goal: under 10 ms cold.
//
// IconWindow200: a window of 200 item icon loaders on the pad profile, every
// other one's picture missing, with the download folder as a second search
// path (as in the game): one iteration opens the window and draws ten
// frames (the indicators turning). The file lookup remembers the names it
// found missing; "remembered" 0 is the reference without that: the misses are
// forgotten before the opening and before every frame. Counters: the
// existence tests on the file system (stat and lstat calls, counted by this
// program's own definitions of them) per opening and per frame, and the
// pictures requested per opening. Goal: no existence test in a frame, and
// none for a missing icon once its miss is remembered.
//
// DisplayUI: the HUD root building its five parts, the function bar with a
// full row and column of buttons among them, on both profiles; "Draw" adds
// the frame in which the HUD first shows. Goal: under 20 ms.
//
// ShadeParts: the HUD shown with a window frame's shade over the middle of
// the view (80 % of each side), on both profiles: one pass of
// GameUI::shadeParts, which the HUD runs each time it is drawn, walking every
// part's drawn boxes; "draw" times the whole frame that pass is part of.
// Counter: the HUD's children hidden under the frame. Measured in the
// sanitizer build (one process a case): 0.26 ms a pass against 52 ms a
// frame on the phone, 0.08 ms against 5.6 ms on the pad, under 2 % of the
// frame, so the pass keeps no cache (one would have to follow every part's
// moves and slides to stay right).
//
// OpenMountsWindow: the mounts window (type 24) opened through the window host
// with 30 mounts in the static table, the player owning and riding some of
// them, on both profiles; "Draw" adds the frame in which it first shows. Goal:
// under 30 ms an opening. The table lives in a scratch home of its own.
//
// The bundle is a scratch folder holding the source tree's resources/images
// (the UI images, when they are there) and, unless those have one, the chat
// frame list of tests/fixtures/ui.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "hud/installHudHooks.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "ui/AnimationPlayer.h"
#include "ui/GameHooks.h"
#include "ui/IconViewerContent.h"
#include "ui/ScreenCover.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "world/Car.h"
#include "world/WorldHooks.h"

// The file system's existence tests this program makes, counted: the
// program's own stat and lstat take the calls of the engine and of the
// standard library's file system functions, and pass them on to the C
// library's.
namespace {
std::atomic<long> benchStatCalls{0};

template <class Fn>
Fn benchNextDefinition(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) std::abort();
  return reinterpret_cast<Fn>(found);
}
}  // namespace

extern "C" int stat(const char* __restrict path, struct stat* __restrict info) noexcept {
  using Stat = int (*)(const char*, struct stat*);
  static const Stat real = benchNextDefinition<Stat>("stat");
  benchStatCalls.fetch_add(1, std::memory_order_relaxed);
  return real(path, info);
}

extern "C" int lstat(const char* __restrict path, struct stat* __restrict info) noexcept {
  using Stat = int (*)(const char*, struct stat*);
  static const Stat real = benchNextDefinition<Stat>("lstat");
  benchStatCalls.fetch_add(1, std::memory_order_relaxed);
  return real(path, info);
}

namespace {

namespace fs = std::filesystem;
using platform::DeviceProfile;

constexpr int kPadWidth = 1024;
constexpr int kPadHeight = 768;
constexpr int kPhoneWidth = 480;
constexpr int kPhoneHeight = 320;

// The scratch bundle, removed at exit.
struct Bundle {
  fs::path root;
  Bundle() {
    root = fs::temp_directory_path() / ("bench_ui." + std::to_string(::getpid()));
    fs::create_directories(root / "images");
    const fs::path source(vxbench::buildpaths::kSourceDir);
    std::error_code error;
    if (fs::is_directory(source / "resources/images")) {
      fs::copy(source / "resources/images", root / "images", fs::copy_options::recursive, error);
    }
    if (!fs::exists(root / "images/ui/chat/texture.plist")) {
      fs::create_directories(root / "images/ui/chat");
      fs::copy(source / "tests/fixtures/ui/images/ui/chat", root / "images/ui/chat",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    }
  }
  ~Bundle() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

// The context (made once at the pad's size), the director with a running
// scene, and the bundle.
struct Stage {
  HeadlessStage headless;
  Bundle bundle;
  Ref<VxScene> scene;
  DeviceProfile::Idiom idiom = DeviceProfile::Idiom::Phone;
  bool ready = false;
};

Stage& stage() {
  static auto* made = [] {
    auto* s = new Stage{headlessStage(kPadWidth, kPadHeight), Bundle{}, nullptr};
    if (!s->headless.gl) return s;
    VxFileUtils::sharedFileUtils()->setBundle(s->bundle.root);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s->scene = VxScene::node();
    VxDirector::sharedDirector()->runWithScene(s->scene);
    s->ready = true;
    return s;
  }();
  return *made;
}

// Puts the device profile and a view of its size in place; caches of the other
// profile's images and the window host are dropped.
bool useProfile(DeviceProfile::Idiom idiom) {
  Stage& s = stage();
  if (!s.ready) return false;
  if (s.idiom == idiom && s.headless.view) return true;
  const bool pad = idiom == DeviceProfile::Idiom::Pad;
  const int w = pad ? kPadWidth : kPhoneWidth;
  const int h = pad ? kPadHeight : kPhoneHeight;
  gameui::Window::stopAll();
  VxConfiguration::sharedConfiguration()->setDeviceProfile(DeviceProfile(idiom, 1, false));
  VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  VxSpriteFrameCache::purgeSharedSpriteFrameCache();
  VxTextureCache::purgeSharedTextureCache();
  s.headless = headlessStage(w, h);
  if (!s.headless.gl) return false;
  s.idiom = idiom;
  return true;
}

DeviceProfile::Idiom idiomOf(int arg) {
  return arg ? DeviceProfile::Idiom::Pad : DeviceProfile::Idiom::Phone;
}
const char* profileName(int arg) { return arg ? "pad" : "phone"; }

// ---- Rich text ----

const std::string kLatin = "The quick brown fox jumps over a lazy do";  // 40 glyphs
const std::string kCjk =
    "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水玉出昆冈";  // 40
const std::string kLinked = "Look {!07} at|Sword of Dawn#00ff00#24#0#PRA::1234|, on sale";

Ref<gameui::StringSprite> makeLine(const std::string& markup) {
  return gameui::StringSprite::create(markup, std::nullopt, "ffffff", CGSize{1000, 0}, 24, 30, true);
}

void richText(benchmark::State& state, const std::string& markup, bool show) {
  if (!readyOrSkip(state, useProfile(idiomOf(static_cast<int>(state.range(0)))))) return;
  state.SetLabel(profileName(static_cast<int>(state.range(0))));
  VxNode* scene = stage().scene.get();
  // The line must hold what it is meant to measure.
  auto sample = makeLine(markup);
  const bool linked = markup == kLinked;
  if (!sample || !sample->textSprite() || sample->layout().glyphs.empty() ||
      (linked && (sample->layout().emoticons.size() != 1 || sample->layout().links.size() != 1))) {
    state.SkipWithError("the line was not laid out as expected");
    return;
  }
  if (show) {
    scene->addChild(sample);
    const bool framesLoaded =
        VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("face7_1.png") != nullptr;
    sample->removeFromParentAndCleanup(true);
    if (!framesLoaded) {
      state.SkipWithError("the chat frame list did not load");
      return;
    }
  }
  for (auto _ : state) {
    auto line = makeLine(markup);
    if (show && line) {
      scene->addChild(line);
      line->removeFromParentAndCleanup(true);
    }
    benchmark::DoNotOptimize(line.get());
  }
}

void BM_RichTextLatin(benchmark::State& state) { richText(state, kLatin, false); }
void BM_RichTextCjk(benchmark::State& state) { richText(state, kCjk, false); }
void BM_RichTextLinkAndEmoticon(benchmark::State& state) { richText(state, kLinked, false); }
void BM_RichTextLinkAndEmoticonShow(benchmark::State& state) { richText(state, kLinked, true); }

BENCHMARK(BM_RichTextLatin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RichTextCjk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RichTextLinkAndEmoticon)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RichTextLinkAndEmoticonShow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- Memory of 100 chat lines ----

long liveObjects() {
  long total = 0;
  for (const auto& [name, count] : platform::Object::liveCounts()) total += count;
  return total;
}

void countTree(VxNode* node, long& nodes, std::set<VxTexture2D*>& textures) {
  ++nodes;
  if (auto* sprite = dynamic_cast<VxSprite*>(node)) {
    if (sprite->texture()) textures.insert(sprite->texture());
  }
  if (VxArray* children = node->children()) {
    for (std::size_t i = 0; i < children->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) countTree(child, nodes, textures);
    }
  }
}

void BM_ChatLines100(benchmark::State& state) {
  if (!readyOrSkip(state, useProfile(idiomOf(static_cast<int>(state.range(0)))))) return;
  state.SetLabel(profileName(static_cast<int>(state.range(0))));
  const std::vector<std::string> kinds = {
      "Guildmate#ffd700|: anyone up for the boss at nine?",
      "商人#00ccff|：今日特价，快来看看吧{!01}",
      "Hero#ff8800|: found|Sword of Dawn#00ff00#24#0#PRA::1234|{!07}",
      kLatin,
      kCjk,
  };
  long objects = 0;
  long nodes = 0;
  double textureBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long before = liveObjects();
    auto holder = VxNode::node();
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) {
      if (auto line = makeLine(kinds[static_cast<std::size_t>(i) % kinds.size()])) holder->addChild(line);
    }
    state.PauseTiming();
    objects = liveObjects() - before;
    nodes = 0;
    std::set<VxTexture2D*> textures;
    countTree(holder.get(), nodes, textures);
    textureBytes = 0;
    for (VxTexture2D* texture : textures) {
      textureBytes += static_cast<double>(texture->pixelsWide()) * texture->pixelsHigh() *
                      texture->bitsPerPixelForFormat() / 8.0;
    }
    holder.reset();
    state.ResumeTiming();
  }
  state.counters["texture_bytes"] = textureBytes;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["live_objects"] = platform::Object::countsLiveObjects() ? static_cast<double>(objects) : -1;
}

BENCHMARK(BM_ChatLines100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- Opening windows ----

void runFrames(float seconds) {
  VxScheduler* scheduler = VxDirector::sharedDirector()->scheduler();
  for (float t = 0; t < seconds; t += 0.05f) scheduler->update(0.05f);
}

// Runs the main loop until the icons' waiting indicator has its frames (a
// first opening loads them), so that what is measured is the steady state.
void waitForIndicatorFrames() {
  platform::RunLoop::main().runUntil(
      [] {
        return VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
                   "images/animations/defaultItem/0.png") != nullptr;
      },
      5.0);
}

void openWindow(benchmark::State& state, bool draw) {
  const int type = static_cast<int>(state.range(0));
  if (!readyOrSkip(state, useProfile(idiomOf(static_cast<int>(state.range(1)))))) return;
  state.SetLabel(profileName(static_cast<int>(state.range(1))));
  gameui::Window::setPanelMaker(type, [] { return Ref<VxNode>(gameui::WindowComponent::node()); });
  gameui::Window* host = gameui::Window::shared();
  if (!host) {
    state.SkipWithError("the window host has no layer");
    gameui::Window::setPanelMaker(type, nullptr);
    return;
  }
  VxDirector* director = VxDirector::sharedDirector();
  bool refused = false;
  for (auto _ : state) {
    state.PauseTiming();
    host->removeAllWindows();
    runFrames(1.0f);  // the closing fade and the open guard run out
    gameui::Window::endOpenWindow();
    state.ResumeTiming();
    if (host->showWindow(type) != 1) {
      refused = true;
      break;
    }
    if (draw) {
      director->drawScene();
      glFinish();
    }
  }
  host->removeAllWindows();
  runFrames(1.0f);
  gameui::Window::setPanelMaker(type, nullptr);
  if (refused) state.SkipWithError("the window host answered -1");
}

void BM_OpenWindow(benchmark::State& state) { openWindow(state, false); }
void BM_OpenWindowDraw(benchmark::State& state) { openWindow(state, true); }

BENCHMARK(BM_OpenWindow)
    ->ArgsProduct({{2, 14, 19}, {0, 1}})
    ->ArgNames({"type", "pad"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenWindowDraw)
    ->ArgsProduct({{2, 14, 19}, {0, 1}})
    ->ArgNames({"type", "pad"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Icon loaders and frame folders ----

// A w x h picture with a diagonal pattern, so that it compresses as a drawn
// picture would rather than as a flat colour.
void writePicture(const fs::path& file, int w, int h, int seed) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>((x * 3 + seed * 40) & 0xff);
      p[1] = static_cast<std::uint8_t>((y * 5 + seed * 17) & 0xff);
      p[2] = static_cast<std::uint8_t>(((x + y) * 2) & 0xff);
      p[3] = (x + y) % 7 == 0 ? 0 : 255;
    }
  }
  fs::create_directories(file.parent_path());
  platform::writePng(file, rgba.data(), w, h, static_cast<std::size_t>(w) * 4);
}

class BenchRequest : public gameui::ResourceRequest {
 public:
  bool isError() const override { return false; }
  void free() override {}
};

// Item icons (resource type 33) are looked up under images/ui/item/; a
// missing one asks for a download, counted in requests and never answered.
void countIconRequests(gameui::GameHooks& hooks, long& requests) {
  hooks.resourcePath = [](int type, const std::string& name) {
    return type == 33 ? "images/ui/item/" + name : std::string();
  };
  hooks.requestResource = [&requests](const std::string&, bool, int, platform::Object*,
                                      const platform::Selector<>&) -> Ref<gameui::ResourceRequest> {
    ++requests;
    return make<BenchRequest>();
  };
}

void BM_IconBagPage60(benchmark::State& state) {
  if (!readyOrSkip(state, useProfile(idiomOf(static_cast<int>(state.range(0)))))) return;
  state.SetLabel(profileName(static_cast<int>(state.range(0))));
  const bool pad = state.range(0) != 0;
  const fs::path root = stage().bundle.root;
  for (int id = 0; id < 30; ++id) {
    writePicture(root / fmt::format("images/ui/item/item{}{}.png", id, pad ? "-ipad" : ""), pad ? 63 : 32,
                 pad ? 63 : 32, id);
  }
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  gameui::ScopedGameHooks hooks;
  long requests = 0;
  countIconRequests(*hooks, requests);
  VxNode* scene = stage().scene.get();
  auto page = [&] {
    auto holder = VxNode::node();
    scene->addChild(holder);
    for (int i = 0; i < 60; ++i) {
      // Every other icon is present (ids 0 to 29); the others are missing.
      const int id = i % 2 == 0 ? i / 2 : 100 + i;
      holder->addChild(gameui::ItemIconViewerContent::create(id));
    }
    return holder;
  };
  // One page first, until the indicator's frames are in: the steady state.
  {
    auto warm = page();
    waitForIndicatorFrames();
    warm->removeFromParentAndCleanup(true);
  }
  requests = 0;
  long pages = 0;
  for (auto _ : state) {
    auto holder = page();
    ++pages;
    state.PauseTiming();
    holder->removeFromParentAndCleanup(true);
    holder.reset();
    state.ResumeTiming();
  }
  state.counters["requests_per_page"] = pages ? static_cast<double>(requests) / pages : 0;
}

BENCHMARK(BM_IconBagPage60)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FigureFolder30(benchmark::State& state) {
  if (!readyOrSkip(state, useProfile(DeviceProfile::Idiom::Phone))) return;
  const bool cold = state.range(0) != 0;
  state.SetLabel(cold ? "cold" : "warm");
  const std::string folder = "images/fight/ani/r900/1/battle-stand/";
  for (int i = 0; i < 30; ++i)
    writePicture(stage().bundle.root / folder / fmt::format("{}.png", i), 120, 160, i);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  if (gameui::AnimationPlayer::loadFileByFileFullPath(folder, "%d.png").size() != 30) {
    state.SkipWithError("the folder did not load 30 frames");
    return;
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      VxSpriteFrameCache::purgeSharedSpriteFrameCache();
      VxTextureCache::purgeSharedTextureCache();
      state.ResumeTiming();
    }
    auto frames = gameui::AnimationPlayer::loadFileByFileFullPath(folder, "%d.png");
    benchmark::DoNotOptimize(frames.data());
  }
}

BENCHMARK(BM_FigureFolder30)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// IconWindow200: a window of 200 item icon loaders, one iteration opening it
// and drawing ten frames.
void BM_IconWindow200(benchmark::State& state) {
  if (!readyOrSkip(state, useProfile(DeviceProfile::Idiom::Pad))) return;
  const bool remembered = state.range(0) != 0;
  state.SetLabel(remembered ? "misses remembered" : "misses forgotten");
  constexpr int kIcons = 200;
  constexpr int kFrames = 10;
  VxFileUtils* files = VxFileUtils::sharedFileUtils();
  const fs::path root = stage().bundle.root;
  for (int id = 0; id < kIcons / 2; ++id)
    writePicture(root / fmt::format("images/ui/item/item{}-ipad.png", id), 63, 63, id);
  // The game's second search path, the download folder, where the missing
  // pictures would arrive.
  const std::vector<std::string> searchPath = files->searchPath();
  files->addSearchPath((root / "download").string());
  files->purgeCachedEntries();
  gameui::ScopedGameHooks hooks;
  long requests = 0;
  countIconRequests(*hooks, requests);
  VxNode* scene = stage().scene.get();
  VxScheduler* scheduler = VxDirector::sharedDirector()->scheduler();
  auto open = [&] {
    auto window = VxNode::node();
    for (int i = 0; i < kIcons; ++i) {
      // Every other icon is present (ids 0 to 99); the others are missing.
      auto icon = gameui::ItemIconViewerContent::create(i % 2 == 0 ? i / 2 : 1000 + i);
      icon->setPosition(CGPoint{static_cast<float>(i % 20) * 50 + 32, static_cast<float>(i / 20) * 75 + 32});
      window->addChild(icon);
    }
    scene->addChild(window);
    return window;
  };
  // One opening first, until the indicator's frames are in: the steady state.
  {
    auto warm = open();
    waitForIndicatorFrames();
    warm->removeFromParentAndCleanup(true);
  }
  requests = 0;
  long openings = 0;
  long openingStats = 0;
  long frameStats = 0;
  for (auto _ : state) {
    if (!remembered) files->forgetMissingFiles();
    long before = benchStatCalls.load();
    auto window = open();
    openingStats += benchStatCalls.load() - before;
    ++openings;
    before = benchStatCalls.load();
    for (int frame = 0; frame < kFrames; ++frame) {
      if (!remembered) files->forgetMissingFiles();
      platform::RunLoop::main().runOnce();
      scheduler->update(1.0f / 60);
      drawFrame(scene);
    }
    frameStats += benchStatCalls.load() - before;
    state.PauseTiming();
    window->removeFromParentAndCleanup(true);
    window.reset();
    state.ResumeTiming();
  }
  files->setSearchPath(searchPath);
  files->purgeCachedEntries();
  const double n = openings ? static_cast<double>(openings) : 1.0;
  state.counters["stats_per_opening"] = static_cast<double>(openingStats) / n;
  state.counters["stats_per_frame"] = static_cast<double>(frameStats) / (n * kFrames);
  state.counters["requests_per_opening"] = static_cast<double>(requests) / n;
}

BENCHMARK(BM_IconWindow200)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("remembered")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// ---- Dragging a scrolling panel ----
//
// PanelDrag: a VxPanel of 200 rich-text rows (a rank, a name and a power in
// three colours) with its scroll bar, the finger down on it and dragging. One
// iteration is one frame: a move of the finger through the view (the panel
// follows it, its bar moves) and the scene's visit. The GL work is waited for
// outside the timing, so the figure is the CPU time of the frame's touch
// handling and visit. Goal: under 2 ms a frame.

namespace {

void BM_PanelDrag(benchmark::State& state) {
  const int arg = static_cast<int>(state.range(0));
  if (!readyOrSkip(state, useProfile(idiomOf(arg)))) return;
  state.SetLabel(profileName(arg));
  Stage& s = stage();
  const bool pad = arg != 0;
  const float k = pad ? 2.0f : 1.0f;
  const CGSize window = VxDirector::sharedDirector()->winSize();

  auto rows = VxNode::node();
  for (int i = 1; i <= 200; ++i) {
    auto row = gameui::StringSprite::create("No." + std::to_string(i) + "#ffd700|  Player " +
                                                std::to_string(1000 + i) + "#ffffff|  Power " +
                                                std::to_string(250000 - 977 * i) + "#00ff00",
                                            std::nullopt, "ffffff", CGSize{560, 0}, 28, 40, true);
    if (!row) {
      state.SkipWithError("a row was not made");
      return;
    }
    row->setAnchorPoint(CGPoint{0, 0});
    rows->addChild(row);
  }
  VxPanel::makeNodeQueue(rows.get(), true, true, static_cast<std::int32_t>(6 * k));
  const CGSize view{300 * k, 180 * k};
  auto panel = VxPanel::panelWithContent(rows, view);
  const CGPoint at{(window.width - view.width) / 2, (window.height - view.height) / 2};
  panel->setPosition(at);
  s.scene->addChild(panel);
  panel->updateContentToTop();
  panel->showScrollBar(VxPanel::kScrollBarImage);

  // The finger, in the view's coordinates (origin at the top).
  auto send = [&](platform::TouchPhase phase, float glY) {
    platform::Touch touch;
    touch.id = 1;
    touch.phase = phase;
    touch.location = touch.previousLocation = {at.x + view.width / 2, window.height - glY};
    s.headless.view->touches(phase, {touch});
  };
  const float from = at.y + view.height / 4;
  send(platform::TouchPhase::Began, from);
  send(platform::TouchPhase::Moved, from + 2);  // the drag starts
  if (panel->state() != 1) {
    state.SkipWithError("the panel did not start dragging");
    send(platform::TouchPhase::Ended, from + 2);
    panel->removeFromParentAndCleanup(true);
    return;
  }
  VxDirector* director = VxDirector::sharedDirector();
  long frame = 0;
  for (auto _ : state) {
    // Up and down over 40 points and back, 4 points a frame.
    const long phase = frame++ % 20;
    const float offset = static_cast<float>(phase < 10 ? phase : 20 - phase) * 4;
    send(platform::TouchPhase::Moved, from + 2 + offset * k);
    glClear(GL_COLOR_BUFFER_BIT);
    s.scene->visit();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  send(platform::TouchPhase::Ended, from + 2);
  panel->removeFromParentAndCleanup(true);
  director->scheduler()->update(0);
  state.counters["rows"] = 200;
}

BENCHMARK(BM_PanelDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- The HUD ----

// A player with every function that gives the bar a button: a full row and
// column of buttons.
void enterBarPlayer() {
  std::uint32_t functions = 0;
  for (int function : {1, 2, 3, 6, 7, 8, 9, 12, 13, 21}) functions |= std::uint32_t{1} << function;
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7},
                                               {"level", 12},
                                               {"exp", 150},
                                               {"chapter", 5},
                                               {"funcs", static_cast<std::int32_t>(functions)}}},
                     {"userMenu", platform::List{}}});
}

// The HUD root on the running scene of the benchmark's profile (its first
// argument: 1 the pad) for a player with the full bar, the world reaching it
// through `hooks` as in the client; null, the benchmark skipped, without a
// GL context.
GameUI* barHudOnStage(benchmark::State& state, gameworld::ScopedWorldHooks& hooks) {
  if (!readyOrSkip(state, useProfile(idiomOf(static_cast<int>(state.range(0)))))) return nullptr;
  state.SetLabel(profileName(static_cast<int>(state.range(0))));
  hooks->checkCanSkipChapter = [] { return true; };
  enterBarPlayer();
  installHudHooks();
  GameUI* hud = GameUI::shared();
  stage().scene->addChild(Ref<VxNode>(hud), 10);
  return hud;
}

// The HUD root building its five parts (the function bar with every button)
// and the skip-chapter button on the running scene; "Draw" adds the frame in
// which the HUD first shows. Taking them down again is not timed.
void displayUI(benchmark::State& state, bool draw) {
  gameworld::ScopedWorldHooks hooks;
  GameUI* hud = barHudOnStage(state, hooks);
  if (!hud) return;
  for (auto _ : state) {
    hud->displayUI();
    if (draw) drawFrame(stage().scene.get());
    state.PauseTiming();
    state.counters["skip_button"] = hud->skipChapterButton() ? 1 : 0;
    MainMenu* bar = hud->mainMenu();
    state.counters["bar_buttons"] =
        bar ? static_cast<double>(bar->HImageItems().size() + bar->VImageItems().size() +
                                  bar->VIphoneImageItems().size())
            : 0;
    hud->removeUI();
    state.ResumeTiming();
  }
  GameUI::stopAll();
  GameConfigure::stopAll();
}

void BM_DisplayUI(benchmark::State& state) { displayUI(state, false); }
void BM_DisplayUIDraw(benchmark::State& state) { displayUI(state, true); }

BENCHMARK(BM_DisplayUI)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayUIDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- The HUD under a window frame ----

// The HUD shown with a window frame's shade over the middle of the view (80 %
// of each side, as a window leaving the edges free):
// one pass of GameUI::shadeParts, which the HUD runs each time it is drawn
// ("pass"), or the whole frame that pass is part of, for scale ("draw").
void BM_ShadeParts(benchmark::State& state, bool draw) {
  gameworld::ScopedWorldHooks hooks;
  GameUI* hud = barHudOnStage(state, hooks);
  if (!hud) return;
  VxScene* scene = stage().scene.get();
  hud->displayUI();
  const CGSize view = VxDirector::sharedDirector()->winSize();
  Ref<VxLayerColor> frame =
      VxLayerColor::layerWithColor(_vxColor4B{60, 40, 20, 255}, view.width * 0.8f, view.height * 0.8f);
  frame->setPosition(CGPoint{view.width * 0.1f, view.height * 0.1f});
  frame->addChild(gameui::HudShade::node());
  scene->addChild(frame, 20);
  // The parts' slides in run out and their first drawings lay them out.
  runFrames(2.0f);
  for (int i = 0; i < 3; ++i) drawFrame(scene);
  for (auto _ : state) {
    if (draw) {
      drawFrame(scene);
    } else {
      hud->shadeParts();
    }
  }
  int hidden = 0;
  for (std::uint32_t i = 0; hud->children() && i < hud->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(hud->children()->objectAtIndex(i));
    if (child && !child->visible()) ++hidden;
  }
  state.counters["hidden_parts"] = hidden;
  frame->removeFromParentAndCleanup(true);
  hud->removeUI();
  GameUI::stopAll();
  GameConfigure::stopAll();
}

BENCHMARK_CAPTURE(BM_ShadeParts, pass, false)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShadeParts, draw, true)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- The mounts window ----

// The static "car" table of `count` mounts, written in the program's scratch
// home with a store of its own while it lives, and a player owning every third
// mount and riding the first, with stacks of items 24 and 25.
struct MountsWorld {
  bool ready = false;

  explicit MountsWorld(int count) {
    if (benchScratchHome().empty()) return;
    GameDB::stopAll();
    platform::Dict cars, items;
    platform::List owned;
    for (int id = 1; id <= count; ++id) {
      cars[std::to_string(id)] = platform::Dict{{"id", id},          {"name", fmt::format("坐骑{}", id)},
                                                {"quality", id % 6}, {"info", "脚力稳健#ffffff#16#"},
                                                {"offset", 10},      {"isshadow", 1},
                                                {"high", 0},         {"isDir", 0},
                                                {"isExchange", 1},   {"coin1", 1000 * id},
                                                {"coin2", 0},        {"coin3", 0},
                                                {"useId", 24},       {"count", 1}};
      if (id % 3 == 1) owned.emplace_back(platform::Dict{{"id", 100 + id}, {"cid", id}});
    }
    for (int id : {24, 25})
      items[std::to_string(id)] = platform::Dict{{"id", id}, {"name", "马草"}, {"type", 1}};
    ready = GameDB::shared()->writeDB(cars, "car") && GameDB::shared()->writeDB(items, "item");
    platform::List stacks{platform::Dict{{"id", 1}, {"iid", 24}, {"count", 3}},
                          platform::Dict{{"id", 2}, {"iid", 25}, {"count", 2}}};
    GameConfigure::shared().initPlayerData(
        platform::Dict{{"player", platform::Dict{{"id", 7}, {"rid", 1}, {"level", 30}, {"car", 1}}},
                       {"ilist", platform::Dict{{"car", owned},
                                                {"item", stacks},
                                                {"equip", platform::List()},
                                                {"fate", platform::List()},
                                                {"gem", platform::List()}}}});
  }
  ~MountsWorld() {
    GameConfigure::stopAll();
    GameDB::stopAll();
  }
};

void openMountsWindow(benchmark::State& state, bool draw) {
  if (!readyOrSkip(state, useProfile(idiomOf(static_cast<int>(state.range(0)))))) return;
  state.SetLabel(profileName(static_cast<int>(state.range(0))));
  constexpr int kMounts = 30;
  MountsWorld world(kMounts);
  if (!world.ready) {
    state.SkipWithError("the mounts table could not be stored");
    return;
  }
  gameui::Window::setPanelMaker(Car::kWindowType, gameui::Window::framedPanel<Car>().second);
  gameui::Window* host = gameui::Window::shared();
  if (!host) {
    state.SkipWithError("the window host has no layer");
    gameui::Window::setPanelMaker(Car::kWindowType, nullptr);
    return;
  }
  VxDirector* director = VxDirector::sharedDirector();
  bool refused = false;
  std::size_t listed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host->removeAllWindows();
    runFrames(1.0f);
    gameui::Window::endOpenWindow();
    // The closing frames' drawing ends here, not inside the timed opening.
    glFinish();
    state.ResumeTiming();
    if (host->showWindow(Car::kWindowType) != 1) {
      refused = true;
      break;
    }
    if (draw) {
      director->drawScene();
      glFinish();
    }
    state.PauseTiming();
    if (auto* car = dynamic_cast<Car*>(host->getChildByTag(Car::kWindowType))) listed = car->carlist().size();
    state.ResumeTiming();
  }
  state.counters["mounts"] = static_cast<double>(listed);
  host->removeAllWindows();
  runFrames(1.0f);
  gameui::Window::setPanelMaker(Car::kWindowType, nullptr);
  if (refused) state.SkipWithError("the window host answered -1");
}

void BM_OpenMountsWindow(benchmark::State& state) { openMountsWindow(state, false); }
void BM_OpenMountsWindowDraw(benchmark::State& state) { openMountsWindow(state, true); }

BENCHMARK(BM_OpenMountsWindow)->Arg(0)->Arg(1)->ArgName("pad")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenMountsWindowDraw)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pad")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
