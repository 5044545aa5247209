#pragma once
// Immediate drawing of points, lines, rectangle outlines, filled rectangles
// and filled convex polygons in the coordinates of the node being drawn (the
// current model-view and projection matrices). Called from a node's draw.
//
// The program ("ShaderPosition_uColor" from the shader cache), the current
// colour (white at start) and the current point size (1 pixel at start) are
// process-wide and kept until changed; vxPrimRelease drops the program, and
// the next drawing loads it again. Director's thread only.
//
// No primitive changes the blend function, the line width or the bound
// texture.

#include "engine/support/vxTypes.h"

// Loads the program and its uniform locations once.
void vxPrimPrepare();
// Drops the program; the next drawing prepares again.
void vxPrimRelease();

// One point in the current colour and point size.
void vxPrimDot(const CGPoint& point);
// `numberOfPoints` points; nothing for a null array.
void vxPrimDots(const CGPoint* points, unsigned int numberOfPoints);
// One line in the current colour.
void vxPrimSegment(const CGPoint& origin, const CGPoint& destination);
// The four sides of the axis-aligned rectangle with these opposite corners
// (either order), in the current colour: four draw calls.
void vxPrimBoxOutline(const CGPoint& origin, const CGPoint& destination);
// The filled rectangle with these opposite corners (either order) in `color`;
// the current colour is left as it was.
void vxPrimBoxFilled(const CGPoint& origin, const CGPoint& destination, _vxColor4F color);
// A filled convex polygon in `color`; the current colour is left as it was.
// Nothing for a null array.
void vxPrimPolygonFilled(const CGPoint* vertices, unsigned int numberOfPoints, _vxColor4F color);

// Sets the current colour (channels 0..1).
void vxPrimSetColorF(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// Sets the current colour to each channel / 255.
void vxPrimSetColorB(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// Current point size = `size` points x the content scale factor now; a later
// change of the factor does not rescale it.
void vxPrimSetDotSize(GLfloat size);
