#pragma once
// The stand-in's served resources (tools/standin/resources/) for the tests'
// pictures: copied into the user's documents folder, where the file
// utilities may read them, and named there by a test's resource-path hook.

#include <filesystem>
#include <system_error>

#include "platform/foundation/FileLocations.h"
#include "tests/support/BuildPaths.h"

namespace vxtest {

// One folder of the stand-in's served resources (e.g. "images/ui/equipment")
// copied, with its subfolders, into the user's documents folder under `as`;
// the copy's path. A file already there is replaced.
inline std::filesystem::path copySampleResources(const std::filesystem::path& folder, const char* as) {
  const auto from = resourcesDir().parent_path() / "tools/standin/resources" / folder;
  const auto to = std::filesystem::path(platform::FileLocations::shared().documentsDir()) / as;
  std::error_code error;
  std::filesystem::create_directories(to, error);
  std::filesystem::copy(
      from, to, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive,
      error);
  return to;
}

}  // namespace vxtest
