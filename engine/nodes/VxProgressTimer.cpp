/*
 * Turns a percentage into a short vertex list cut from a sprite's quad and draws it with the
 * sprite's texture and blend factors. Changes of percentage and type go through updateProgress,
 * which picks the radial or the bar builder; both work in fractions of the sprite and let
 * setVertex map them to positions and texture coordinates. The sprite and direction setters drop
 * the list and the midpoint setter stores a value, so their effect waits for the next rebuild.
 * draw reads the finished list and does nothing while it is empty.
 */
#include "engine/nodes/VxProgressTimer.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <cstddef>
#include <utility>

#include "engine/nodes/VxSprite.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxGLStateCache.h"
#include "engine/support/vxPointExtension.h"

namespace {

// The sweep's corners are packed two bits each into this constant: bit 2i + 1
// is x and bit 2i is y of corner i, clockwise from the top-right corner.
constexpr unsigned kCornerBits = 75;

constexpr float kTwoPi = 6.2831855f;

CGPoint pointPlus(CGPoint a, CGPoint b) { return CGPoint{a.x + b.x, a.y + b.y}; }
CGPoint pointMinus(CGPoint a, CGPoint b) { return CGPoint{a.x - b.x, a.y - b.y}; }
CGPoint pointScaled(CGPoint a, float f) { return CGPoint{a.x * f, a.y * f}; }

}  // namespace

VxProgressTimer::VxProgressTimer() = default;
VxProgressTimer::~VxProgressTimer() = default;

Ref<VxProgressTimer> VxProgressTimer::progressWithSprite(const Ref<VxSprite>& sprite) {
  auto timer = make<VxProgressTimer>();
  return timer->initWithSprite(sprite) ? timer : nullptr;
}

bool VxProgressTimer::init() { return initWithSprite(nullptr); }

bool VxProgressTimer::initWithSprite(const Ref<VxSprite>& sprite) {
  if (!VxNodeRGBA::init()) return false;
  percentage_ = 0.0f;
  vertexData_.clear();
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  type_ = kVxProgressRadial;
  reverseDirection_ = false;
  setMidpoint(CGPoint{0.5f, 0.5f});
  setBarChangeRate(CGPoint{1.0f, 1.0f});
  setSprite(sprite);
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor));
  return true;
}

// ---- Properties ----

void VxProgressTimer::setPercentage(float percentage) {
  // An equal value returns before the rebuild, so a list dropped by another setter stays empty
  // until the value differs. The test sees the unclamped input: 150 given at 100 is stored as 100
  // again and rebuilds.
  if (percentage_ == percentage) return;
  percentage_ = vxClampFloat(percentage, 0.0f, 100.0f);
  updateProgress();
}

void VxProgressTimer::setSprite(const Ref<VxSprite>& sprite) {
  if (sprite_ == sprite) return;
  sprite_ = sprite;
  setContentSize(sprite_ ? sprite_->contentSize() : CGSizeZero);
  // The old vertices carry positions and texture coordinates of the previous sprite's quad, so
  // they must not be drawn with the new one.
  vertexData_.clear();
}

void VxProgressTimer::setType(int type) {
  if (type_ == type) return;
  // updateBar sizes the list only when it is empty, so a radial fan left here would be taken for a
  // bar's list; a fan of three vertices is too short for it.
  vertexData_.clear();
  type_ = type;
  updateProgress();
}

void VxProgressTimer::setReverseDirection(bool reverse) {
  if (reverseDirection_ == reverse) return;
  reverseDirection_ = reverse;
  // A bar needs 4 vertices one way and 8 the other, and updateBar allocates only into an empty
  // list.
  vertexData_.clear();
}

void VxProgressTimer::setMidpoint(const CGPoint& midpoint) {
  // The clamp keeps topMid on the sprite's top edge and makes the rays of updateRadial start
  // inside the sprite.
  midpoint_ = vxPointClamp(midpoint, CGPoint{0, 0}, CGPoint{1, 1});
}

_vxColor3B VxProgressTimer::color() const { return sprite_ ? sprite_->color() : _vxColor3B{0, 0, 0}; }

void VxProgressTimer::setColor(const _vxColor3B& color) {
  if (sprite_) sprite_->setColor(color);
  // Colours are copied into the vertices, so an existing list has to be refreshed here; draw does
  // not look them up.
  updateColor();
}

GLubyte VxProgressTimer::opacity() const { return sprite_ ? sprite_->opacity() : 0; }

void VxProgressTimer::setOpacity(GLubyte opacity) {
  if (sprite_) sprite_->setOpacity(opacity);
  updateColor();
}

// ---- Vertex list ----

void VxProgressTimer::updateProgress() {
  switch (type_) {
    case kVxProgressRadial:
      updateRadial();
      break;
    case kVxProgressBar:
      updateBar();
      break;
    default:
      break;
  }
}

