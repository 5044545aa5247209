/*
 * Draws a fading ribbon behind a moving position. Setting the position only records where the head
 * is; each update then ages the stored points, removes the expired ones, and appends the head if
 * it has moved far enough. The points live in parallel arrays sized once at initialisation, two
 * strip vertices per point, and `nuPoints_` says how much of them is live. Drawing hands those
 * arrays to OpenGL as one triangle strip, so everything that shapes the ribbon happens in the
 * update.
 */
#include "engine/nodes/VxMotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/support/vxVertex.h"

namespace {

// The most points a streak keeps (a fade of about 4.8 hours).
constexpr double kMaxPoints = 1u << 20;

// Left squared so that no root is needed; compare it only with squared limits such as `minSeg_`.
float distanceSquared(const CGPoint& a, const CGPoint& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

VxMotionStreak::VxMotionStreak() = default;
VxMotionStreak::~VxMotionStreak() = default;

Ref<VxMotionStreak> VxMotionStreak::streakWithFade(float fade, float minSeg, float stroke,
                                                   const _vxColor3B& color, const std::string& path) {
  auto streak = make<VxMotionStreak>();
  return streak->initWithFade(fade, minSeg, stroke, color, path) ? streak : nullptr;
}

Ref<VxMotionStreak> VxMotionStreak::streakWithFade(float fade, float minSeg, float stroke,
                                                   const _vxColor3B& color, const Ref<VxTexture2D>& texture) {
  auto streak = make<VxMotionStreak>();
  return streak->initWithFade(fade, minSeg, stroke, color, texture) ? streak : nullptr;
}

// The texture is not checked here or in the overload below, so a null one does not make
// initialisation fail; the streak then draws with texture name 0.
bool VxMotionStreak::initWithFade(float fade, float minSeg, float stroke, const _vxColor3B& color,
                                  const std::string& path) {
  Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(path);
  return initWithFade(fade, minSeg, stroke, color, texture);
}

bool VxMotionStreak::initWithFade(float fade, float minSeg, float stroke, const _vxColor3B& color,
                                  const Ref<VxTexture2D>& texture) {
  // The point arrays are sized from the fade time once and for all.
  // In single precision, as the fade time is given: 0.7 s gives 42 + 2.
  const float room = std::floor(fade * 60.0f) + 2.0f;
  // Written as negated comparisons so that a NaN fade is refused too, and before anything is
  // allocated, so the cast to an unsigned count below stays in range.
  if (!(fade > 0) || !(room <= kMaxPoints) || !std::isfinite(stroke)) return false;
  if (!VxNodeRGBA::init()) return false;

  // The qualified call sets the node's own position, which the override below never does. The node
  // stays at the origin while the points carry the movement.
  VxNodeRGBA::setPosition(CGPointZero);
  setAnchorPoint(CGPointZero);
  setIgnoreAnchorPointForPosition(true);
  startingPositionInitialized_ = false;
  positionR_ = CGPointZero;
  fastMode_ = true;
  // A `minSeg` of -1 means a fifth of the stroke. The value is then kept squared: a stroke of 10
  // gives 2, stored as 4.
  minSeg_ = minSeg == -1.0f ? stroke / 5.0f : minSeg;
  minSeg_ *= minSeg_;
  stroke_ = stroke;
  // Life lost per second: a fade of 2 s gives 0.5, so a point starting at life 1 lasts two
  // seconds.
  fadeDelta_ = 1.0f / fade;

  maxPoints_ = static_cast<std::uint32_t>(room);
  nuPoints_ = 0;
  previousNuPoints_ = 0;
  pointState_.assign(maxPoints_, 0.0f);
  pointVertexes_.assign(maxPoints_, CGPointZero);
  vertices_.assign(std::size_t{maxPoints_} * 2, _vxVertex2F{});
  texCoords_.assign(std::size_t{maxPoints_} * 2, _vxTex2F{});
  colorPointer_.assign(std::size_t{maxPoints_} * 8, 0);

  blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor));
  setTexture(texture);
  setColor(color);
  scheduleUpdate();
  return true;
}

// Adds no point itself: several calls between two updates leave only the last position to be
// considered. The first call also lets updates begin.
void VxMotionStreak::setPosition(const CGPoint& position) {
  startingPositionInitialized_ = true;
  positionR_ = position;
}

void VxMotionStreak::setTexture(const Ref<VxTexture2D>& texture) {
  if (texture_ != texture) texture_ = texture;
}

// Ignored, because each point's alpha is derived from its remaining life.
void VxMotionStreak::setOpacity(GLubyte opacity) { (void)opacity; }

