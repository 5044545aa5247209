#include "tests/support/SampleMaps.h"

#include <system_error>

#include "platform/zip/Unzip.h"
#include "tests/support/BuildPaths.h"

namespace vxtest {

std::filesystem::path sampleMapsDir() { return sourceDir() / "tools" / "standin" / "resources" / "gmaps"; }

::testing::AssertionResult placeSampleMap(const std::filesystem::path& gmaps, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path served = sampleMapsDir();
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

}  // namespace vxtest
