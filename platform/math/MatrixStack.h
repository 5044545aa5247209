#pragma once
// The three matrix stacks (model-view, projection, texture) that give the
// engine the fixed-function matrix style of OpenGL ES 1 on OpenGL ES 2.0.
// Operations act on the current stack's top matrix. The stacks are made on the
// first operation, each holding one identity matrix, with the model-view stack
// current; vxMatrixFreeAll drops them and the next operation makes them again.
// Process-wide state, used from the director's thread only.

#include "platform/math/kmMat4.h"

namespace platform {

// The stack names, as the GL enums of the fixed-function matrix modes.
inline constexpr unsigned int kVxGLModelView = 0x1700;
inline constexpr unsigned int kVxGLProjection = 0x1701;
inline constexpr unsigned int kVxGLTexture = 0x1702;

// Selects the current stack; any other value leaves it as it was.
void vxMatrixMode(unsigned int mode);
// Pushes a copy of the current top.
void vxMatrixPush();
// Discards the top. A stack always keeps its last matrix: popping it does
// nothing, so that an unpaired pop cannot leave a stack without a top.
void vxMatrixPop();
void vxMatrixLoadIdentity();
// top = top x m (m acts first on vertices).
void vxMatrixMultiply(const kmMat4* m);
// top = top x translation(x, y, z).
void vxMatrixTranslate(float x, float y, float z);
// A copy of the top of the stack named by `mode`; false (and `out` untouched)
// for a value that names no stack.
bool vxMatrixGet(unsigned int mode, kmMat4* out);
void vxMatrixFreeAll();

}  // namespace platform

using platform::kVxGLModelView;
using platform::kVxGLProjection;
using platform::kVxGLTexture;
using platform::vxMatrixFreeAll;
using platform::vxMatrixGet;
using platform::vxMatrixLoadIdentity;
using platform::vxMatrixMode;
using platform::vxMatrixMultiply;
using platform::vxMatrixPop;
using platform::vxMatrixPush;
using platform::vxMatrixTranslate;
