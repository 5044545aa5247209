#pragma once
// A node showing a rectangle of a texture, or a sprite frame, as one textured
// quad, with flips, colour and opacity. Unbatched, a sprite draws itself with
// one draw call; adopted by a VxSpriteBatchNode it keeps its quad in the batch
// node's texture atlas, marks it dirty on every change and has it recomputed
// at the batch node's next draw.

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "engine/core/VxNodeRGBA.h"
#include "engine/core/VxTextureProtocol.h"
#include "engine/support/vxTypes.h"

namespace platform {
struct DecodedImage;
}
class VxSpriteBatchNode;
class VxSpriteFrame;
class VxTexture2D;
class VxTextureAtlas;
struct vxArray;

// The atlas index of a sprite that no batch node holds.
inline constexpr std::uint32_t kVxSpriteNoAtlasIndex = 0xFFFFFFFFu;

// The sprite's quad and what it is made from. While the sprite is batched
// and its kQuadInAtlasFlag is set, its corners are in the atlas slot only,
// and the ones here are older.
struct VxSpriteQuadState {
  CGPoint offsetPosition{};
  CGRect rect{};
  CGAffineTransform transformToBatch{};
  VxSpriteBatchNode* batchNode = nullptr;  // not held
  _vxV3F_C4B_T2F_Quad quad{};
};

// Aligned to a cache line, so that what a batch's walk reads of a moving
// sprite every frame lies in the node's first two lines (see VxNode's fields).
class alignas(64) VxSprite : public VxNodeRGBA, public VxTextureProtocol {
 public:
  VxSprite();
  ~VxSprite() override;

  // Sprites, subclasses too, come from the process's slab allocator: those
  // made one after another lie one after another, on huge pages when there
  // are many, which a batch's walk over them every frame needs.
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept;

