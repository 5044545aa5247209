#pragma once
// The sample world's maps as the stand-in serves them
// (tools/standin/resources/gmaps), put into a store the way their download
// leaves them: the logic and display files "<name>-a.map" and "<name>-m.map"
// beside the folder "<name>/" unpacked from the picture pack "<name>.qy".
// Screens that show a scene over its map place the map the scene uses in play,
// so that their pictures show its ground rather than the clear colour.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vxtest {

// The folder the stand-in serves the maps from.
std::filesystem::path sampleMapsDir();

// Copies the two map files of `name` into `gmaps` (made when missing) and
// unpacks its picture pack there; fails naming the file that is missing or
// does not unpack.
::testing::AssertionResult placeSampleMap(const std::filesystem::path& gmaps, const std::string& name);

}  // namespace vxtest
