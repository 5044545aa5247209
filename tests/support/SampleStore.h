#pragma once
// Screens that show the sample world's pictures (item icons, portraits,
// figures) as a player sees them once they have downloaded: the stand-in's
// resources of the folders named put into the client's store, the resource
// loader made anew so that it searches that store, and the resource-path hook
// naming files the way the game does. A fixture that calls it purges the
// loader in its TearDown (GameResourceLoader::purgeShared), since the store
// belongs to the test's home.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/GameResourceLoader.h"
#include "engine/support/VxFileUtils.h"
#include "tests/support/SampleMaps.h"
#include "ui/GameHooks.h"

namespace vxtest {

// A served folder and the names (without extension) wanted from it; none
// for all.
using SampleFolder = std::pair<std::string, std::vector<std::string>>;

inline ::testing::AssertionResult useSampleStore(gameui::GameHooks& hooks, const std::vector<SampleFolder>& folders) {
  GameResourceLoader::purgeShared();
  const std::filesystem::path store = GameResourceLoader::storePath();
  for (const auto& [folder, names] : folders) {
    if (::testing::AssertionResult placed = placeSampleResources(store, folder, names); !placed) return placed;
  }
  GameResourceLoader::shared();
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  hooks.resourcePath = [](int type, const std::string& name) {
    return GameResourceLoader::getFilePathByType(type, name);
  };
  return ::testing::AssertionSuccess();
}

}  // namespace vxtest
