/*
 * Declares foundationValue(), which gl.cpp and sound.cpp both call.
 */
#pragma once
int foundationValue();
