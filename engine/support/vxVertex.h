#pragma once
// Turning a centre line into the vertices of a triangle strip of a given
// width, and where two lines cross (the motion streak's geometry).

#include "engine/support/vxTypes.h"

// Writes the two strip vertices (left, right) of points offset .. offset +
// count - 1 into vertices[2i], vertices[2i + 1], `stroke` apart across the
// line, then swaps the pair of any point whose strip would cross itself
// between it and the point before. `points` and `vertices` must hold offset +
// count points (2 vertices each); fewer than 2 points in all write nothing.
void vxPolylineToStrip(const CGPoint* points, float stroke, _vxVertex2F* vertices, unsigned int offset,
                       unsigned int count);

// Whether line C-D crosses line A-B; when it does, *t tells where: the
// crossing is at A + t (B - A). False for a degenerate line (A = B or C = D)
// or parallel lines.
bool vxLineCrossing(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* t);
