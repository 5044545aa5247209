#pragma once
// A fading textured ribbon behind a moving point. Each update records the
// position last given to setPosition (the head) as a new point of a centre
// line, when it is far enough from the recent points; the line becomes a
// triangle strip `width` wide, u across and v along it, and every point fades
// out over the fade time. The node itself stays at (0, 0) with its anchor point
// ignored, so the points are in its parent's coordinates.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/VxNodeRGBA.h"
#include "engine/core/VxTextureProtocol.h"
#include "engine/support/vxTypes.h"

class VxTexture2D;

class VxMotionStreak : public VxNodeRGBA, public VxTextureProtocol {
 public:
  VxMotionStreak();
  ~VxMotionStreak() override;

  // Streaks made by the initialisers of the same shape; null when they refuse.
  static Ref<VxMotionStreak> streakWithFade(float fade, float minSeg, float stroke, const _vxColor3B& color,
                                            const std::string& path);
  static Ref<VxMotionStreak> streakWithFade(float fade, float minSeg, float stroke, const _vxColor3B& color,
                                            const Ref<VxTexture2D>& texture);

  // The texture cache's image of `path`, then the texture form.
  virtual bool initWithFade(float fade, float minSeg, float stroke, const _vxColor3B& color,
                            const std::string& path);
  // The designated initialiser: fade time in seconds, minimum segment in
  // points (-1: width / 5), width in points. Room for (fade x 60) + 2 points.
  // False for a fade time or width that gives no finite room.
  virtual bool initWithFade(float fade, float minSeg, float stroke, const _vxColor3B& color,
                            const Ref<VxTexture2D>& texture);

  // Records the head; the node does not move.
  void setPosition(const CGPoint& position) override;
  // Recolours the node and every point (alphas stay).
  void tintWithColor(const _vxColor3B& color);
  // Forgets every point; the head stays.
  void reset();
  // Fades the points, then adds the head as a new point when it is far enough.
  void update(float dt) override;
  void draw() override;

  // Opacity does not apply: setting does nothing, reading gives 0.
  void setOpacity(GLubyte opacity) override;
  GLubyte opacity() const override { return 0; }

  VxTexture2D* texture() const override { return texture_.get(); }
  void setTexture(const Ref<VxTexture2D>& texture) override;
  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
  // In fast mode (the default) only the newest point's strip vertices are
  // computed; otherwise the whole strip every update.
  bool isFastMode() const { return fastMode_; }
  void setFastMode(bool fastMode) { fastMode_ = fastMode; }

 protected:
  // Fields in the order of the data model.
  Ref<VxTexture2D> texture_;
  CGPoint positionR_{};
  _vxBlendFunc blendFunc_{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  float stroke_ = 0;
  float fadeDelta_ = 0;
  float minSeg_ = 0;  // squared
  std::uint32_t maxPoints_ = 0;
  std::uint32_t nuPoints_ = 0;
  std::uint32_t previousNuPoints_ = 0;
  std::vector<CGPoint> pointVertexes_;
  std::vector<float> pointState_;
  std::vector<_vxVertex2F> vertices_;
  std::vector<GLubyte> colorPointer_;  // 8 bytes a point: the two vertices' RGBA
  std::vector<_vxTex2F> texCoords_;
  bool fastMode_ = true;
  bool startingPositionInitialized_ = false;
};
