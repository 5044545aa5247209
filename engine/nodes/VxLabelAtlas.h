#pragma once
// A label drawn from a character-map image: one cell per byte of the text's
// UTF-8 form, the image's first cell showing the start character and the
// following cells the following character codes, row by row.

#include <cstdint>
#include <string>

#include "engine/nodes/VxAtlasNode.h"
#include "engine/nodes/VxLabelProtocol.h"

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
  // relative to the description's folder.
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
