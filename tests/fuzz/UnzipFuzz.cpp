// Resource packs from outside: unpacking arbitrary bytes never crashes, never
// writes outside its destination folder and never writes more than its cap.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/zip/Unzip.h"
#include "tests/fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path root = fs::path(vxfuzz::scratchFolder()) / "unzip";
  const fs::path destination = root / "store" / "pack";
  std::error_code error;
  fs::remove_all(root, error);
  if (!fs::create_directories(root / "store", error)) std::abort();

  platform::zip::UnzipLimits limits;
  limits.maxTotalBytes = 1 << 20;
  limits.maxEntries = 64;
  const auto result = platform::zip::unzipBytes(platform::ByteView(data, size), destination, limits);
  if (result.bytes > limits.maxTotalBytes) std::abort();

  // Everything written lies in the destination, and nothing there is a link.
  std::uint64_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(root, error)) {
    const fs::path relative = item.path().lexically_relative(destination);
    if (item.path() != root / "store" && (relative.empty() || *relative.begin() == "..")) std::abort();
    if (item.is_symlink()) std::abort();
    if (item.is_regular_file()) total += item.file_size();
  }
  if (total > limits.maxTotalBytes) std::abort();
  // A name that comes twice is written twice: the disk holds the last one.
  if (total > result.bytes) std::abort();
  fs::remove_all(root, error);
  return 0;
}
