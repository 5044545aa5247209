/*
 * Turns shapes given as distance functions into anti-aliased premultiplied pixels, and reads those
 * out again as plain RGBA bytes. The shape makers return closures that own their points and inner
 * shapes, so shapes can be nested freely and outlive their arguments. Canvas::fill evaluates the
 * finished shape at the pixel centres of the clip box and leaves the mixing to blend, while text
 * goes through the font rasteriser into the same buffer. Later drawing lies over earlier drawing,
 * so the order of calls is part of the picture. Reading out copies the buffer and leaves it
 * unchanged.
 */
#include "tools/ui-images/Canvas.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace uiimages {
namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Distance from p to the segment a-b.
double segmentDistance(double px, double py, Vec a, Vec b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A segment of no length would divide by zero; t = 0 makes it the distance to a.
  const double t = len2 > 0 ? clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0;
  const double ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Colour shade(Colour c, double f) {
  auto ch = [f](int v) { return static_cast<int>(std::clamp(std::lround(v * f), 0L, 255L)); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

Shape roundRect(double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // The radius is capped at half the shorter side, so a larger one gives a capsule.
  const double r = std::min({radius, hx, hy});
  return [=](double x, double y) {
    const double qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    // The first term measures outside the straight parts, the second inside. For a 10 x 10 box
    // with radius 2, the centre has qx = qy = -3 and yields 0 - 3 - 2 = -5.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
  };
}

Shape circle(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    // A scaled radius, not the true distance: it is exact along the shorter axis only. With radii
    // 80 and 16, a point 8 pixels beyond the long end has k = 1.1 and yields 1.6.
    const double k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
  };
}

Shape polyline(std::vector<Vec> points, double width) {
  return [points = std::move(points), half = width / 2](double x, double y) {
    // With no points this large distance stays, so nothing is painted; a single point gives a
    // round dot.
    double d = 1e9;
    if (points.size() == 1) d = std::hypot(x - points[0].x, y - points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
      d = std::min(d, segmentDistance(x, y, points[i - 1], points[i]));
    return d - half;
  };
}

Shape convex(std::vector<Vec> points) {
  // Orient the points clockwise on screen (y down) so that the inside is on
  // the same side of every edge.
  double area = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec a = points[i], b = points[(i + 1) % points.size()];
    // Twice the signed area, positive when the points run clockwise on screen, as (0,0), (1,0),
    // (1,1) do.
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(points.begin(), points.end());
  return [points = std::move(points)](double x, double y) {
    double inside = -1e9;
    double outside = 1e9;
    bool out = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Vec a = points[i], b = points[(i + 1) % points.size()];
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double len = std::hypot(ex, ey);
      // Positive outside the edge.
      const double side = ((x - a.x) * ey - (y - a.y) * ex) / len;
      inside = std::max(inside, side);
      if (side > 0) out = true;
      outside = std::min(outside, segmentDistance(x, y, a, b));
    }
    // Inside, the nearest edge has the largest (least negative) side. Outside, the distance to an
    // edge's endless line would be too short past a corner, so the segments count.
    return out ? outside : inside;
  };
}

Shape unite(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

Shape intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

Shape subtract(Shape a, Shape b) {
  // Negating b swaps its inside and outside, which leaves the part of a that b does not cover.
  return [a = std::move(a), b = std::move(b)](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}

Shape inset(Shape s, double by) {
  // Raising every distance moves the zero outline inwards; a negative `by` grows the shape.
  return [s = std::move(s), by](double x, double y) { return s(x, y) + by; };
}

Shape border(Shape s, double width) {
  return [s = std::move(s), width](double x, double y) {
    const double d = s(x, y);
    // With width 3, a point at d = -1 gives max(-1, -2) = -1, in the ring; at d = -4 it gives
    // max(-4, 1) = 1, in the hole.
    return std::max(d, -(d + width));
  };
}

std::vector<Vec> arc(double cx, double cy, double r, double a0, double a1, int steps) {
  std::vector<Vec> points;
  // Both ends are included, giving steps + 1 points; steps must be at least 1, being the divisor.
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      clipX1_(width),
      clipY1_(height),
      pixels_(*platform::TextBitmap::make(width, height, platform::TextPixelFormat::Rgba8Premultiplied)) {}

// The box excludes x1 and y1 and replaces the previous one. Trimming it to the canvas is what
// keeps the unchecked index in blend within the buffer.
void Canvas::setClip(int x0, int y0, int x1, int y1) {
  clipX0_ = std::max(0, x0);
  clipY0_ = std::max(0, y0);
  clipX1_ = std::min(width_, x1);
  clipY1_ = std::min(height_, y1);
}

void Canvas::clearClip() { setClip(0, 0, width_, height_); }

void Canvas::blend(int x, int y, Colour c, double coverage) {
  const double a = clamp01(coverage * c.a / 255.0);
  if (a <= 0) return;
  std::uint8_t* p = &pixels_.pixels[(static_cast<std::size_t>(y) * width_ + x) * 4];
  const double keep = 1 - a;
  const int src[4] = {c.r, c.g, c.b, 255};
  // Alpha takes the same formula with a source of 255. Red 200 at half coverage over an empty
  // pixel stores red 100 and alpha 128.
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<std::uint8_t>(std::clamp(std::lround(src[i] * a + p[i] * keep), 0L, 255L));
  }
}

void Canvas::fill(const Shape& shape, Colour colour) {
  fill(shape, [colour](double, double) { return colour; });
}

void Canvas::fill(const Shape& shape, const std::function<Colour(double x, double y)>& colour) {
  for (int y = clipY0_; y < clipY1_; ++y) {
    for (int x = clipX0_; x < clipX1_; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The edge ramp is one pixel wide: distance -0.5 is fully covered, 0 is half covered, 0.5 is
      // bare.
      const double coverage = clamp01(0.5 - shape(px, py));
      if (coverage > 0) blend(x, y, colour(px, py), coverage);
    }
  }
}

bool Canvas::text(platform::FontRasterizer& fonts, std::string_view text, const platform::TextStyle& style,
                  double x, double y, double w, double h) {
  const platform::Rect box{{static_cast<float>(x), static_cast<float>(y)},
                           {static_cast<float>(w), static_cast<float>(h)}};
  // Only the text's own box is passed on; the clip box is not.
  return fonts.draw(text, style, box, pixels_);
}

std::vector<std::uint8_t> Canvas::straightRgba() const {
  std::vector<std::uint8_t> out(pixels_.pixels.size());
  for (std::size_t i = 0; i < out.size(); i += 4) {
    const int a = pixels_.pixels[i + 3];
    for (int c = 0; c < 3; ++c) {
      // Undoes the premultiplication, rounding to nearest; an empty pixel has no colour to recover
      // and would divide by zero. Red 100 at alpha 128 comes back as 199, since the stored bytes
      // are already rounded.
      out[i + c] =
          a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (pixels_.pixels[i + c] * 255 + a / 2) / a));
    }
    out[i + 3] = static_cast<std::uint8_t>(a);
  }
  return out;
}

std::vector<std::uint8_t> Canvas::opaqueRgba(Colour background) const {
  std::vector<std::uint8_t> out(pixels_.pixels.size());
  const int bg[3] = {background.r, background.g, background.b};
  for (std::size_t i = 0; i < out.size(); i += 4) {
    const int a = pixels_.pixels[i + 3];
    for (int c = 0; c < 3; ++c) {
      // The stored colour is already weighted by alpha, so only the background is scaled: 100 at
      // alpha 128 over 40 gives 100 + 20 = 120. The background's own alpha is not used.
      out[i + c] =
          static_cast<std::uint8_t>(std::min(255, pixels_.pixels[i + c] + (bg[c] * (255 - a) + 127) / 255));
    }
    out[i + 3] = 255;
  }
  return out;
}

bool loadFonts(platform::FontRasterizer& fonts, const std::filesystem::path& resources, std::string_view tool,
               std::initializer_list<const char*> faces) {
  const std::filesystem::path aliases = resources / "fonts" / "aliases.json";
  // The aliases come first because the names below are resolved through them.
  if (!fonts.loadAliases(aliases)) {
    fmt::print(stderr, "{}: cannot read {}\n", tool, aliases.string());
    return false;
  }
  for (const char* name : faces) {
    auto face = fonts.resolveFont(name);
    if (!face || face->isDefault) {
      fmt::print(stderr, "{}: no face for {}\n", tool, name);
      return false;
    }
    fmt::print("{}: {} is {} {} ({})\n", tool, name, face->family, face->style, face->file.string());
  }
  return true;
}

platform::TextStyle centredText(const char* font, double size, Colour fill) {
  platform::TextStyle style;
  style.fontName = font;
  style.fontSize = static_cast<float>(size);
  style.align = platform::TextAlign::Centre;
  style.verticalAlign = platform::TextVerticalAlign::Middle;
  style.lineBreak = platform::LineBreakMode::Clip;
  style.fill = {fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, fill.a / 255.0f};
  return style;
}

void addShadow(platform::TextStyle& style, Colour c, double by) {
  style.shadow.enabled = true;
  style.shadow.color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  style.shadow.offsetX = static_cast<float>(by);
  // Negative so that the shadow falls downwards, against the canvas's own y direction.
  style.shadow.offsetY = static_cast<float>(-by);
  style.shadow.blur = 0;
}

Colour colourOf(int id) {
  // Hue in sixths of the colour circle, 0 up to but not including 6 for ids from 0 up. Id 1 gives
  // 2.29, so green is full, blue is 0.29 and the result is (60, 230, 110).
  const double hue = std::fmod(id * 137.508, 360.0) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  // Channels stay within 60 to 230, so no id comes out near black or white.
  const auto channel = [](double v) { return static_cast<int>(std::lround(60 + v * 170)); };
  return {channel(r), channel(g), channel(b), 255};
}

}  // namespace uiimages
