#include "tests/support/TestPng.h"

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/image/PngCodec.h"

namespace vxtest {
namespace {

// A picture by its size and its pixels (rows packed, without the padding a
// stride may add). The pixels are kept, not only a hash of them, so two
// pictures never share bytes by accident.
struct PictureKey {
  int width;
  int height;
  std::string pixels;
  bool operator<(const PictureKey& other) const {
    return std::tie(width, height, pixels) < std::tie(other.width, other.height, other.pixels);
  }
};

struct EncodedPictures {
  std::mutex mutex;
  std::map<PictureKey, std::string> bytes;
};

EncodedPictures& encodedPictures() {
  static EncodedPictures* pictures = new EncodedPictures;  // left to the end of the process
  return *pictures;
}

// The PNG bytes of the picture, encoded on first use.
std::optional<std::string> encodedPicture(const std::uint8_t* rgba, int width, int height, std::size_t stride) {
  if (!rgba || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) return std::nullopt;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  PictureKey key{width, height, {}};
  key.pixels.reserve(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    key.pixels.append(reinterpret_cast<const char*>(rgba) + static_cast<std::size_t>(y) * stride, row);
  }
  EncodedPictures& pictures = encodedPictures();
  std::lock_guard lock(pictures.mutex);
  if (auto found = pictures.bytes.find(key); found != pictures.bytes.end()) return found->second;
  const std::optional<platform::Bytes> encoded = platform::encodePng(rgba, width, height, stride);
  if (!encoded) return std::nullopt;
  std::string bytes(reinterpret_cast<const char*>(encoded->data()), encoded->size());
  pictures.bytes.emplace(std::move(key), bytes);
  return bytes;
}

// The PNG bytes of a picture of one colour, by its size and colour.
std::optional<std::string> encodedSolidPicture(int width, int height, std::uint32_t colour) {
  if (width <= 0 || height <= 0) return std::nullopt;
  static std::mutex mutex;
  static auto* solids = new std::map<std::tuple<int, int, std::uint32_t>, std::string>;  // left to the end
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(width, height, colour);
  if (auto found = solids->find(key); found != solids->end()) return found->second;
  const std::uint8_t texel[4] = {static_cast<std::uint8_t>(colour >> 24), static_cast<std::uint8_t>(colour >> 16),
                                 static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) std::memcpy(rgba.data() + i, texel, 4);
  std::optional<std::string> bytes = encodedPicture(rgba.data(), width, height, static_cast<std::size_t>(width) * 4);
  if (bytes) solids->emplace(key, *bytes);
  return bytes;
}

bool writeBytes(const std::filesystem::path& file, const std::optional<std::string>& bytes) {
  if (!bytes) return false;
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  // Written beside the target and renamed over it: a test that rewrites a
  // picture while a loader reads it never hands it half a file.
  std::filesystem::path temporary = file;
  temporary += ".tmp-test";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

bool writeTestPng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
                  std::size_t stride) {
  return writeBytes(file, encodedPicture(rgba, width, height, stride));
}

bool writeSolidTestPng(const std::filesystem::path& file, int width, int height, std::uint8_t r, std::uint8_t g,
                       std::uint8_t b, std::uint8_t a) {
  const std::uint32_t colour = (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
  return writeBytes(file, encodedSolidPicture(width, height, colour));
}

std::size_t testPngEncodings() {
  EncodedPictures& pictures = encodedPictures();
  std::lock_guard lock(pictures.mutex);
  return pictures.bytes.size();
}

}  // namespace vxtest
