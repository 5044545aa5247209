#pragma once
// The engine's shared value types: points, sizes, rectangles and affine
// transforms (the platform's), colours, vertices, quads, blend functions and
// texture parameters.

#include <GLES2/gl2.h>

#include <cstdint>

#include "platform/foundation/AffineTransform.h"
#include "platform/foundation/Geometry.h"

using CGFloat = float;
using CGPoint = platform::Point;
using CGSize = platform::Size;
using CGRect = platform::Rect;
using CGAffineTransform = platform::AffineTransform;

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};

// RGB colour, 8 bits a channel.
struct _vxColor3B {
  GLubyte r = 0, g = 0, b = 0;
  friend bool operator==(const _vxColor3B&, const _vxColor3B&) = default;
};
// RGBA colour, 8 bits a channel.
struct _vxColor4B {
  GLubyte r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const _vxColor4B&, const _vxColor4B&) = default;
};
// RGBA colour, floats 0..1.
struct _vxColor4F {
  GLfloat r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const _vxColor4F&, const _vxColor4F&) = default;
};

struct _vxVertex2F {
  GLfloat x = 0, y = 0;
  friend bool operator==(const _vxVertex2F&, const _vxVertex2F&) = default;
};
struct _vxVertex3F {
  GLfloat x = 0, y = 0, z = 0;
  friend bool operator==(const _vxVertex3F&, const _vxVertex3F&) = default;
};
struct _vxTex2F {
  GLfloat u = 0, v = 0;
  friend bool operator==(const _vxTex2F&, const _vxTex2F&) = default;
};

// One interleaved vertex: position, colour, texture coordinates (24 bytes).
struct _vxV3F_C4B_T2F {
  _vxVertex3F vertices;
  _vxColor4B colors;
  _vxTex2F texCoords;
};
static_assert(sizeof(_vxV3F_C4B_T2F) == 24);

// A quad drawn as a triangle strip in the order top-left, bottom-left,
// top-right, bottom-right.
struct _vxV3F_C4B_T2F_Quad {
  _vxV3F_C4B_T2F tl;
  _vxV3F_C4B_T2F bl;
  _vxV3F_C4B_T2F tr;
  _vxV3F_C4B_T2F br;
};

// The 2D vertex of the draw node and the progress timer (20 bytes).
struct _vxV2F_C4B_T2F {
  _vxVertex2F vertices;
  _vxColor4B colors;
  _vxTex2F texCoords;
};
static_assert(sizeof(_vxV2F_C4B_T2F) == 20);

// Four corners: bottom-left, bottom-right, top-left, top-right.
struct _vxQuad3 {
  _vxVertex3F bl;
  _vxVertex3F br;
  _vxVertex3F tl;
  _vxVertex3F tr;
};

// Source and destination blend factors.
struct _vxBlendFunc {
  GLenum src = GL_ONE;
  GLenum dst = GL_ZERO;
  friend bool operator==(const _vxBlendFunc&, const _vxBlendFunc&) = default;
};

struct _vxTexParams {
  GLuint minFilter = 0;
  GLuint magFilter = 0;
  GLuint wrapS = 0;
  GLuint wrapT = 0;
};
