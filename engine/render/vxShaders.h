#pragma once
// GLSL ES 1.00 sources of the built-in shader programs. VxGLProgram puts its
// precision line and the built-in uniform declarations (VX_MVPMatrix, ...)
// before each of them.

#include <GLES2/gl2.h>

extern const GLchar* const vxPositionTextureColor_vert;
extern const GLchar* const vxPositionTextureColor_frag;
extern const GLchar* const vxPositionTextureColorAlphaTest_frag;
extern const GLchar* const vxPositionColor_vert;
extern const GLchar* const vxPositionColor_frag;
extern const GLchar* const vxPositionTexture_vert;
extern const GLchar* const vxPositionTexture_frag;
extern const GLchar* const vxPositionTexture_uColor_vert;
extern const GLchar* const vxPositionTexture_uColor_frag;
extern const GLchar* const vxPositionTextureA8Color_vert;
extern const GLchar* const vxPositionTextureA8Color_frag;
extern const GLchar* const vxPosition_uColor_vert;
extern const GLchar* const vxPosition_uColor_frag;
extern const GLchar* const vxPositionLengthTextureColor_vert;
extern const GLchar* const vxPositionLengthTextureColor_frag;
