/*
 * Draws a run of textured quads from an atlas in one call, tinted by a uniform colour.
 * Initialization stores the cell size in points, makes the atlas, then derives the blend function,
 * the opacity mode and the cell counts from the atlas's texture. quadForItem turns a cell number
 * into vertices and texture coordinates for subclasses, relying on those counts. Colour and
 * opacity setters work together: with opacityModifyRGB_ set, the node's colour is kept multiplied
 * by opacity while colorUnmodified_ keeps the value the caller gave.
 */
#include "engine/nodes/VxAtlasNode.h"

#include <cstdint>

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxException.h"
#include "engine/support/vxGLStateCache.h"

VxAtlasNode::VxAtlasNode() = default;
VxAtlasNode::~VxAtlasNode() = default;

Ref<VxAtlasNode> VxAtlasNode::atlasWithTileFile(const std::string& tile, std::uint32_t tileWidth,
                                                std::uint32_t tileHeight, std::uint32_t itemsToRender) {
  auto node = make<VxAtlasNode>();
  return node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender) ? node : nullptr;
}

bool VxAtlasNode::initWithTileFile(const std::string& tile, std::uint32_t tileWidth, std::uint32_t tileHeight,
                                   std::uint32_t itemsToRender) {
  Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(tile);
  return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool VxAtlasNode::initWithTexture(const Ref<VxTexture2D>& texture, std::uint32_t tileWidth,
                                  std::uint32_t tileHeight, std::uint32_t itemsToRender) {
  if (!VxNodeRGBA::init()) return false;

  itemWidth_ = tileWidth;
  itemHeight_ = tileHeight;
  colorUnmodified_ = _vxColor3B{255, 255, 255};
  opacityModifyRGB_ = true;
  // This pair suits premultiplied alpha, where the colour already contains its opacity.
  // updateBlendFunc below replaces it just for other textures, so the default must be in place
  // first.
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

  textureAtlas_ = VxTextureAtlas::textureAtlasWithTexture(texture.get(), itemsToRender);
  if (!textureAtlas_) return false;

  // These three calls read the texture through textureAtlas_, so they have to follow its creation;
  // calculateMaxItems also needs the item sizes set above.
  updateBlendFunc();
  updateOpacityModifyRGB();
  calculateMaxItems();
  quadsToDraw_ = itemsToRender;

  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTexture_uColor));
  // Without a program the location is -1, which OpenGL ignores when a uniform is set; draw()
  // returns early in that case anyway.
  uniformColor_ = shaderProgram_ ? glGetUniformLocation(shaderProgram_->program(), "u_color") : -1;
  return true;
}

void VxAtlasNode::updateAtlasValues() {
  // Nothing in this class calls the method, so a plain VxAtlasNode can be made and drawn without
  // reaching the throw.
  throw VxException("VxAtlasNode:Abstract: updateAtlasValue not overriden");
}

bool VxAtlasNode::quadForItem(std::uint32_t item, float x, float y, _vxV3F_C4B_T2F_Quad* quad) const {
  VxTexture2D* tex = texture();
  // A zero itemsPerRow_ would make the division and remainder below undefined.
  if (!tex || itemsPerRow_ == 0) return false;

  // With 4 cells per row, item 5 is column 1, row 1.
  const std::uint32_t column = item % itemsPerRow_;
  const std::uint32_t row = item / itemsPerRow_;

  const auto textureWide = static_cast<float>(tex->pixelsWide());
  const auto textureHigh = static_cast<float>(tex->pixelsHigh());
  // Cell sizes are in points but the texture size here is in pixels, so they are scaled before
  // dividing. At scale 1, a 32x32 cell at column 1, row 1 of a 128x64 texture gives left 0.25,
  // right 0.5, top 0.5 and bottom 1.
  const float itemWidthInPixels = static_cast<float>(itemWidth_) * vxContentScaleFactor;
  const float itemHeightInPixels = static_cast<float>(itemHeight_) * vxContentScaleFactor;

  const float left = static_cast<float>(column) * itemWidthInPixels / textureWide;
  const float right = left + itemWidthInPixels / textureWide;
  const float top = static_cast<float>(row) * itemHeightInPixels / textureHigh;
  const float bottom = top + itemHeightInPixels / textureHigh;

  const auto w = static_cast<float>(itemWidth_);
  const auto h = static_cast<float>(itemHeight_);
  const _vxColor4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};

  *quad = _vxV3F_C4B_T2F_Quad{};
  // Vertex y grows upwards while texture rows count downwards, so the upper corners at y + h take
  // the smaller coordinate, top.
  quad->tl = {{x, y + h, 0}, color, {left, top}};
  quad->tr = {{x + w, y + h, 0}, color, {right, top}};
  quad->bl = {{x, y, 0}, color, {left, bottom}};
  quad->br = {{x + w, y, 0}, color, {right, bottom}};
  return true;
}

