// Keychain files from outside: loading never fails unsafely; a file is either
// taken whole or set aside, and a file taken is saved back into one that reads
// the same.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/Keychain.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder = fs::path(vxfuzz::scratchFolder()) / "keychain";
  fs::create_directories(folder);
  const fs::path file = folder / "keychain.json";
  vxfuzz::writeWhole(file.string(), data, size);

  std::optional<std::string> found;
  bool taken = false;
  {
    platform::Keychain keychain(file);
    found = keychain.find("s", "a");
    taken = fs::exists(file);
    // Set aside: the keychain starts empty.
    if (!taken && found) std::abort();
    if (taken && !keychain.set("fuzz", "probe", "value")) std::abort();
  }
  if (taken) {
    platform::Keychain again(file);
    if (again.find("s", "a") != found || again.find("fuzz", "probe") != "value") std::abort();
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
