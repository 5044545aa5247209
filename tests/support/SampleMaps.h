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
#include <vector>

namespace vxtest {

// The folder the stand-in serves the maps from.
std::filesystem::path sampleMapsDir();

// Copies the two map files of `name` into `gmaps` (made when missing) and
// unpacks its picture pack there; fails naming the file that is missing or
// does not unpack.
::testing::AssertionResult placeSampleMap(const std::filesystem::path& gmaps, const std::string& name);

// The folder of every resource the stand-in serves (pictures and packs).
std::filesystem::path sampleResourcesDir();

// Puts the served folder `folder` (relative to sampleResourcesDir(), such as
// "images/ui/item") into `store` under the same relative path, the way its
// downloads leave it: pictures as they are, each picture pack "<name>.qy"
// unpacked beside them into "<name>/". With `names`, only the files whose
// names without extension are listed. Fails naming the folder or pack.
::testing::AssertionResult placeSampleResources(const std::filesystem::path& store, const std::string& folder,
                                                const std::vector<std::string>& names = {});

}  // namespace vxtest
