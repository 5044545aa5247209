/*
 * Copies served resource files from the source tree into a store folder and unpacks the packs
 * among them there. Both placing functions create the target folder first, replace copied files
 * already there and stop at the first step that fails, so files placed before the failure stay in
 * the store.
 */
#include "tests/support/SampleMaps.h"

#include <algorithm>
#include <system_error>

#include "platform/zip/Unzip.h"
#include "tests/support/BuildPaths.h"

namespace vxtest {

std::filesystem::path sampleMapsDir() { return sourceDir() / "tools" / "standin" / "resources" / "gmaps"; }

::testing::AssertionResult placeSampleMap(const std::filesystem::path& gmaps, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path served = sampleMapsDir();
  // The error_code overloads report a failure without throwing, so it reaches the test as a failed
  // assertion that names the path.
  std::error_code error;
  fs::create_directories(gmaps, error);
  if (error) return ::testing::AssertionFailure() << "cannot make " << gmaps << ": " << error.message();
  for (const char* suffix : {"-a.map", "-m.map"}) {
    const fs::path file = served / (name + suffix);
    fs::copy_file(file, gmaps / file.filename(), fs::copy_options::overwrite_existing, error);
    if (error) return ::testing::AssertionFailure() << "cannot copy " << file << ": " << error.message();
  }
  const fs::path pack = served / (name + ".qy");
  if (!platform::zip::unzipFile(pack, gmaps).ok()) {
    return ::testing::AssertionFailure() << "cannot unpack " << pack;
  }
  return ::testing::AssertionSuccess();
}

std::filesystem::path sampleResourcesDir() { return sourceDir() / "tools" / "standin" / "resources"; }

::testing::AssertionResult placeSampleResources(const std::filesystem::path& store, const std::string& folder,
                                                const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  const fs::path served = sampleResourcesDir() / folder;
  const fs::path to = store / folder;
  std::error_code error;
  fs::create_directories(to, error);
  if (error) return ::testing::AssertionFailure() << "cannot make " << to << ": " << error.message();
  // The iterator below is built without an error_code and would throw for a folder that is
  // missing; this check makes that a failed assertion too.
  if (!fs::is_directory(served)) return ::testing::AssertionFailure() << "no served folder " << served;
  for (const fs::directory_entry& entry : fs::directory_iterator(served)) {
    // Files directly in the folder are taken; its subfolders are not entered.
    if (!entry.is_regular_file()) continue;
    const fs::path& file = entry.path();
    // An empty list lets every file through. The stem drops the extension, so "sword" in the list
    // takes both "sword.png" and "sword.qy".
    if (!names.empty() && std::find(names.begin(), names.end(), file.stem().string()) == names.end()) continue;
    if (file.extension() == ".qy") {
      if (!platform::zip::unzipFile(file, to).ok()) return ::testing::AssertionFailure() << "cannot unpack " << file;
      continue;
    }
    fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, error);
    if (error) return ::testing::AssertionFailure() << "cannot copy " << file << ": " << error.message();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vxtest
