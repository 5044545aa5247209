/*
 * Declares glValue(), which render.cpp and includes_gl.cpp both call.
 */
#pragma once
int glValue();
