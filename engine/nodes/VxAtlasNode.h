#pragma once
// A node that draws a number of quads from one texture divided into cells of
// equal size, through a texture atlas of its own, tinted with one colour
// passed to the shader as a uniform. What the quads show is the subclass's
// business: it fills them in updateAtlasValues.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/VxNodeRGBA.h"
#include "engine/core/VxTextureProtocol.h"
#include "engine/support/vxTypes.h"

class VxTexture2D;
class VxTextureAtlas;

class VxAtlasNode : public VxNodeRGBA, public VxTextureProtocol {
 public:
  VxAtlasNode();
  ~VxAtlasNode() override;

  // A node made by initWithTileFile; null when it refuses.
  static Ref<VxAtlasNode> atlasWithTileFile(const std::string& tile, std::uint32_t tileWidth,
                                            std::uint32_t tileHeight, std::uint32_t itemsToRender);

  // The texture cache's image for `tile`, then initWithTexture.
  virtual bool initWithTileFile(const std::string& tile, std::uint32_t tileWidth, std::uint32_t tileHeight,
                                std::uint32_t itemsToRender);
  // Cells of tileWidth x tileHeight points; an atlas of `itemsToRender` quads,
  // all of them drawn. False when the atlas cannot be made.
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t tileWidth,
                               std::uint32_t tileHeight, std::uint32_t itemsToRender);

  // Fills the quads; subclasses override it. Throws VxException here.
  virtual void updateAtlasValues();
  // Cells per row and column of the texture (0 for cells of zero size or
  // without a texture).
  void calculateMaxItems();

  // The quadsToDraw first quads of the atlas, tinted by the displayed colour
  // and opacity.
  void draw() override;

  // ---- Colour ----

  // The colour as set when the opacity modifies it, else the node's colour.
  _vxColor3B color() const override;
  // Stores the colour; with opacityModifyRGB the node gets it multiplied by
  // the displayed opacity.
  void setColor(const _vxColor3B& color) override;
  void setOpacity(GLubyte opacity) override;
  void setOpacityModifyRGB(bool modify) override;
  std::optional<bool> doesOpacityModifyRGB() const override { return opacityModifyRGB_; }
  // opacityModifyRGB follows the texture's premultiplied alpha.
  void updateOpacityModifyRGB();
  // A texture without premultiplied alpha blends with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
  void updateBlendFunc();

  // ---- Texture ----

  // The atlas's texture.
  VxTexture2D* texture() const override;
  void setTexture(const Ref<VxTexture2D>& texture) override;
  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }

  VxTextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
  void setTextureAtlas(const Ref<VxTextureAtlas>& atlas);
  std::uint32_t quadsToDraw() const { return quadsToDraw_; }
  void setQuadsToDraw(std::uint32_t quadsToDraw) { quadsToDraw_ = quadsToDraw; }

 protected:
  // The quad that shows cell `item` of the texture (cells counted along the
  // rows from the top left) on the cell-sized square whose bottom-left corner
  // is (x, y), in the displayed colour and opacity. False (nothing written)
  // without a texture or without cells per row.
  bool quadForItem(std::uint32_t item, float x, float y, _vxV3F_C4B_T2F_Quad* quad) const;

  Ref<VxTextureAtlas> textureAtlas_;
  std::uint32_t itemsPerRow_ = 0;
  std::uint32_t itemsPerColumn_ = 0;
  std::uint32_t itemWidth_ = 0;
  std::uint32_t itemHeight_ = 0;
  std::uint32_t quadsToDraw_ = 0;
  _vxBlendFunc blendFunc_{};
  _vxColor3B colorUnmodified_{};
  bool opacityModifyRGB_ = false;
  GLint uniformColor_ = -1;
};
