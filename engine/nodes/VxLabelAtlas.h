#pragma once
// A label drawn from a character-map image: one cell per byte of the text's
// UTF-8 form, the image's first cell showing the start character and the
// following cells the following character codes, row by row.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/nodes/VxAtlasNode.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "platform/foundation/Value.h"

// The largest cell side a character-map description may give, in pixels: the
// image decoders refuse larger images anyway.
inline constexpr std::int64_t kVxCharMapMaxItemPixels = 8192;

// What a character-map description holds: the image's path (its name taken
// relative to the description's folder), the cell size in points at the
// content scale (the description's pixels divided by vxContentScaleFactor,
// fraction dropped) and the character of the first cell.
struct vxCharMapDescription {
  std::string texturePath;
  std::uint32_t itemWidth = 0;
  std::uint32_t itemHeight = 0;
  std::uint32_t firstChar = 0;
};

// The fields of the description read from `file`. Nothing, with a log line
// naming the file, when "textureFilename" is empty, absolute or has a ".."
// component, when "itemWidth" or "itemHeight" is not a number of pixels in
// 1..kVxCharMapMaxItemPixels (numbers and text read as integers, fractions
// dropped: zero, negative, NaN, infinite and huge values are refused), when
// "firstChar" is not a byte value (0..255), or when the content scale gives no
// whole number of points.
std::optional<vxCharMapDescription> vxCharMapDescriptionFromDictionary(const platform::Dict& description,
                                                                       const std::string& file);

class VxLabelAtlas : public VxAtlasNode, public VxLabelProtocol {
 public:
  VxLabelAtlas();
  ~VxLabelAtlas() override;

  // Labels made by the initialisers of the same shape; null when they refuse.
  static Ref<VxLabelAtlas> labelWithString(const std::string& string, const std::string& charMapFile,
                                           std::uint32_t itemWidth, std::uint32_t itemHeight,
                                           std::uint32_t startCharMap);
  static Ref<VxLabelAtlas> labelWithString(const std::string& string, const std::string& fntFile);

  // The texture cache's image for `charMapFile`, then the texture form.
  virtual bool initWithString(const std::string& string, const std::string& charMapFile,
                              std::uint32_t itemWidth, std::uint32_t itemHeight, std::uint32_t startCharMap);
  // Cells of itemWidth x itemHeight points; capacity for the text.
  virtual bool initWithString(const std::string& string, const Ref<VxTexture2D>& texture,
                              std::uint32_t itemWidth, std::uint32_t itemHeight, std::uint32_t startCharMap);
  // Reads a character-map description (a property list with "textureFilename",
  // "itemWidth", "itemHeight" in pixels and "firstChar"); the image is named
  // relative to the description's folder. False for a description that cannot
  // be read or that vxCharMapDescriptionFromDictionary refuses.
  virtual bool initWithString(const std::string& string, const std::string& fntFile);

  // Rewrites the quads when the text differs from the one shown; grows the
  // atlas to the text's length in bytes when needed.
  void setString(const std::string& string) override;
  std::string string() const override { return string_; }

  // One quad per byte of the text.
  void updateAtlasValues() override;

 protected:
  std::string string_;
  std::uint32_t mapStartChar_ = 0;
};
