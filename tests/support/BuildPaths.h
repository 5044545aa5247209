#pragma once
// The folders of the checkout and of the build tree the tests were configured
// in. They live in one generated object of vx_test_support (vx_build_paths in
// tests/CMakeLists.txt), so that no other test object holds a path that ties
// it to where the checkout lies.

#include <filesystem>

namespace vxtest {

// The checkout.
const std::filesystem::path& sourceDir();
// The client's bundle in the checkout: resources/.
const std::filesystem::path& resourcesDir();
// Files the tests read: tests/fixtures/ of the checkout.
const std::filesystem::path& fixturesDir();
// Pictures that tests keep for a person to look at: test-output/ of the build tree.
const std::filesystem::path& testOutputDir();

}  // namespace vxtest
