#pragma once
// What the benchmarks over a sample map share: the program's scratch home
// (ScratchHome.h) as the bundle, holding the bundle's pictures and the map
// files they name; the program's headless stage (HeadlessStage.h); and a
// fresh scene on the director (it replaces the scene of another area that ran
// first in the same program) with the world layer on it.

#include <filesystem>
#include <initializer_list>
#include <string>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "world/GameLayer.h"

struct MapBenchStage {
  HeadlessStage stage;
  Ref<VxScene> scene;
  std::filesystem::path home;
};

// The program's scratch home with the bundle's pictures in its "images", for
// the benchmarks whose bundle is the home itself (they add their maps under
// "gmaps"); empty when it cannot be made.
inline std::filesystem::path benchBundleHome() {
  namespace fs = std::filesystem;
  const fs::path& home = benchScratchHome();
  if (home.empty()) return {};
  static const bool copied = [&home] {
    std::error_code error;
    fs::copy(fs::path(vxbench::buildpaths::kSourceDir) / "resources" / "images", home / "images",
             fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    return !error;
  }();
  return copied ? home : fs::path();
}

// Sets the stage up with the sample maps' `mapFiles` in the home's "gmaps";
// false when a step fails (no home, no GL context, a file that does not
// copy).
inline bool openMapBenchStage(MapBenchStage& s, std::initializer_list<const char*> mapFiles) {
  namespace fs = std::filesystem;
  s.stage = headlessStage(960, 640);
  if (!s.stage.gl) return false;
  s.home = benchBundleHome();
  if (s.home.empty()) return false;
  const fs::path source = fs::path(vxbench::buildpaths::kSourceDir);
  std::error_code error;
  fs::create_directories(s.home / "gmaps", error);
  for (const char* file : mapFiles) {
    fs::copy_file(source / "tools" / "standin" / "resources" / "gmaps" / file, s.home / "gmaps" / file,
                  fs::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  VxFileUtils::sharedFileUtils()->setBundle(s.home);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  s.scene = VxScene::node();
  runBenchScene(s.scene);
  s.scene->addChild(Ref<VxNode>(GameLayer::shared()), 0);
  return true;
}