// Recolours the points already laid down as well, leaving their alpha bytes alone. Each point has
// two vertices of four bytes.
void VxMotionStreak::tintWithColor(const _vxColor3B& color) {
  setColor(color);
  for (std::uint32_t i = 0; i < nuPoints_ * 2; ++i) {
    colorPointer_[i * 4] = color.r;
    colorPointer_[i * 4 + 1] = color.g;
    colorPointer_[i * 4 + 2] = color.b;
  }
}

void VxMotionStreak::reset() { nuPoints_ = 0; }

void VxMotionStreak::update(float dt) {
  if (!startingPositionInitialized_) return;

  // Fade every point; the dead ones drop out, the others close up.
  const float delta = dt * fadeDelta_;
  std::uint32_t mov = 0;
  for (std::uint32_t i = 0; i < nuPoints_; ++i) {
    pointState_[i] -= delta;
    // A life that is not a number (from a time step that is not) ends too.
    if (!(pointState_[i] > 0)) {
      mov++;
      continue;
    }
    // Survivors move down by the number of dead points before them: with points 0 and 1 dead,
    // point 2 goes to slot 0. The target is never past the source, so compacting in place loses
    // nothing.
    const std::uint32_t newIdx = i - mov;
    if (mov > 0) {
      pointState_[newIdx] = pointState_[i];
      pointVertexes_[newIdx] = pointVertexes_[i];
      vertices_[newIdx * 2] = vertices_[i * 2];
      vertices_[newIdx * 2 + 1] = vertices_[i * 2 + 1];
      // r, g, b of both vertices; the alphas are written below.
      for (std::uint32_t k : {0u, 1u, 2u, 4u, 5u, 6u})
        colorPointer_[newIdx * 8 + k] = colorPointer_[i * 8 + k];
    }
    // A negative time step can raise a life above 1: the alpha stays a byte.
    const auto alpha = static_cast<GLubyte>(std::min(pointState_[newIdx], 1.0f) * 255.0f);
    colorPointer_[newIdx * 8 + 3] = alpha;
    colorPointer_[newIdx * 8 + 7] = alpha;
  }
  nuPoints_ -= mov;

  // Add the head when there is room and it has moved far enough.
  bool appendNewPoint = true;
  if (nuPoints_ >= maxPoints_) {
    appendNewPoint = false;
  } else if (nuPoints_ > 0) {
    const bool nearLast = distanceSquared(pointVertexes_[nuPoints_ - 1], positionR_) < minSeg_;
    // The limit is on squared distance, so the second-last point must be about 1.41 times the
    // minimum segment away. This also rejects a head that doubles back near it.
    const bool nearBeforeLast =
        nuPoints_ > 1 && distanceSquared(pointVertexes_[nuPoints_ - 2], positionR_) < minSeg_ * 2;
    if (nearLast || nearBeforeLast) appendNewPoint = false;
  }
  if (appendNewPoint) {
    pointVertexes_[nuPoints_] = positionR_;
    pointState_[nuPoints_] = 1.0f;
    const std::size_t offset = std::size_t{nuPoints_} * 8;
    const GLubyte rgba[4] = {displayedColor_.r, displayedColor_.g, displayedColor_.b, 255};
    for (std::size_t k = 0; k < 4; ++k) colorPointer_[offset + k] = colorPointer_[offset + 4 + k] = rgba[k];

    if (nuPoints_ > 0 && fastMode_) {
      // From the third point on, only the new point's vertices are requested. The second point
      // requests both, since a lone first point was given none.
      if (nuPoints_ > 1) {
        vxPolylineToStrip(pointVertexes_.data(), stroke_, vertices_.data(), nuPoints_, 1);
      } else {
        vxPolylineToStrip(pointVertexes_.data(), stroke_, vertices_.data(), 0, 2);
      }
    }
    nuPoints_++;
  }
  if (!fastMode_) vxPolylineToStrip(pointVertexes_.data(), stroke_, vertices_.data(), 0, nuPoints_);

  // Texture coordinates run along the strip; rewritten when the count changes.
  if (nuPoints_ > 0 && previousNuPoints_ != nuPoints_) {
    for (std::uint32_t i = 0; i < nuPoints_; ++i) {
      const float v = static_cast<float>(i) / static_cast<float>(nuPoints_);
      texCoords_[i * 2] = _vxTex2F{0, v};
      texCoords_[i * 2 + 1] = _vxTex2F{1, v};
    }
    previousNuPoints_ = nuPoints_;
  }
}

void VxMotionStreak::draw() {
  // A single point has no segment to draw, and in fast mode its vertices may not have been
  // computed yet.
  if (nuPoints_ <= 1 || !shaderProgram_) return;
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);
  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  vxGLStateBindTexture(texture_ ? texture_->name() : 0);

  glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices_.data());
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords_.data());
  // Normalised, so colour bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colorPointer_.data());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(nuPoints_ * 2));
  vxDrawCallCount++;
}
