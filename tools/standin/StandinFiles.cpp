/*
 * Loads a file into a string block by block; the limit is enforced on the bytes actually read, as
 * the size asked beforehand only saves reallocations.
 */
#include "tools/standin/StandinFiles.h"

#include <fstream>
#include <system_error>

namespace standin {

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& fault) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fault = "cannot be read";
    return std::nullopt;
  }
  std::string bytes;
  std::error_code sizeError;
  if (const auto size = std::filesystem::file_size(file, sizeError); !sizeError && size <= maxBytes) {
    bytes.reserve(static_cast<std::size_t>(size));
  }
  char block[1 << 14];
  // The last, short read fails yet still delivers bytes, hence the gcount test: 20000 bytes arrive
  // as 16384, then 3616, then none.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) {
      fault = "is longer than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    fault = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace standin
