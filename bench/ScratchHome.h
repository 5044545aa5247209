#pragma once
// The program's scratch home: a temporary folder named in VEXGAME_HOME, made
// before main runs and removed when the program ends, so that the static
// tables, the player record and the user defaults the benchmarks write never
// land in the player's own folders. Every file of a program shares it; the
// user folders are found again from it even if something asked for them
// earlier.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/FileLocations.h"

// Made at the first call; empty when it cannot be made.
inline const std::filesystem::path& benchScratchHome() {
  namespace fs = std::filesystem;
  static const fs::path* home = [] {
    std::string pattern = (fs::temp_directory_path() / "vexbench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return new fs::path;
    if (setenv("VEXGAME_HOME", pattern.c_str(), 1) != 0) {
      std::error_code ignored;
      fs::remove_all(pattern, ignored);
      return new fs::path;
    }
    platform::FileLocations::shared().reset();
    auto* made = new fs::path(pattern);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*home, ignored);
    });
    return made;
  }();
  return *home;
}

// Made before main, ahead of any benchmark.
inline const bool kBenchScratchHomeAtStart = !benchScratchHome().empty();
