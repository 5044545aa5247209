/*
 * Shows text as a row of equal cells cut from one image, one quad per byte. A description file is
 * read and range-checked first, which yields the image path and the cell size; the image then
 * comes from the texture cache, and the other initialisers end in the one that takes a texture.
 * That one sets up the base node, stores mapStartChar_ and calls setString, which keeps string_,
 * the atlas quads, the content size and quadsToDraw_ in step.
 */
#include "engine/nodes/VxLabelAtlas.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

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
  // An image digits.png named by fonts/score.plist gives fonts/digits.png.
  return platform::appendingPathComponent(platform::deletingLastPathComponent(description), image);
}

// The integer `key` of a description when it lies in first..last; nothing,
// with a log line, otherwise.
std::optional<std::uint32_t> fieldInRange(const platform::Dict& description, const char* key,
                                          std::int64_t first, std::int64_t last, const std::string& file) {
  // int64Value reads NaN as 0 and saturates huge and infinite values, so no
  // conversion here leaves its range.
  const std::int64_t value = platform::int64Value(platform::get(description, key));
  if (value < first || value > last) {
    std::fprintf(stderr, "Vexel: LabelAtlas: refused %s: %s %lld is not between %lld and %lld\n",
                 file.c_str(), key, static_cast<long long>(value), static_cast<long long>(first),
                 static_cast<long long>(last));
    return std::nullopt;
  }
  // The ranges asked for by the caller lie within 0..8192, so the cast keeps the value.
  return static_cast<std::uint32_t>(value);
}

// Whole points of a cell side of `pixels` at the content scale (fraction
// dropped); nothing when the scale gives no such number.
std::optional<std::uint32_t> pointsFromPixels(std::uint32_t pixels) {
  const float points = static_cast<float>(pixels) / vxContentScaleFactor;
  // Written as a negated test so that NaN fails too; the upper bound is 2 to the 32nd, the first
  // value the cast cannot hold. A scale of 0 gives infinity and is refused, while 33 pixels at
  // scale 2 give 16.5 and so 16.
  if (!(points >= 0.0f && points < 4294967296.0f)) return std::nullopt;
  return static_cast<std::uint32_t>(points);
}

}  // namespace

// Stops at the first field that fails, so one refusal writes one log line. Pixel sizes are checked
// before the scale is applied, so the limits do not depend on the content scale.
std::optional<vxCharMapDescription> vxCharMapDescriptionFromDictionary(const platform::Dict& description,
                                                                       const std::string& file) {
  const auto pixelsWide = fieldInRange(description, "itemWidth", 1, kVxCharMapMaxItemPixels, file);
  if (!pixelsWide) return std::nullopt;
  const auto pixelsHigh = fieldInRange(description, "itemHeight", 1, kVxCharMapMaxItemPixels, file);
  if (!pixelsHigh) return std::nullopt;
  const auto firstChar = fieldInRange(description, "firstChar", 0, 255, file);
  if (!firstChar) return std::nullopt;
  const std::string image = platform::stringValue(platform::get(description, "textureFilename"));
  auto texturePath = imageBesideDescription(file, image);
  if (!texturePath) {
    std::fprintf(stderr,
                 "Vexel: LabelAtlas: refused %s: the image name \"%s\" leaves its folder or is empty\n",
                 file.c_str(), image.c_str());
    return std::nullopt;
  }
  const auto itemWidth = pointsFromPixels(*pixelsWide);
  const auto itemHeight = pointsFromPixels(*pixelsHigh);
  if (!itemWidth || !itemHeight) {
    std::fprintf(stderr, "Vexel: LabelAtlas: refused %s: the content scale %g gives no cell size in points\n",
                 file.c_str(), static_cast<double>(vxContentScaleFactor));
    return std::nullopt;
  }
  return vxCharMapDescription{std::move(*texturePath), *itemWidth, *itemHeight, *firstChar};
}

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
  // The capacity counts bytes, matching the one quad per byte that setString writes.
  if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<std::uint32_t>(string.size())))
    return false;
  // Must precede setString, which computes each cell from it. An empty text equals the initial
  // string_, so setString then returns at once.
  mapStartChar_ = startCharMap;
  setString(string);
  return true;
}

bool VxLabelAtlas::initWithString(const std::string& string, const std::string& fntFile) {
  const auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
  if (!path) return false;
  const auto list = platform::readPropertyList(*path);
  if (!list || !list->is_object()) return false;
  // Takes the name as the caller gave it rather than the resolved path, so the image path is
  // relative to the same base as fntFile.
  const auto description = vxCharMapDescriptionFromDictionary(list->as_object(), fntFile);
  if (!description) return false;
  return initWithString(string, description->texturePath, description->itemWidth, description->itemHeight,
                        description->firstChar);
}

void VxLabelAtlas::setString(const std::string& string) {
  // Texts are compared, not hashed: a different text always shows.
  if (string == string_) return;
  // Returns before string_ is stored, so that a later call with the same text is not mistaken for
  // one already shown.
  if (!textureAtlas_) return;

  const auto n = static_cast<std::uint32_t>(string.size());
  // The atlas only grows here: a shorter text keeps the larger capacity.
  if (n > textureAtlas_->capacity() && !textureAtlas_->resizeCapacity(n)) {
    // The atlas could not grow and is left empty: show nothing.
    string_.clear();
    quadsToDraw_ = 0;
    return;
  }
  // Stored first because updateAtlasValues reads it. Five bytes in cells 12 points wide then make
  // a content width of 60.
  string_ = string;
  updateAtlasValues();
  setContentSize(CGSize{static_cast<float>(n * itemWidth_), static_cast<float>(itemHeight_)});
  quadsToDraw_ = n;
}

void VxLabelAtlas::updateAtlasValues() {
  const std::size_t n = string_.size();
  if (n == 0 || !textureAtlas_) return;

  for (std::size_t i = 0; i < n; ++i) {
    // The distance from the start character, wrapped to a byte: with start 46, the byte 48 gives
    // cell 2, and 32 gives 242 instead of a negative number. A character of two UTF-8 bytes takes
    // two cells.
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(string_[i]) - mapStartChar_);
    const auto x = static_cast<float>(static_cast<std::uint32_t>(i) * itemWidth_);
    _vxV3F_C4B_T2F_Quad quad;
    // Without a texture or cells per row no character has a cell: write nothing.
    if (!quadForItem(c, x, 0, &quad)) return;
    textureAtlas_->updateQuad(&quad, static_cast<unsigned>(i));
  }
}
