/*
 * Turns the two generated path strings into filesystem paths. Each is built on the first call,
 * which C++ makes thread-safe for a function's static, and later calls return a reference to that
 * same object.
 */
#include "tests/support/BuildPaths.h"

namespace vxtest {

namespace buildpaths {
// Generated (tests/CMakeLists.txt, vx_build_paths).
extern const char* const kSourceDir;
extern const char* const kBinaryDir;
}  // namespace buildpaths

const std::filesystem::path& sourceDir() {
  static const std::filesystem::path dir(buildpaths::kSourceDir);
  return dir;
}

const std::filesystem::path& resourcesDir() {
  static const std::filesystem::path dir = sourceDir() / "resources";
  return dir;
}

const std::filesystem::path& fixturesDir() {
  static const std::filesystem::path dir = sourceDir() / "tests" / "fixtures";
  return dir;
}

const std::filesystem::path& testOutputDir() {
  static const std::filesystem::path dir = std::filesystem::path(buildpaths::kBinaryDir) / "test-output";
  return dir;
}

}  // namespace vxtest
