#include "engine/render/vxShaders.h"

// Position, colour and texture coordinate, passed on to the fragment shader.
namespace {
constexpr GLchar kPositionTextureColorVert[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main() {
  gl_Position = VX_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";
}  // namespace
const GLchar* const vxPositionTextureColor_vert = kPositionTextureColorVert;

// The texture sample times the vertex colour.
const GLchar* const vxPositionTextureColor_frag = R"(
precision lowp float;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main() {
  gl_FragColor = v_fragmentColor * texture2D(VX_Texture0, v_texCoord);
}
)";

// As above, but fragments whose sample is no more opaque than VX_AlphaValue
// are dropped.
const GLchar* const vxPositionTextureColorAlphaTest_frag = R"(
precision lowp float;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D VX_Texture0;
uniform float VX_AlphaValue;

void main() {
  vec4 texColor = texture2D(VX_Texture0, v_texCoord);
  if (texColor.a <= VX_AlphaValue) discard;
  gl_FragColor = texColor * v_fragmentColor;
}
)";

const GLchar* const vxPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;

void main() {
  gl_Position = VX_MVPMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

namespace {
constexpr GLchar kPositionColorFrag[] = R"(
precision lowp float;

varying lowp vec4 v_fragmentColor;

void main() {
  gl_FragColor = v_fragmentColor;
}
)";
}  // namespace
const GLchar* const vxPositionColor_frag = kPositionColorFrag;

namespace {
constexpr GLchar kPositionTextureVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main() {
  gl_Position = VX_MVPMatrix * a_position;
  v_texCoord = a_texCoord;
}
)";
}  // namespace
const GLchar* const vxPositionTexture_vert = kPositionTextureVert;

const GLchar* const vxPositionTexture_frag = R"(
precision lowp float;

varying mediump vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main() {
  gl_FragColor = texture2D(VX_Texture0, v_texCoord);
}
)";

// The position-and-texture vertex shader.
const GLchar* const vxPositionTexture_uColor_vert = kPositionTextureVert;

// The texture sample times one colour for the whole draw.
const GLchar* const vxPositionTexture_uColor_frag = R"(
precision lowp float;

uniform vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main() {
  gl_FragColor = texture2D(VX_Texture0, v_texCoord) * u_color;
}
)";

// The position, colour and texture vertex shader.
const GLchar* const vxPositionTextureA8Color_vert = kPositionTextureColorVert;

// Alpha-only textures: the vertex colour, its alpha scaled by the sample's.
const GLchar* const vxPositionTextureA8Color_frag = R"(
precision lowp float;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D VX_Texture0;

void main() {
  gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(VX_Texture0, v_texCoord).a);
}
)";

// One colour and one point size for the whole draw.
const GLchar* const vxPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

varying lowp vec4 v_fragmentColor;

void main() {
  gl_Position = VX_MVPMatrix * a_position;
  gl_PointSize = u_pointSize;
  v_fragmentColor = u_color;
}
)";

// The vertex colour as it comes, as vxPositionColor_frag.
const GLchar* const vxPosition_uColor_frag = kPositionColorFrag;

// The draw node's vertices: the colour premultiplied by its alpha.
const GLchar* const vxPositionLengthTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_texcoord = a_texcoord;
  gl_Position = VX_MVPMatrix * a_position;
}
)";

// An antialiased disc of radius 1 in texture-coordinate space; without
// derivatives, a hard-edged one.
const GLchar* const vxPositionLengthTextureColor_frag = R"(#ifdef GL_OES_standard_derivatives
#extension GL_OES_standard_derivatives : enable
#endif

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
#ifdef GL_OES_standard_derivatives
  gl_FragColor = v_color * smoothstep(0.0, length(fwidth(v_texcoord)), 1.0 - length(v_texcoord));
#else
  gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
#endif
}
)";
