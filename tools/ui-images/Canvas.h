#pragma once
// The drawing surface of vx_ui_images_tool: premultiplied RGBA pixels, shapes
// given as signed distance functions (negative inside, in pixels) and filled
// with one pixel of anti-aliasing, and text drawn by the platform's font
// rasteriser straight into the same pixels. Everything is plain arithmetic on
// the pixel grid, so the same program draws the same bytes on every run.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/text/FontRasterizer.h"

namespace uiimages {

// A colour of 0..255 channels, alpha not premultiplied.
struct Colour {
  int r = 0, g = 0, b = 0, a = 255;
};

// The colour `c` with its red, green and blue times `f` (f < 1 darkens,
// f > 1 lightens), clamped.
Colour shade(Colour c, double f);
// The colour `c` with alpha `a`.
inline Colour withAlpha(Colour c, int a) { return {c.r, c.g, c.b, a}; }

struct Vec {
  double x = 0, y = 0;
};

// A signed distance in pixels from a pixel centre (x, y; y down) to a shape.
using Shape = std::function<double(double x, double y)>;

// Shape makers, all in pixels.
Shape roundRect(double x0, double y0, double x1, double y1, double radius);
Shape circle(double cx, double cy, double r);
Shape ellipse(double cx, double cy, double rx, double ry);
// A line of width `width` along the points, round caps and joins.
Shape polyline(std::vector<Vec> points, double width);
// A convex polygon, the points in either order round it.
Shape convex(std::vector<Vec> points);
// Unions, intersections and differences of shapes.
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
// `s` shrunk by `by` pixels on every side.
Shape inset(Shape s, double by);
// The ring of width `width` just inside the outline of `s`.
Shape border(Shape s, double width);
// The points along a circular arc from angle a0 to a1 (radians, 0 = +x,
// clockwise on screen since y points down).
std::vector<Vec> arc(double cx, double cy, double r, double a0, double a1, int steps = 12);

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Fills `shape` with `colour` over what is there, inside the clip box.
  void fill(const Shape& shape, Colour colour);
  // The same with a colour that depends on the pixel (x, y of its centre).
  void fill(const Shape& shape, const std::function<Colour(double x, double y)>& colour);
  // Limits later fills to a box; clearClip lifts the limit.
  void setClip(int x0, int y0, int x1, int y1);
  void clearClip();

  // Draws `text` in `box` (x, y, w, h; y down) with `style`, over what is there.
  bool text(platform::FontRasterizer& fonts, std::string_view text, const platform::TextStyle& style,
            double x, double y, double w, double h);

  // Straight (not premultiplied) RGBA rows, top first. Opaque also puts the
  // picture over `background` and makes every pixel opaque.
  std::vector<std::uint8_t> straightRgba() const;
  std::vector<std::uint8_t> opaqueRgba(Colour background) const;

 private:
  void blend(int x, int y, Colour c, double coverage);

  int width_;
  int height_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_, clipY1_;
  platform::TextBitmap pixels_;  // premultiplied
};

// A text style centred in its box on both axes, clipped at its edges,
// filled with `fill`, without shadow.
platform::TextStyle centredText(const char* font, double size, Colour fill);
// Adds a hard drop shadow `by` pixels down and to the right.
void addShadow(platform::TextStyle& style, Colour c, double by);

// A colour of its own for each id: the hue turns by a golden angle per id.
Colour colourOf(int id);

// Reads the font aliases of the bundle at `resources` (fonts/aliases.json)
// into `fonts` and checks that each of `faces` names a font of its own (not
// the default), printing which. False, with a line on standard error in
// `tool`'s name, when either fails.
bool loadFonts(platform::FontRasterizer& fonts, const std::filesystem::path& resources, std::string_view tool,
               std::initializer_list<const char*> faces);

}  // namespace uiimages
