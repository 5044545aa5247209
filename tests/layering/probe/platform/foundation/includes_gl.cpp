/*
 * Calls from foundation into gl, while gl.cpp itself calls foundationValue().
 */
#include "platform/gl/gl.h"
int foundationCallsGl() { return glValue(); }