_vxTex2F VxProgressTimer::textureCoordFromAlphaPoint(CGPoint alpha) const {
  if (!sprite_) return _vxTex2F{0, 0};
  const _vxV3F_C4B_T2F_Quad quad = sprite_->quad();
  const _vxTex2F lo = quad.bl.texCoords;
  const _vxTex2F hi = quad.tr.texCoords;
  // A frame rotated in its texture runs its texture axes the other way round.
  if (sprite_->textureRectRotated()) std::swap(alpha.x, alpha.y);
  // Blends between two opposite corners, which is enough for an upright rectangle: with u running
  // from 0.2 to 0.6, alpha.x 0.5 gives 0.4.
  return _vxTex2F{lo.u * (1 - alpha.x) + hi.u * alpha.x, lo.v * (1 - alpha.y) + hi.v * alpha.y};
}

_vxVertex2F VxProgressTimer::vertexFromAlphaPoint(CGPoint alpha) const {
  if (!sprite_) return _vxVertex2F{0, 0};
  const _vxV3F_C4B_T2F_Quad quad = sprite_->quad();
  const _vxVertex3F lo = quad.bl.vertices;
  const _vxVertex3F hi = quad.tr.vertices;
  return _vxVertex2F{lo.x * (1 - alpha.x) + hi.x * alpha.x, lo.y * (1 - alpha.y) + hi.y * alpha.y};
}

void VxProgressTimer::setVertex(int index, CGPoint alpha) {
  // The index is not checked, so the builders size the list before they call this. Colours are
  // left as they are.
  vertexData_[static_cast<std::size_t>(index)].texCoords = textureCoordFromAlphaPoint(alpha);
  vertexData_[static_cast<std::size_t>(index)].vertices = vertexFromAlphaPoint(alpha);
}

CGPoint VxProgressTimer::boundaryTexCoord(int index) const {
  if (index < 0 || index > 3) return CGPoint{0, 0};
  // 75 is 01001011 in binary. Pairs from the low end read 11, 10, 00, 01, which gives (1, 1), (1,
  // 0), (0, 0), (0, 1). Reversed, index 0 reads bits 7 and 6, so the same pairs come from the high
  // end, starting at (0, 1).
  const unsigned xBit = reverseDirection_ ? 7 - 2 * index : 2 * index + 1;
  const unsigned yBit = reverseDirection_ ? 6 - 2 * index : 2 * index;
  return CGPoint{static_cast<float>((kCornerBits >> xBit) & 1),
                 static_cast<float>((kCornerBits >> yBit) & 1)};
}

void VxProgressTimer::updateRadial() {
  if (!sprite_) return;
  const float alpha = percentage_ / 100.0f;
  const float angle = kTwoPi * (reverseDirection_ ? alpha : 1.0f - alpha);

  // The sweep starts at the middle of the top edge and turns clockwise with
  // the percentage (counter-clockwise when reversed).
  const CGPoint topMid{midpoint_.x, 1.0f};
  const CGPoint percentagePt = vxPointRotateAround(topMid, midpoint_, angle);

  int index = 0;
  CGPoint hit{};
  // At both ends the ray points at topMid and cannot tell empty from full. Index 0 gives a fan of
  // 3 vertices with no area, index 4 one of 7 vertices that covers the whole sprite.
  if (alpha == 0.0f) {
    hit = topMid;
    index = 0;
  } else if (alpha == 1.0f) {
    hit = topMid;
    index = 4;
  } else {
    // The edge that the ray from the midpoint through percentagePt leaves the
    // sprite by. Edges 0 and 4 are the two halves of the top edge, split at
    // topMid; the others are whole sides.
    float minT = FLT_MAX;
    // Edge i joins corner i to the corner before it, so the index of the edge hit is also the
    // number of corners passed. At 25 percent with a centred midpoint the ray points right and
    // meets edge 1, so the fan gets one corner, the top-right.
    for (int i = 0; i <= 4; ++i) {
      CGPoint edgeA = boundaryTexCoord(i % 4);
      CGPoint edgeB = boundaryTexCoord((i + 3) % 4);
      if (i == 0) edgeB = vxPointLerp(edgeA, edgeB, 1 - midpoint_.x);
      if (i == 4) edgeA = vxPointLerp(edgeA, edgeB, 1 - midpoint_.x);
      float s = 0, t = 0;
      if (!vxSegmentsIntersect(edgeA, edgeB, midpoint_, percentagePt, &s, &t)) continue;
      // Both halves of the top edge lie on one line and give the same t, so only s tells which
      // half the ray crosses.
      if ((i == 0 || i == 4) && !(0.0f <= s && s <= 1.0f)) continue;
      // A negative t lies behind the midpoint; the smallest other one is where the ray first
      // leaves the sprite.
      if (t >= 0.0f && t < minT) {
        minT = t;
        index = i;
      }
    }
    // With midpoint (0.25, 0.5) at 25 percent, percentagePt is (0.75, 0.5); the right side is 1.5
    // times as far, so the hit is (1, 0.5).
    hit = pointPlus(midpoint_, pointScaled(pointMinus(percentagePt, midpoint_), minT));
  }

  // The fan: midpoint, topMid, the corners passed, the hit point. Every vertex
  // is written at each rebuild, so that a new midpoint shows at once even when
  // the number of corners passed stays the same.
  const std::size_t count = static_cast<std::size_t>(index) + 3;
  if (vertexData_.size() != count) vertexData_.assign(count, _vxV2F_C4B_T2F{});
  updateColor();
  setVertex(0, midpoint_);
  setVertex(1, topMid);
  for (int i = 0; i < index; ++i) setVertex(i + 2, boundaryTexCoord(i));
  setVertex(static_cast<int>(count) - 1, hit);
}

