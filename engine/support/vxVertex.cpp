/*
 * Thickens a polyline into triangle-strip vertices by moving each point half the stroke to either
 * side. The direction comes from the neighbouring points: perpendicular to the single segment at
 * an end, along or across the corner's bisector in between. A second pass then tests successive
 * pairs with vxLineCrossing and swaps a pair that lies the wrong way round, so it needs the
 * vertices of the first.
 */
#include "engine/support/vxVertex.h"

#include <cmath>
#include <utility>

namespace {

CGPoint sub(CGPoint a, CGPoint b) { return CGPoint{a.x - b.x, a.y - b.y}; }
CGPoint add(CGPoint a, CGPoint b) { return CGPoint{a.x + b.x, a.y + b.y}; }
CGPoint mult(CGPoint a, float s) { return CGPoint{a.x * s, a.y * s}; }
CGPoint perp(CGPoint a) { return CGPoint{-a.y, a.x}; }
float dot(CGPoint a, CGPoint b) { return a.x * b.x + a.y * b.y; }
CGPoint normalize(CGPoint a) { return mult(a, 1.0f / std::sqrt(dot(a, a))); }

// Below 70 degrees the bisector runs along the strip; up to 170 across it.
constexpr float kSharpAngle = 1.2217305f;
constexpr float kFlatAngle = 2.9670596f;

}  // namespace

void vxPolylineToStrip(const CGPoint* points, float stroke, _vxVertex2F* vertices, unsigned int offset,
                       unsigned int count) {
  // Computed wide: offset + count must not wrap.
  const unsigned long long total = static_cast<unsigned long long>(offset) + count;
  if (total <= 1 || !points || !vertices) return;
  const float half = stroke * 0.5f;

  for (unsigned long long i = offset; i < total; ++i) {
    const CGPoint p = points[i];
    CGPoint e;
    if (i == 0) {
      e = perp(normalize(sub(p, points[1])));
    } else if (i == total - 1) {
      e = perp(normalize(sub(points[i - 1], p)));
    } else {
      const CGPoint a = normalize(sub(points[i + 1], p));
      const CGPoint b = normalize(sub(points[i - 1], p));
      // The angle between the directions to both neighbours: pi on a straight run, near 0 where
      // the line doubles back.
      const float angle = std::acos(dot(a, b));
      const CGPoint m = mult(add(a, b), 0.5f);
      if (angle < kSharpAngle) {
        e = perp(normalize(m));
      } else if (angle < kFlatAngle) {
        e = normalize(m);
      } else {
        // Nearly straight, a and b almost cancel and their sum gives no steady direction, so the
        // chord between the neighbours is used.
        e = perp(normalize(sub(points[i + 1], points[i - 1])));
      }
    }
    const CGPoint left = add(p, mult(e, half));
    const CGPoint right = sub(p, mult(e, half));
    vertices[2 * i] = _vxVertex2F{left.x, left.y};
    vertices[2 * i + 1] = _vxVertex2F{right.x, right.y};
  }

  // A pair whose strip would cross the previous one's is swapped.
  for (unsigned long long i = offset == 0 ? 0 : offset - 1; i + 1 < total; ++i) {
    const _vxVertex2F p1 = vertices[2 * i];
    const _vxVertex2F p2 = vertices[2 * i + 1];
    const _vxVertex2F p3 = vertices[2 * i + 2];
    const _vxVertex2F p4 = vertices[2 * i + 3];
    float s = 0;
    // The diagonals of an untwisted strip cross between its pairs: (0,1), (0,-1) followed by
    // (2,1), (2,-1) gives s = 0.5 and no swap.
    const bool crosses = vxLineCrossing(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &s);
    if (!crosses || s < 0 || s > 1) std::swap(vertices[2 * i + 2], vertices[2 * i + 3]);
  }
}

bool vxLineCrossing(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                    float* t) {
  if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy)) return false;

  // A to the origin, then line A-B onto the x axis.
  Bx -= Ax;
  By -= Ay;
  Cx -= Ax;
  Cy -= Ay;
  Dx -= Ax;
  Dy -= Ay;
  const float distAB = std::sqrt(Bx * Bx + By * By);
  const float cosine = Bx / distAB;
  const float sine = By / distAB;
  float x = Cx * cosine + Cy * sine;
  Cy = Cy * cosine - Cx * sine;
  Cx = x;
  x = Dx * cosine + Dy * sine;
  Dy = Dy * cosine - Dx * sine;
  Dx = x;

  if (Cy == Dy) return false;
  // Where C-D meets the x axis, as a fraction of A-B: A (0,0), B (4,0), C (1,-1), D (1,1) meet at
  // x = 1, so 0.25.
  const float crossing = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distAB;
  if (t) *t = crossing;
  return true;
}
