#pragma once
// Shows part of a sprite according to a percentage: a pie sweeping about a
// centre point (radial) or a rectangle growing from an origin (bar). The timer
// builds a small vertex list from the sprite's quad and draws it with the
// sprite's texture, colour and blend factors; the sprite itself is not a
// child and is never drawn.
//
// Positions inside the sprite are alpha points: (0, 0) is the sprite's
// bottom-left corner, (1, 1) its top-right corner.

#include <vector>

#include "engine/core/VxNodeRGBA.h"
#include "engine/support/vxTypes.h"

class VxSprite;

// Progress timer kinds.
inline constexpr int kVxProgressRadial = 0;
inline constexpr int kVxProgressBar = 1;

class VxProgressTimer : public VxNodeRGBA {
 public:
  VxProgressTimer();
  ~VxProgressTimer() override;

  // A timer over `sprite` (null allowed: it then draws nothing).
  // Without a sprite (init).
  static Ref<VxProgressTimer> node() { return makeNode<VxProgressTimer>(); }
  static Ref<VxProgressTimer> progressWithSprite(const Ref<VxSprite>& sprite);
  // initWithSprite with no sprite.
  bool init() override;
  // Radial, 0 %, anchor and midpoint (0.5, 0.5), bar change rate (1, 1), no
  // vertex list, the position-texture-colour program.
  virtual bool initWithSprite(const Ref<VxSprite>& sprite);

  // ---- Properties ----

  int type() const { return type_; }
  // A new type drops the vertex list and rebuilds it.
  void setType(int type);
  float percentage() const { return percentage_; }
  // A new value is stored clamped to 0..100 and the vertex list rebuilt.
  void setPercentage(float percentage);
  VxSprite* sprite() const { return sprite_.get(); }
  // A new sprite gives the timer its content size and drops the vertex list
  // (no rebuild: nothing shows until the next change of percentage or type).
  void setSprite(const Ref<VxSprite>& sprite);
  bool reverseDirection() const { return reverseDirection_; }
  // A new value drops the vertex list (no rebuild).
  void setReverseDirection(bool reverse);
  const CGPoint& midpoint() const { return midpoint_; }
  // Stored with each coordinate clamped to 0..1; shows at the next rebuild.
  void setMidpoint(const CGPoint& midpoint);
  const CGPoint& barChangeRate() const { return barChangeRate_; }
  // Shows at the next rebuild.
  void setBarChangeRate(const CGPoint& rate) { barChangeRate_ = rate; }

  // The vertex list (null when there is none) and its length.
  const _vxV2F_C4B_T2F* vertexData() const { return vertexData_.empty() ? nullptr : vertexData_.data(); }
  int vertexDataCount() const { return static_cast<int>(vertexData_.size()); }

  // Colour and opacity are the sprite's (zero without sprite).
  _vxColor3B color() const override;
  void setColor(const _vxColor3B& color) override;
  GLubyte opacity() const override;
  void setOpacity(GLubyte opacity) override;

  void draw() override;

 protected:
  void updateProgress();
  void updateRadial();
  void updateBar();
  // Every vertex takes the colour of the sprite quad's top-left corner.
  void updateColor();
  // The corners of the sprite in sweep order: clockwise from the top-right
  // corner, or counter-clockwise from the top-left one when reversed; (0, 0)
  // past the fourth.
  CGPoint boundaryTexCoord(int index) const;
  _vxTex2F textureCoordFromAlphaPoint(CGPoint alpha) const;
  _vxVertex2F vertexFromAlphaPoint(CGPoint alpha) const;
  // Both of the above into one vertex.
  void setVertex(int index, CGPoint alpha);

  // Fields in the order of the data model.
  int type_ = kVxProgressRadial;
  float percentage_ = 0.0f;
  Ref<VxSprite> sprite_;
  std::vector<_vxV2F_C4B_T2F> vertexData_;
  CGPoint midpoint_{};
  CGPoint barChangeRate_{};
  bool reverseDirection_ = false;
};
