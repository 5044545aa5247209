#include "engine/nodes/VxLabelAtlas.h"

#include <optional>
#include <string>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/PropertyList.h"

namespace {

// The image named by a description, relative to the description's folder.
// Nothing for a name refused by isAcceptableRelativeName (one that would leave
// that folder).
std::optional<std::string> imageBesideDescription(const std::string& description, const std::string& image) {
  if (!platform::isAcceptableRelativeName(image)) return std::nullopt;
  return platform::appendingPathComponent(platform::deletingLastPathComponent(description), image);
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
  if (n == 0 || !textureAtlas_) return;

  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(string_[i]) - mapStartChar_);
    const auto x = static_cast<float>(static_cast<std::uint32_t>(i) * itemWidth_);
    _vxV3F_C4B_T2F_Quad quad;
    // Without a texture or cells per row no character has a cell: write nothing.
    if (!quadForItem(c, x, 0, &quad)) return;
    textureAtlas_->updateQuad(&quad, static_cast<unsigned>(i));
  }
}