namespace {

// Whole cells of side `item` along `length`. Cells of zero size fit no number
// of times: no cells rather than a division by zero; a length that is not a
// number or not positive holds none either, and the count stops at the largest
// std::uint32_t.
std::uint32_t cellsAlong(float length, std::uint32_t item) {
  if (item == 0) return 0;
  const float cells = length / static_cast<float>(item);
  // Written as a negated comparison so that NaN, for which every ordered comparison is false, also
  // ends here.
  if (!(cells >= 1.0f)) return 0;
  // The bound is 2^32, since converting a float that large to std::uint32_t is undefined. Below it
  // the cast drops the fraction: a length of 100 with cells of 32 gives 3.125, so 3 whole cells.
  if (cells >= 4294967296.0f) return UINT32_MAX;
  return static_cast<std::uint32_t>(cells);
}

}  // namespace

void VxAtlasNode::calculateMaxItems() {
  CGSize size = texture() ? texture()->contentSize() : CGSizeZero;
  itemsPerColumn_ = cellsAlong(size.height, itemHeight_);
  itemsPerRow_ = cellsAlong(size.width, itemWidth_);
}

void VxAtlasNode::draw() {
  if (!textureAtlas_ || !shaderProgram_) return;
  vxGLStateEnable(glServerState_);
  // The program must be current before its uniforms are set, because OpenGL applies them to the
  // program in use.
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);

  const GLfloat colors[4] = {displayedColor_.r / 255.0f, displayedColor_.g / 255.0f,
                             displayedColor_.b / 255.0f, displayedOpacity_ / 255.0f};
  shaderProgram_->setUniformLocationWith4fv(uniformColor_, colors, 1);

  textureAtlas_->drawNumberOfQuads(quadsToDraw_, 0);
}

_vxColor3B VxAtlasNode::color() const { return opacityModifyRGB_ ? colorUnmodified_ : VxNodeRGBA::color(); }

void VxAtlasNode::setColor(const _vxColor3B& color) {
  colorUnmodified_ = color;
  _vxColor3B shown = color;
  if (opacityModifyRGB_) {
    // Widened to unsigned so the product, at most 255 * 255, cannot overflow a byte. A component
    // of 200 at opacity 128 becomes 25600 / 255 = 100.
    const unsigned opacity = displayedOpacity_;
    shown.r = static_cast<GLubyte>(shown.r * opacity / 255);
    shown.g = static_cast<GLubyte>(shown.g * opacity / 255);
    shown.b = static_cast<GLubyte>(shown.b * opacity / 255);
  }
  VxNodeRGBA::setColor(shown);
}

void VxAtlasNode::setOpacity(GLubyte opacity) {
  VxNodeRGBA::setOpacity(opacity);
  // Runs after the base call because setColor scales by displayedOpacity_. Starting again from
  // colorUnmodified_ keeps rounding losses from building up over repeated opacity changes.
  if (opacityModifyRGB_) setColor(colorUnmodified_);
}

void VxAtlasNode::setOpacityModifyRGB(bool modify) {
  // Read before the flag changes, since color() picks its source by that flag. Setting it again
  // afterwards stores the colour in the form the new mode expects.
  _vxColor3B current = color();
  opacityModifyRGB_ = modify;
  setColor(current);
}

void VxAtlasNode::updateOpacityModifyRGB() {
  VxTexture2D* tex = texture();
  opacityModifyRGB_ = tex && tex->hasPremultipliedAlpha();
}

void VxAtlasNode::updateBlendFunc() {
  VxTexture2D* tex = texture();
  if (!tex || !tex->hasPremultipliedAlpha()) blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

VxTexture2D* VxAtlasNode::texture() const { return textureAtlas_ ? textureAtlas_->texture() : nullptr; }

void VxAtlasNode::setTexture(const Ref<VxTexture2D>& texture) {
  if (!textureAtlas_) return;
  // The atlas gets the texture first, because both updates below look it up through texture().
  textureAtlas_->setTexture(texture.get());
  updateBlendFunc();
  updateOpacityModifyRGB();
}

void VxAtlasNode::setTextureAtlas(const Ref<VxTextureAtlas>& atlas) { textureAtlas_ = atlas; }
