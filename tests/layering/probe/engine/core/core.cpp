/*
 * Adds one to the render value, so coreValue() returns 4.
 */
#include "engine/core/core.h"
#include "engine/render/render.h"
int coreValue() { return renderValue() + 1; }
