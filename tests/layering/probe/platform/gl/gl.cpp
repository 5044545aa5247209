/*
 * Adds one to the foundation value, so glValue() returns 2.
 */
#include "platform/gl/gl.h"
#include "platform/foundation/foundation.h"
int glValue() { return foundationValue() + 1; }
