#pragma once
// What the event benchmarks share: one headless GL context of 960 x 640 for
// the whole program (the text and picture caches the benchmarks fill belong
// to the context they were made in, so a second context would draw with
// another's objects), and a scratch home: the static tables and the player
// record they write live in a temporary folder (VEXGAME_HOME), removed when
// the program ends, never in the player's own. A home already set is kept.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../HeadlessStage.h"

// Made at the first call; its `gl` is null when no headless context can be
// made.
inline HeadlessStage& eventsBenchContext() {
  static HeadlessStage* stage = new HeadlessStage(makeHeadlessStage(960, 640));
  return *stage;
}

// False when no scratch home could be made.
inline bool eventsBenchScratchHome() {
  namespace fs = std::filesystem;
  if (std::getenv("VEXGAME_HOME")) return true;
  static std::string home = (fs::temp_directory_path() / "bench_events-XXXXXX").string();
  if (!mkdtemp(home.data()) || setenv("VEXGAME_HOME", home.c_str(), 1) != 0) return false;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(home, ignored);
  });
  return true;
}
