/*
 * Adds one to the gl value, so renderValue() returns 3.
 */
#include "engine/render/render.h"
#include "platform/gl/gl.h"
int renderValue() { return glValue() + 1; }
