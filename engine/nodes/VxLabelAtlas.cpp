#include "engine/nodes/VxLabelAtlas.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"

namespace {

// The image named by a description, relative to the description's folder.
// Nothing for a name that would leave that folder (absolute, or with a ".."
// component).
std::optional<std::string> imageBesideDescription(const std::string& description, const std::string& image) {
  std::filesystem::path imagePath(image);
  if (image.empty() || imagePath.is_absolute()) return std::nullopt;
  for (const auto& part : imagePath) {
    if (part == "..") return std::nullopt;
  }
  return (std::filesystem::path(description).parent_path() / imagePath).string();
}

}  // namespace

VxLabelAtlas::VxLabelAtlas() = default;
VxLabelAtlas::~VxLabelAtlas() = default;

Ref<VxLabelAtlas> VxLabelAtlas::labelWithString(const std::string& string, const std::string& charMapFile,
                                                std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                std::uint32_t startCharMap) {
  auto label = make<VxLabelAtlas>();
  return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap) ? label : nullptr;
}

Ref<VxLabelAtlas> VxLabelAtlas::labelWithString(const std::string& string, const std::string& fntFile) {
  auto label = make<VxLabelAtlas>();
  return label->initWithString(string, fntFile) ? label : nullptr;
}

bool VxLabelAtlas::initWithString(const std::string& string, const std::string& charMapFile,
                                  std::uint32_t itemWidth, std::uint32_t itemHeight,
                                  std::uint32_t startCharMap) {
  Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(charMapFile);
  return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool VxLabelAtlas::initWithString(const std::string& string, const Ref<VxTexture2D>& texture,
                                  std::uint32_t itemWidth, std::uint32_t itemHeight,
                                  std::uint32_t startCharMap) {
  if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<std::uint32_t>(string.size())))
    return false;
  mapStartChar_ = startCharMap;
  setString(string);
  return true;
}

bool VxLabelAtlas::initWithString(const std::string& string, const std::string& fntFile) {
  platform::Dict description;
  if (auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(fntFile)) {
    if (auto list = platform::readPropertyList(*path); list && list->is_object())
      description = list->as_object();
  }
  const std::string textureFilename = platform::stringValue(platform::get(description, "textureFilename"));
  const auto pixelsWide =
      static_cast<std::uint32_t>(platform::int64Value(platform::get(description, "itemWidth")));
  const auto pixelsHigh =
      static_cast<std::uint32_t>(platform::int64Value(platform::get(description, "itemHeight")));
  const auto firstChar =
      static_cast<std::uint32_t>(platform::int64Value(platform::get(description, "firstChar")));

  const auto width = static_cast<std::uint32_t>(static_cast<float>(pixelsWide) / vxContentScaleFactor);
  const auto height = static_cast<std::uint32_t>(static_cast<float>(pixelsHigh) / vxContentScaleFactor);
  const std::string image = imageBesideDescription(fntFile, textureFilename).value_or("");
  return initWithString(string, image, width, height, firstChar);
}

void VxLabelAtlas::setString(const std::string& string) {
  // Texts are compared, not hashed: a different text always shows.
  if (string == string_) return;
  if (!textureAtlas_) return;

  const auto n = static_cast<std::uint32_t>(string.size());
  if (n > textureAtlas_->capacity() && !textureAtlas_->resizeCapacity(n)) {
    // The atlas could not grow and is left empty: show nothing.
    string_.clear();
    quadsToDraw_ = 0;
    return;
  }
  string_ = string;
  updateAtlasValues();
  setContentSize(CGSize{static_cast<float>(n * itemWidth_), static_cast<float>(itemHeight_)});
  quadsToDraw_ = n;
}

void VxLabelAtlas::updateAtlasValues() {
  const std::size_t n = string_.size();
  VxTexture2D* tex = texture();
  // Without cells per row no character has a cell: write nothing.
  if (n == 0 || !tex || itemsPerRow_ == 0 || !textureAtlas_) return;

  const auto textureWide = static_cast<float>(tex->pixelsWide());
  const auto textureHigh = static_cast<float>(tex->pixelsHigh());
  const float itemWidthInPixels = static_cast<float>(itemWidth_) * vxContentScaleFactor;
  const float itemHeightInPixels = static_cast<float>(itemHeight_) * vxContentScaleFactor;
  const _vxColor4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};

  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(string_[i]) - mapStartChar_);
    const std::uint32_t column = c % itemsPerRow_;
    const std::uint32_t row = c / itemsPerRow_;

    const float left = static_cast<float>(column) * itemWidthInPixels / textureWide;
    const float right = left + itemWidthInPixels / textureWide;
    const float top = static_cast<float>(row) * itemHeightInPixels / textureHigh;
    const float bottom = top + itemHeightInPixels / textureHigh;

    const auto x = static_cast<float>(static_cast<std::uint32_t>(i) * itemWidth_);
    const auto w = static_cast<float>(itemWidth_);
    const auto h = static_cast<float>(itemHeight_);

    _vxV3F_C4B_T2F_Quad quad{};
    quad.tl = {{x, h, 0}, color, {left, top}};
    quad.tr = {{x + w, h, 0}, color, {right, top}};
    quad.bl = {{x, 0, 0}, color, {left, bottom}};
    quad.br = {{x + w, 0, 0}, color, {right, bottom}};
    textureAtlas_->updateQuad(&quad, static_cast<unsigned>(i));
  }
}
