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

// Device kinds, as the configuration reports them (VxConfiguration::runningDevice).
inline constexpr int kVxDeviceUnknown = -1;
inline constexpr int kVxDevicePhone = 0;
inline constexpr int kVxDevicePhoneRetina = 1;
inline constexpr int kVxDevicePhoneTall = 2;
inline constexpr int kVxDevicePhoneTallRetina = 3;
inline constexpr int kVxDevicePad = 4;
inline constexpr int kVxDevicePadRetina = 5;

// The resolution variant a resolved file came from (VxFileUtils); textures keep it.
using vxResolutionType = std::int32_t;
inline constexpr vxResolutionType kVxResolutionUnknown = 0;
inline constexpr vxResolutionType kVxResolutionPhone = 1;
inline constexpr vxResolutionType kVxResolutionPhoneRetina = 2;
inline constexpr vxResolutionType kVxResolutionPhoneTall = 3;
inline constexpr vxResolutionType kVxResolutionPhoneTallRetina = 4;
inline constexpr vxResolutionType kVxResolutionPad = 5;
inline constexpr vxResolutionType kVxResolutionPadRetina = 6;

// The fixed vertex attribute indices of every shader program, and their bits
// for vxGLStateEnableAttribs.
inline constexpr GLuint kVxAttribPosition = 0;
inline constexpr GLuint kVxAttribColor = 1;
inline constexpr GLuint kVxAttribTexCoord = 2;
inline constexpr unsigned kVxAttribFlagPosition = 1 << 0;
inline constexpr unsigned kVxAttribFlagColor = 1 << 1;
inline constexpr unsigned kVxAttribFlagTexCoord = 1 << 2;

// Keys of the built-in shader programs in VxShaderCache.
inline constexpr const char* kVxShader_PositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kVxShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kVxShader_PositionColor = "ShaderPositionColor";
inline constexpr const char* kVxShader_PositionTexture = "ShaderPositionTexture";
inline constexpr const char* kVxShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
inline constexpr const char* kVxShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
inline constexpr const char* kVxShader_Position_uColor = "ShaderPosition_uColor";
inline constexpr const char* kVxShader_PositionLengthTextureColor = "ShaderPositionLengthTextureColor";

// Pixels per point: 1 at start, 2 once the retina display is enabled. Written
// only by the director (VxDirector.cpp); every points-to-pixels conversion
// reads it.
extern float vxContentScaleFactor;
// GL draw calls since the director's statistics last showed them; every
// drawing routine adds 1 per draw call.
extern unsigned int vxDrawCallCount;

// Projection kinds of the director.
inline constexpr int kVxProjectionOrtho = 0;
inline constexpr int kVxProjectionPerspective = 1;
inline constexpr int kVxProjectionByDelegate = 2;

// Horizontal text alignment of labels and text textures.
inline constexpr int kVxAlignLeft = 0;
inline constexpr int kVxAlignCentre = 1;
inline constexpr int kVxAlignRight = 2;
// Vertical text alignment in a text box.
inline constexpr int kVxAlignTop = 0;
inline constexpr int kVxAlignMiddle = 1;
inline constexpr int kVxAlignBottom = 2;

// The shadow of a font definition: offset and blur in the definition's unit.
struct _vxFontShadow {
  bool shadowEnabled = false;
  CGSize shadowOffset{};
  float shadowBlur = 0;
  float shadowOpacity = 0;
};

// The outline stroke of a font definition.
struct _vxFontStroke {
  bool strokeEnabled = false;
  _vxColor3B strokeColor{};
  float strokeSize = 0;
};

// A cubic bezier path: its end point and two control points.
struct _vxBezierConfig {
  CGPoint endPosition{};
  CGPoint controlPoint_1{};
  CGPoint controlPoint_2{};
};
