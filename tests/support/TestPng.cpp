#include "tests/support/TestPng.h"

#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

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

}  // namespace

bool writeTestPng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
                  std::size_t stride) {
  const std::optional<std::string> bytes = encodedPicture(rgba, width, height, stride);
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

std::size_t testPngEncodings() {
  EncodedPictures& pictures = encodedPictures();
  std::lock_guard lock(pictures.mutex);
  return pictures.bytes.size();
}

}  // namespace vxtest
