#pragma once
// What the benchmarks over a sample map share: a scratch home (VEXGAME_HOME,
// removed at exit) holding the bundle's pictures and the map files they name,
// the headless stage, and a fresh scene on the director (it replaces the scene
// of another area that ran first in the same program) with the world layer
// on it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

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

// The homes made so far, removed when the program ends.
inline std::vector<std::filesystem::path>& mapBenchHomes() {
  static std::vector<std::filesystem::path> homes;
  return homes;
}

// Sets the stage up in a new home named after `name`, with the sample maps'
// `mapFiles` in its "gmaps"; false when a step fails (no home, no GL
// context, a file that does not copy).
inline bool openMapBenchStage(MapBenchStage& s, const std::string& name,
                              std::initializer_list<const char*> mapFiles) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / (name + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return false;
  s.home = pattern;
  setenv("VEXGAME_HOME", s.home.c_str(), 1);
  if (mapBenchHomes().empty()) {
    std::atexit([] {
      std::error_code ignored;
      for (const fs::path& home : mapBenchHomes()) fs::remove_all(home, ignored);
    });
  }
  mapBenchHomes().push_back(s.home);
  s.stage = makeHeadlessStage(960, 640);
  if (!s.stage.gl) return false;
  const fs::path source = fs::path(vxbench::buildpaths::kSourceDir);
  std::error_code error;
  fs::copy(source / "resources" / "images", s.home / "images", fs::copy_options::recursive, error);
  fs::create_directories(s.home / "gmaps", error);
  for (const char* file : mapFiles) {
    fs::copy_file(source / "tools" / "standin" / "resources" / "gmaps" / file, s.home / "gmaps" / file,
                  fs::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  VxFileUtils::sharedFileUtils()->setBundle(s.home);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  s.scene = VxScene::node();
  if (VxDirector::sharedDirector()->runningScene()) {
    VxDirector::sharedDirector()->replaceScene(s.scene);
  } else {
    VxDirector::sharedDirector()->runWithScene(s.scene);
  }
  VxDirector::sharedDirector()->drawScene();
  s.scene->addChild(Ref<VxNode>(GameLayer::shared()), 0);
  return true;
}