void VxProgressTimer::updateBar() {
  if (!sprite_) return;
  const float alpha = percentage_ / 100.0f;
  // A rate of 1 lets an axis grow from nothing to full size, a rate of 0 keeps it full. At 25
  // percent with rate (1, 0) the half size is (0.125, 0.5), a full-height bar a quarter wide.
  const CGPoint half = pointScaled(CGPoint{(1.0f - barChangeRate_.x) + alpha * barChangeRate_.x,
                                    (1.0f - barChangeRate_.y) + alpha * barChangeRate_.y},
                            0.5f);
  CGPoint min = pointMinus(midpoint_, half);
  CGPoint max = pointPlus(midpoint_, half);
  // Keep the bar inside the sprite by sliding it back, not by cutting it.
  if (min.x < 0.0f) {
    // The far side moves before the near one is set to 0, as it needs the overshoot: midpoint 0
    // and half 0.125 give -0.125..0.125, which becomes 0..0.25.
    max.x -= min.x;
    min.x = 0.0f;
  }
  if (max.x > 1.0f) {
    min.x -= max.x - 1.0f;
    max.x = 1.0f;
  }
  if (min.y < 0.0f) {
    max.y -= min.y;
    min.y = 0.0f;
  }
  if (max.y > 1.0f) {
    min.y -= max.y - 1.0f;
    max.y = 1.0f;
  }

  if (!reverseDirection_) {
    if (vertexData_.empty()) vertexData_.assign(4, _vxV2F_C4B_T2F{});
    setVertex(0, CGPoint{min.x, max.y});
    setVertex(1, CGPoint{min.x, min.y});
    setVertex(2, CGPoint{max.x, max.y});
    setVertex(3, CGPoint{max.x, min.y});
  } else {
    // Two strips: the left part of the sprite up to the bar, and from the bar
    // to the right; together they show everything outside the bar.
    if (vertexData_.empty()) {
      // The four outer corners do not depend on the percentage, so they are written once; the
      // inner four follow the bar at each rebuild.
      vertexData_.assign(8, _vxV2F_C4B_T2F{});
      setVertex(0, CGPoint{0, 1});
      setVertex(1, CGPoint{0, 0});
      setVertex(6, CGPoint{1, 1});
      setVertex(7, CGPoint{1, 0});
    }
    setVertex(2, CGPoint{min.x, max.y});
    setVertex(3, CGPoint{min.x, min.y});
    setVertex(4, CGPoint{max.x, max.y});
    setVertex(5, CGPoint{max.x, min.y});
  }
  updateColor();
}

void VxProgressTimer::updateColor() {
  if (!sprite_ || vertexData_.empty()) return;
  const _vxColor4B color = sprite_->quad().tl.colors;
  for (auto& vertex : vertexData_) vertex.colors = color;
}

// ---- Drawing ----

void VxProgressTimer::draw() {
  if (vertexData_.empty() || !sprite_ || !shaderProgram_) return;
  vxGLStateEnable(glServerState_);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();

  const _vxBlendFunc blend = sprite_->blendFunc();
  vxGLStateSetBlend(blend.src, blend.dst);
  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor | kVxAttribFlagTexCoord);
  vxGLStateBindTexture(sprite_->texture() ? sprite_->texture()->name() : 0);

  constexpr GLsizei stride = sizeof(_vxV2F_C4B_T2F);
  // The attributes point straight into vertexData_, which GL reads at the draw call, so the list
  // must not change in between and no array buffer may be bound.
  const auto* base = reinterpret_cast<const unsigned char*>(vertexData_.data());
  glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(_vxV2F_C4B_T2F, vertices));
  glVertexAttribPointer(kVxAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(_vxV2F_C4B_T2F, texCoords));
  glVertexAttribPointer(kVxAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(_vxV2F_C4B_T2F, colors));

  const GLsizei count = static_cast<GLsizei>(vertexData_.size());
  if (type_ == kVxProgressRadial) {
    glDrawArrays(GL_TRIANGLE_FAN, 0, count);
    vxDrawCallCount++;
  } else if (type_ == kVxProgressBar) {
    if (!reverseDirection_) {
      glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
      vxDrawCallCount++;
    } else {
      // Vertices 0 to 3 and 4 to 7 are drawn apart; a single strip would also fill the gap between
      // them.
      glDrawArrays(GL_TRIANGLE_STRIP, 0, count / 2);
      glDrawArrays(GL_TRIANGLE_STRIP, 4, count / 2);
      vxDrawCallCount += 2;
    }
  }
}