  // No texture, zero rectangle (init).
  static Ref<VxSprite> node() { return makeNode<VxSprite>(); }
  // Rectangles are in points. spriteWithFile answers null for a file that
  // cannot be found or decoded; the others answer a sprite even without a
  // texture or frame.
  static Ref<VxSprite> spriteWithTexture(const Ref<VxTexture2D>& texture);
  static Ref<VxSprite> spriteWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect);
  static Ref<VxSprite> spriteWithFile(const std::string& filename);
  static Ref<VxSprite> spriteWithFile(const std::string& filename, const CGRect& rect);
  static Ref<VxSprite> spriteWithSpriteFrame(const Ref<VxSpriteFrame>& frame);
  // The frame of that name in the shared sprite frame cache.
  static Ref<VxSprite> spriteWithSpriteFrameName(const std::string& frameName);
  static Ref<VxSprite> spriteWithCGImage(const platform::DecodedImage* image,
                                         const std::optional<std::string>& key);

  // No texture, zero rectangle.
  bool init() override;
  // The designated initialiser.
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect, bool rotated);
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect);
  // The rectangle is the texture's content size (zero without a texture).
  virtual bool initWithTexture(const Ref<VxTexture2D>& texture);
  // False when the texture cache has no texture for the file.
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithFile(const std::string& filename, const CGRect& rect);
  virtual bool initWithSpriteFrame(const Ref<VxSpriteFrame>& frame);
  virtual bool initWithSpriteFrameName(const std::string& frameName);
  virtual bool initWithCGImage(const platform::DecodedImage* image, const std::optional<std::string>& key);

  // "<VxSprite = 0x... | Rect = (x,y,w,h) | tag = -1 | atlasIndex = N>".
  std::string description() const override;

  // ---- Texture and rectangle ----

  VxTexture2D* texture() const override { return texture_.get(); }
  // Ignored while batched; a changed texture updates the blend function.
  void setTexture(const Ref<VxTexture2D>& texture) override;
  // Premultiplied textures blend (ONE, ONE_MINUS_SRC_ALPHA) and modify
  // colours by opacity; others (and none) (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
  virtual void updateBlendFunc();
  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }

  // Not rotated, untrimmed size = the rectangle's size.
  void setTextureRect(const CGRect& rect);
  // Sets the content size to `untrimmedSize`, the texture coordinates, the
  // offset position and (unbatched) the corner positions.
  virtual void setTextureRect(const CGRect& rect, bool rotated, const CGSize& untrimmedSize);
  // Stores the rectangle only.
  virtual void setVertexRect(const CGRect& rect);
  virtual void setTextureCoords(const CGRect& rect);
  const CGRect& textureRect() const { return quadState().rect; }
  bool textureRectRotated() const { return rectRotated_; }
  // The quad's bottom-left corner in the sprite's own coordinates.
  const CGPoint& offsetPosition() const { return quadState().offsetPosition; }
  // The quad as the atlas draws it while batched (see kQuadInAtlasFlag).
  _vxV3F_C4B_T2F_Quad quad() const;

  // ---- Frames ----

  virtual void setDisplayFrame(const Ref<VxSpriteFrame>& frame);
  // A new frame of what the sprite shows now.
  Ref<VxSpriteFrame> displayFrame() const;
  // Older name of displayFrame.
  Ref<VxSpriteFrame> displayedFrame() const;
  virtual bool isFrameDisplayed(const VxSpriteFrame* frame) const;
  // Frame `frameIndex` of the named animation of the shared animation cache;
  // an unknown name shows no frame, an index out of range changes nothing.
  virtual void setDisplayFrameWithAnimationName(const std::string& animationName, std::uint32_t frameIndex);

  // ---- Flips ----

  bool flipX() const { return flipX_; }
  virtual void setFlipX(bool flip);
  bool flipY() const { return flipY_; }
  virtual void setFlipY(bool flip);

  // ---- Colour ----

  // Writes the displayed colour and opacity into the four corners (and into
  // the atlas while batched).
  virtual void updateColor();
  void setColor(const _vxColor3B& color) override;
  void updateDisplayedColor(const _vxColor3B& parentColor) override;
  void setOpacity(GLubyte opacity) override;
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  void setOpacityModifyRGB(bool modify) override;
  std::optional<bool> doesOpacityModifyRGB() const override { return opacityModifyRGB_; }

  // ---- Batching ----

  VxSpriteBatchNode* batchNode() const { return quadState().batchNode; }
  // With a node: batched (not held), identity transform to the batch, the
  // node's atlas. With none: unbatched, no atlas index, positions laid out.
  virtual void setBatchNode(VxSpriteBatchNode* batchNode);
  // Older forms: the texture form with the batch node's texture and `rect`,
  // then setBatchNode with the batch node.
  static Ref<VxSprite> spriteWithBatchNode(VxSpriteBatchNode* batchNode, const CGRect& rect);
  bool initWithBatchNode(VxSpriteBatchNode* batchNode, const CGRect& rect);
  // Recomputes a dirty quad into the atlas, then does the same for the
  // children.
  virtual void updateTransform();
  // The batch node's walk over its children (and the walk's over a sprite's
  // children): updateTransform for each sprite, parents before their
  // children. A sprite of VxSprite itself, whose class overrides none of the
  // virtuals the update calls, is updated without calling them; a sprite of
  // a subclass through its own updateTransform. Other nodes are skipped, or,
  // `parent` is the sprite whose children these are, or null for a batch
  // node's, which are all sprites.
  //
  // A plain sprite's quad goes once through the sprite's own copy and into
  // its atlas slot; while only its transform changes after that, the walk
  // writes the four corners into the slot alone (kQuadInAtlasFlag).
  static void updateTransforms(const vxArray* sprites, VxSprite* parent);
  virtual bool dirty() const { return (subclassFlags_ & kDirtyFlag) != 0; }
  // Dirty: the whole quad is written anew at the next update.
  void setDirty(bool dirty) {
    if (dirty) takeQuadFromAtlas();
    setFlag(kDirtyFlag, dirty);
  }
  virtual void setDirtyRecursively(bool flag);
  virtual void setReorderChildDirtyRecursively();
  std::uint32_t atlasIndex() const { return atlasQuadIndex_; }
  // The quad moves with the index: whoever moves quads in the atlas moves the
  // indices in step (a new index where the quad is not calls setDirty too).
  void setAtlasIndex(std::uint32_t index) { atlasQuadIndex_ = index; }
  VxTextureAtlas* textureAtlas() const { return atlasQuadAtlas_; }
  void setTextureAtlas(VxTextureAtlas* atlas) {
    takeQuadFromAtlas();
    atlasQuadAtlas_ = atlas;
  }
  // Brings the sprite's own quad up to date with its atlas slot, from where
  // a moving batched sprite's corners are no longer copied back; the next
  // update writes the whole quad again.
  void takeQuadFromAtlas();
  bool shouldBeHidden() const { return (subclassFlags_ & kShouldBeHiddenFlag) != 0; }
  bool hasChildren() const { return (subclassFlags_ & kHasChildrenFlag) != 0; }
  bool isReorderChildDirty() const { return isReorderChildDirty_; }

  // ---- Node overrides ----

  void draw() override;
  // A sprite of this very class (a subclass may draw otherwise), unbatched,
  // with a program and a texture, no grid and no camera, drawn with a program
  // whose uniforms do not change from draw to draw; joining a parent's run
  // also without children.
  bool quadRunPart(vxQuadRunPart* part, bool walking) override;
  using VxNode::addChild;
  // While batched only sprites are taken; refused (false) also when the batch
  // cannot make room for them.
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;
  void reorderChild(const Ref<VxNode>& child, int z) override;
  using VxNode::removeChild;
  void removeChild(const Ref<VxNode>& child, bool cleanup) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void sortAllChildren() override;

  void setVisible(bool visible) override;

 protected:
  // The sprite's flags in VxNode::subclassFlags_. kBatchedFlag is set while
  // the sprite has a batch node, so that a setter's transformChanged reads
  // nothing but the node's first cache line.
  static constexpr std::uint8_t kDirtyFlag = 1;
  static constexpr std::uint8_t kRecursiveDirtyFlag = 2;
  static constexpr std::uint8_t kHasChildrenFlag = 4;
  static constexpr std::uint8_t kShouldBeHiddenFlag = 8;
  static constexpr std::uint8_t kBatchedFlag = 16;
  // Batched, and of class VxSprite itself (see updateTransforms).
  static constexpr std::uint8_t kPlainFlag = 32;
  // The atlas slot at the atlas index holds the sprite's whole quad from its
  // last update, and only the slot has its corners since: set by the batch's
  // walk, cleared (the corners taken back) by whatever makes the whole quad
  // be written again or reads the sprite's own.
  static constexpr std::uint8_t kQuadInAtlasFlag = 64;
  void setFlag(std::uint8_t flag, bool on) {
    subclassFlags_ = static_cast<std::uint8_t>(on ? subclassFlags_ | flag : subclassFlags_ & ~flag);
  }
  // Sets or clears both dirty marks.
  void setDirtyMarks(bool on) { setFlag(kDirtyFlag | kRecursiveDirtyFlag, on); }

  VxSpriteQuadState& quadState() { return quadState_; }
  const VxSpriteQuadState& quadState() const { return quadState_; }

  // While batched: the quad (and the children's) to be recomputed.
  void transformChanged() override { setDirtyAfterChange(); }
  // Marks the quad (and the children's) dirty after a transform or
  // visibility change while batched.
  void setDirtyAfterChange() {
    if ((subclassFlags_ & (kBatchedFlag | kRecursiveDirtyFlag)) == kBatchedFlag) {
      subclassFlags_ |= kDirtyFlag | kRecursiveDirtyFlag;
      if (subclassFlags_ & kHasChildrenFlag) setDirtyRecursively(true);
    }
  }
  // Sets the hidden mark and, for a shown sprite, `toBatch`, the transform to
  // the batch (kept in the quad state too, except by the walk for a plain
  // sprite without children); answers whether the sprite shows. kPlain: the
  // node's own nodeToParentTransform, not the virtual one.
  template <bool kPlain>
  bool placeInBatch(const VxSprite* parentSprite, CGAffineTransform& toBatch);
  // The four corners in the batch's coordinates into `quad`; zero for a
  // sprite not shown (no transform).
  void writeCorners(const CGAffineTransform* toBatch, _vxV3F_C4B_T2F_Quad& quad) const;
  // The four corners through `toBatch` into `quad`, one float at a time: the
  // stores land in the quad straight from the registers (a struct of corners
  // built in vector registers and copied would be read back wider than it
  // was written, which stalls the CPU).
  void putCorners(const CGAffineTransform& toBatch, _vxV3F_C4B_T2F_Quad& quad) const {
    const CGAffineTransform& t = toBatch;
    const VxQuadBox& box = atlasQuadBox_;
    const float z = vertexZ_;
    auto put = [&](_vxVertex3F& v, float x, float y) {
      v.x = t.a * x + t.c * y + t.tx;
      v.y = t.b * x + t.d * y + t.ty;
      v.z = z;
    };
    put(quad.tl.vertices, box.left, box.top);
    put(quad.bl.vertices, box.left, box.bottom);
    put(quad.tr.vertices, box.right, box.top);
    put(quad.br.vertices, box.right, box.bottom);
  }
  // The walk's update of a plain, shown, childless sprite of the batch node
  // whose whole quad is in its slot (kQuadInAtlasFlag): the corners into
  // the slot, the dirty and hidden marks cleared.
  void moveCornersInAtlas();
  // Writes the corners into the sprite's quad and the whole quad into its
  // atlas slot; clears the dirty marks. False when there is no slot.
  bool writeWholeQuad(const CGAffineTransform* toBatch);
  // Writes the corners into the atlas slot alone; clears the dirty marks.
  void writeCornersToAtlas(const CGAffineTransform* toBatch);
  // Whether VxNode would take `child`: not null, without parent, not this
  // node or an ancestor.
  bool canAdopt(const VxNode* child) const;
  // The corner positions in the sprite's own coordinates (unbatched layout).
  void layOutCorners();
  // The quad's corners in the sprite's own space (VxNode::atlasQuadBox_)
  // from the offset position and the rectangle's size, after either changed.
  void updateQuadBox();

  // Fields in the order of the data model; the batch node, transform to the
  // batch, rectangle, offset position and quad are in the quad state, the
  // atlas, atlas index and the corners in the node's own space in VxNode's
  // atlasQuad fields, the dirty marks, the children mark and the hidden mark
  // in subclassFlags_.
  _vxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  Ref<VxTexture2D> texture_;
  bool rectRotated_ = false;
  CGPoint unflippedOffsetPositionFromCenter_{};
  bool opacityModifyRGB_ = true;
  bool flipX_ = false;
  bool flipY_ = false;
  VxSpriteQuadState quadState_;
};

// A sprite whose quad counts as dirty at every update; the engine has no
// physics and never creates one.
class VxPhysicsSprite : public VxSprite {
 public:
  VxPhysicsSprite() = default;
  bool dirty() const override { return true; }
  bool ignoreBodyRotation() const { return ignoreBodyRotation_; }
  void setIgnoreBodyRotation(bool ignore) { ignoreBodyRotation_ = ignore; }

 private:
  bool ignoreBodyRotation_ = false;
};
