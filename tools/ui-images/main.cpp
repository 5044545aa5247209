// vx_ui_images_tool: draws the game UI's images into resources/images/: window
// frames, captions, buttons, the alert parts, the currency icons, the chat
// emoticon sheet, the settings window's links and slider, the loading
// indicator, fate glow and tap marker frames and the placeholders of figures
// still downloading. A developer program: its output is checked in, the build
// never runs it. Each image comes for the phone under its name and, where the
// pad has its own, in the pad size under the same name with "-ipad" before the
// extension (the file lookup picks that one on a pad). The phone has a retina
// display, whose images carry no suffix: they are drawn at twice their size
// in points. The window frames that only the pad shows have no "-ipad" copy
// and are drawn at the pad's size under the plain name. Texts use the faces
// of the bundle's resources/fonts/aliases.json ("STHeitiTC-Medium", a CJK face,
// for the Chinese captions and labels).
//
//   vx_ui_images_tool RESOURCES_DIR       (or scripts/make-ui-images.sh)
//
// rewrites every image under RESOURCES_DIR/images/ that it owns. The
// drawing is plain arithmetic and the encoders write no time stamps: the same
// fonts give the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"
#include "tools/ui-images/Pictures.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace {

// ---- Window frames

// The star-gazing room: a night sky with stars inside a thin wooden frame.
void drawNightSky(Canvas& c, double u, std::uint32_t seed) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [h](double, double y) {
    // Deep navy at the top to a lighter blue at the bottom.
    const double t = y / h;
    return Colour{static_cast<int>(14 + 18 * t), static_cast<int>(16 + 22 * t), static_cast<int>(48 + 40 * t),
                  255};
  });
  std::uint32_t state = seed;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / static_cast<double>(1u << 24);
  };
  const int stars = static_cast<int>(w * h / (1400 * u * u));
  for (int i = 0; i < stars; ++i) {
    const double x = next() * w, y = next() * h, size = next();
    const double r = (size > 0.92 ? 1.6 : size > 0.6 ? 1.0 : 0.6) * u;
    c.fill(circle(x, y, r), Colour{255, 248, 220, size > 0.6 ? 255 : 170});
  }
  // A few constellations: bright stars joined by faint lines.
  for (int k = 0; k < 4; ++k) {
    std::vector<Vec> points;
    double x = (0.12 + 0.22 * k) * w, y = (0.25 + 0.15 * (k % 3)) * h;
    for (int i = 0; i < 5; ++i) {
      points.push_back({x, y});
      x += (next() * 40 + 20) * u;
      y += (next() - 0.5) * 50 * u;
    }
    c.fill(polyline(points, 0.7 * u), Colour{170, 190, 255, 110});
    for (Vec p : points) c.fill(circle(p.x, p.y, 2 * u), Colour{255, 244, 200, 255});
  }
  const Shape frame = roundRect(0, 0, w, h, 0);
  c.fill(border(frame, 6 * u), kWoodDark);
  c.fill(border(inset(frame, 1.5 * u), 2 * u), kWood);
  c.fill(border(inset(frame, 6 * u), 1 * u), kGold);
}


// The scroll bar's pieces: a rounded gold cap (the top one; the bottom is
// the same image flipped) and a plain stretch of the rail that is scaled to
// the bar's length.
void drawScrollCap(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape cap = roundRect(0.5 * u, 0.5 * u, w - 0.5 * u, h + w, w / 2 - 0.5 * u);
  c.fill(cap, kWoodDark);
  c.fill(inset(cap, 1 * u), kGold);
  c.fill(intersect(inset(cap, 1 * u), roundRect(0, 0, w * 0.45, h, 0)), shade(kGold, 1.15));
}

void drawScrollRail(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0.5 * u, 0, w - 0.5 * u, h, 0), kWoodDark);
  c.fill(roundRect(1.5 * u, 0, w - 1.5 * u, h, 0), kGold);
  c.fill(roundRect(1.5 * u, 0, w * 0.45, h, 0), shade(kGold, 1.15));
}

// The settings window's slider: a dark groove (the track), a rim drawn over
// everything (clear inside), the fill's rounded left end, a slice of the fill
// that is stretched to its length, and the head that rounds off its moving end.
void drawSliderTrack(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape groove = roundRect(0, 0, w, h, h / 2);
  c.fill(groove, kWoodDark);
  c.fill(inset(groove, 1 * u), Colour{36, 22, 12});
  c.fill(intersect(inset(groove, 1 * u), roundRect(0, h * 0.6, w, h, 0)), Colour{72, 48, 28});
}

void drawSliderRim(Canvas& c, double u) {
  const Shape groove = roundRect(0, 0, c.width(), c.height(), c.height() / 2.0);
  c.fill(border(groove, 1 * u), kGoldDark);
  c.fill(border(inset(groove, 0.6 * u), 0.4 * u), withAlpha(kGold, 200));
}

constexpr Colour kFill{96, 200, 64};

// Straight fill colour for a pixel row: lighter on the upper half.
Colour sliderFill(double y, double h) { return y < h * 0.45 ? shade(kFill, 1.2) : kFill; }

void drawSliderCap(Canvas& c, double) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w + h, h, h / 2), [&](double, double y) { return sliderFill(y, h); });
}

void drawSliderSlice(Canvas& c, double) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) { return sliderFill(y, h); });
}

void drawSliderHead(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape end = roundRect(-h, 0, w, h, h / 2);
  c.fill(end, [&](double, double y) { return sliderFill(y, h); });
  c.fill(intersect(end, roundRect(w - 1.2 * u, 0, w, h, 0)), withAlpha(kWhite, 90));
}

// The slider's knob: a gold disc with a darker rim and a shine.
void drawSliderKnob(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5 * u;
  c.fill(circle(w / 2, h / 2, r), kWoodDark);
  c.fill(circle(w / 2, h / 2, r - 1 * u), kGoldDark);
  c.fill(circle(w / 2, h / 2, r - 2 * u), kGold);
  c.fill(ellipse(w / 2, h / 2 - r * 0.35, r * 0.5, r * 0.28), withAlpha(kWhite, 110));
}

// ---- Scrolling and paging

// The scroll bar: a slim gold capsule down the middle of a clear strip 32
// pixels wide. The panels ask for a bar 2 points wide, which the stretching
// brings up to 32 (the least a render texture has): an image of that width is
// not stretched across, so the capsule stays slim and centred on the panel's
// edge.
void drawScrollBar(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double half = 1.75 * u;
  const Shape bar = roundRect(w / 2 - half, 0.5 * u, w / 2 + half, h - 0.5 * u, half);
  c.fill(bar, withAlpha(kGoldDark, 210));
  c.fill(inset(bar, 0.7 * u), withAlpha(kGold, 235));
}

// The strip under the page dots: a dark, half see-through plate with round
// ends and a faint gold edge.
void drawPageBack(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(0, 0, w, h, h / 2);
  c.fill(plate, Colour{20, 12, 6, 150});
  c.fill(border(plate, 0.8 * u), withAlpha(kGoldDark, 170));
}

// A page dot: a pale round bead with a darker rim.
void drawPageDot(Canvas& c, double u) {
  const double r = c.width() / 2.0;
  c.fill(circle(r, r, r - 0.2 * u), Colour{110, 100, 88});
  c.fill(circle(r, r, r - 1 * u), Colour{196, 188, 172});
}

// The current page's marker: a bright gold bead with a highlight.
void drawPageMarker(Canvas& c, double u) {
  const double r = c.width() / 2.0;
  c.fill(circle(r, r, r - 0.2 * u), kGoldDark);
  c.fill(circle(r, r, r - 1 * u), Colour{255, 214, 90});
  c.fill(circle(r - 1 * u, r - 1 * u, r * 0.35), withAlpha(kWhite, 190));
}

// ---- Chat emoticons (designed at 30 x 30)

struct FaceFrame {
  Canvas& c;
  platform::FontRasterizer& fonts;
  double ox, oy, s;  // the cell's corner and the pixels per design unit

  double X(double x) const { return ox + x * s; }
  double Y(double y) const { return oy + y * s; }
  double L(double v) const { return v * s; }
  Vec P(double x, double y) const { return {X(x), Y(y)}; }

  void disc(double x, double y, double r, Colour colour) { c.fill(circle(X(x), Y(y), L(r)), colour); }
  void oval(double x, double y, double rx, double ry, Colour colour) {
    c.fill(ellipse(X(x), Y(y), L(rx), L(ry)), colour);
  }
  // Lines keep at least 1.2 pixels so that the small faces stay legible.
  double W(double width) const { return std::max(L(width), 1.2); }
  void line(std::vector<Vec> points, double width, Colour colour) {
    for (Vec& p : points) p = P(p.x, p.y);
    c.fill(polyline(std::move(points), W(width)), colour);
  }
  void curve(double cx, double cy, double r, double a0, double a1, double width, Colour colour) {
    std::vector<Vec> points = arc(X(cx), Y(cy), L(r), a0, a1, 10);
    c.fill(polyline(std::move(points), W(width)), colour);
  }
  // A glyph centred in the box (x, y, w, h), which must lie inside the cell:
  // text is not held by the clip.
  void glyph(const char* text, double x, double y, double w, double h, double size, Colour colour) {
    auto style = centredText(kLatinBold, L(size), colour);
    c.text(fonts, text, style, X(x), Y(y), L(w), L(h));
  }
  void heart(double x, double y, double k, Colour colour) {
    const Shape h =
        unite(unite(circle(X(x - 2.2 * k), Y(y - 1.2 * k), L(2.4 * k)),
                    circle(X(x + 2.2 * k), Y(y - 1.2 * k), L(2.4 * k))),
              convex({P(x - 4.4 * k, y - 0.4 * k), P(x + 4.4 * k, y - 0.4 * k), P(x, y + 4.2 * k)}));
    c.fill(h, colour);
  }
};

constexpr Colour kFaceYellow{255, 204, 40};
constexpr Colour kFaceLine{120, 64, 8};
constexpr Colour kEye{60, 34, 10};
constexpr Colour kMouth{150, 30, 20};
constexpr Colour kTear{80, 170, 255};

// The number of frames of each emoticon: 0 to 19 drawn each its own way,
// 20 to 36 (the chat's picker offers 1 to 36) the designs of 1 to 17 again
// in a skin of their own.
constexpr int kFrameCounts[] = {3, 2, 2, 2, 3, 2, 2, 3, 2, 2, 2, 2, 3, 2, 3, 2, 2, 2, 2,
                                3, 2, 2, 2, 3, 2, 2, 3, 2, 2, 2, 2, 3, 2, 3, 2, 2, 2};
constexpr int kEmoticons = static_cast<int>(std::size(kFrameCounts));
constexpr int kOwnDesigns = 20;

void drawFace(FaceFrame& f, int face, int frame) {
  const int number = face < kOwnDesigns ? face : face - kOwnDesigns + 1;
  Colour skin = kFaceYellow;
  if (face >= kOwnDesigns) {
    const Colour tints[] = {{255, 170, 190}, {150, 220, 250}, {255, 180, 90}, {190, 235, 150}};
    skin = tints[(face - kOwnDesigns) % 4];
  }
  if (number == 5) skin = frame == 1 ? Colour{250, 110, 60} : Colour{236, 60, 40};
  if (number == 15) skin = Colour{170, 206, 255};
  if (number == 16) skin = Colour{176, 110, 230};
  if (number == 18) skin = Colour{150, 214, 90};
  const double shake = number == 15 ? (frame == 1 ? -1 : 1) : 0;
  const double cx = 15 + shake;
  f.disc(cx, 15.5, 13.5, kFaceLine);
  f.disc(cx, 15.5, 12.2, skin);
  if (f.s >= 1) f.oval(cx - 4, 9, 4.5, 2.5, withAlpha(kWhite, 90));

  auto dotEyes = [&](double r = 1.9) {
    f.disc(cx - 4.8, 12.5, r, kEye);
    f.disc(cx + 4.8, 12.5, r, kEye);
  };
  auto closedEyes = [&] {
    f.line({{cx - 7, 13}, {cx - 3, 13}}, 1.6, kEye);
    f.line({{cx + 3, 13}, {cx + 7, 13}}, 1.6, kEye);
  };
  auto happyEyes = [&] {
    f.curve(cx - 4.8, 14, 2.6, kPi * 1.1, kPi * 1.9, 1.6, kEye);
    f.curve(cx + 4.8, 14, 2.6, kPi * 1.1, kPi * 1.9, 1.6, kEye);
  };
  auto smile = [&](double r = 6) { f.curve(cx, 16, r, kPi * 0.2, kPi * 0.8, 1.7, kEye); };
  auto frown = [&] { f.curve(cx, 25, 5, kPi * 1.2, kPi * 1.8, 1.7, kEye); };

  switch (number) {
    case 0:  // smile, blinking
      if (frame == 2)
        closedEyes();
      else
        dotEyes();
      smile();
      break;
    case 1:  // laugh, mouth opening and closing
      happyEyes();
      f.c.fill(
          intersect(circle(f.X(cx), f.Y(17), f.L(frame == 1 ? 7 : 5.5)), roundRect(0, f.Y(17), 1e6, 1e6, 0)),
          kMouth);
      f.oval(cx, frame == 1 ? 22 : 21, 3, 1.5, Colour{255, 120, 120});
      break;
    case 2:  // wink
      f.disc(cx - 4.8, 12.5, 1.9, kEye);
      if (frame == 1)
        f.curve(cx + 4.8, 14, 2.6, kPi * 1.1, kPi * 1.9, 1.6, kEye);
      else
        f.disc(cx + 4.8, 12.5, 1.9, kEye);
      smile();
      break;
    case 3:  // sad, brows rising
      dotEyes(1.6);
      f.line({{cx - 7.5, frame == 1 ? 9.0 : 8.0}, {cx - 3, 7}}, 1.3, kEye);
      f.line({{cx + 3, 7}, {cx + 7.5, frame == 1 ? 9.0 : 8.0}}, 1.3, kEye);
      frown();
      break;
    case 4: {  // crying, tears running
      closedEyes();
      const double t = 14 + frame * 3.5;
      f.line({{cx - 5.5, 14}, {cx - 6, t}}, 2.2, kTear);
      f.line({{cx + 5.5, 14}, {cx + 6, t}}, 2.2, kTear);
      f.oval(cx, 22, 3.5, 2.2, kMouth);
      break;
    }
    case 5:  // angry, going red
      f.line({{cx - 7.5, 8.5}, {cx - 2.5, 11}}, 1.8, kEye);
      f.line({{cx + 2.5, 11}, {cx + 7.5, 8.5}}, 1.8, kEye);
      dotEyes(1.6);
      f.line({{cx - 4, 22}, {cx, 20}, {cx + 4, 22}}, 1.8, kEye);
      if (frame == 2) {
        f.line({{24, 4}, {27, 7}}, 1.6, Colour{200, 0, 0});
        f.line({{27, 4}, {24, 7}}, 1.6, Colour{200, 0, 0});
      }
      break;
    case 6:  // surprised, mouth opening
      f.disc(cx - 4.8, 12, 2.6, kWhite);
      f.disc(cx + 4.8, 12, 2.6, kWhite);
      dotEyes(1.4);
      f.oval(cx, 21.5, frame == 1 ? 2 : 3, frame == 1 ? 2.4 : 3.6, kMouth);
      break;
    case 7: {  // sleeping, a "z" drifting up
      closedEyes();
      f.oval(cx, 21, 2, 1.4, kEye);
      const double k = frame - 1;
      f.glyph("z", 19 + k * 1.5, 7 - k * 3, 10, 10, 8 + 2 * k, Colour{40, 80, 200});
      break;
    }
    case 8: {  // in love, hearts beating
      const double k = frame == 1 ? 0.9 : 1.15;
      f.heart(cx - 4.8, 12.5, k, Colour{230, 20, 60});
      f.heart(cx + 4.8, 12.5, k, Colour{230, 20, 60});
      smile(5.5);
      break;
    }
    case 9: {  // cool, a glint crossing the glasses
      f.c.fill(unite(roundRect(f.X(cx - 9), f.Y(9.5), f.X(cx - 1), f.Y(15), f.L(2)),
                     roundRect(f.X(cx + 1), f.Y(9.5), f.X(cx + 9), f.Y(15), f.L(2))),
               Colour{20, 20, 24});
      f.line({{cx - 10, 11}, {cx + 10, 11}}, 1.2, Colour{20, 20, 24});
      const double gx = frame == 1 ? cx - 6 : cx + 4;
      f.line({{gx, 14}, {gx + 2.5, 10.5}}, 1, Colour{220, 220, 255});
      f.curve(cx + 2, 17, 5, kPi * 0.25, kPi * 0.7, 1.7, kEye);
      break;
    }
    case 10:  // tongue out, wagging
      dotEyes();
      f.line({{cx - 5, 19.5}, {cx + 5, 19.5}}, 1.7, kEye);
      f.oval(cx + (frame == 1 ? -1 : 1), 22.5, 3, frame == 1 ? 3 : 3.8, Colour{240, 90, 120});
      f.line({{cx + (frame == 1 ? -1 : 1), 20.5}, {cx + (frame == 1 ? -1 : 1), 23.5}}, 0.8,
             Colour{190, 50, 80});
      break;
    case 11:  // shy, blushing harder
      happyEyes();
      f.oval(cx - 7.5, 18, 3, 2, Colour{255, 90, 110, frame == 1 ? 130 : 230});
      f.oval(cx + 7.5, 18, 3, 2, Colour{255, 90, 110, frame == 1 ? 130 : 230});
      smile(4);
      break;
    case 12: {  // sweating, a drop running down
      dotEyes(1.6);
      f.line({{cx - 4, 21}, {cx + 4, 21}}, 1.7, kEye);
      const double y = 5 + frame * 3;
      f.c.fill(unite(circle(f.X(24), f.Y(y + 2), f.L(2.2)),
                     convex({f.P(21.9, y + 1.5), f.P(26.1, y + 1.5), f.P(24, y - 2.5)})),
               kTear);
      break;
    }
    case 13:  // dizzy, crossed eyes turning
      for (double ex : {cx - 4.8, cx + 4.8}) {
        if (frame == 1) {
          f.line({{ex - 2.2, 10.3}, {ex + 2.2, 14.7}}, 1.5, kEye);
          f.line({{ex - 2.2, 14.7}, {ex + 2.2, 10.3}}, 1.5, kEye);
        } else {
          f.line({{ex - 2.6, 12.5}, {ex + 2.6, 12.5}}, 1.5, kEye);
          f.line({{ex, 9.9}, {ex, 15.1}}, 1.5, kEye);
        }
      }
      f.line({{cx - 5, 21}, {cx - 2.5, 19.5}, {cx, 21}, {cx + 2.5, 19.5}, {cx + 5, 21}}, 1.5, kEye);
      break;
    case 14: {  // a kiss, a heart flying off
      f.disc(cx - 4.8, 12.5, 1.9, kEye);
      f.curve(cx + 4.8, 14, 2.6, kPi * 1.1, kPi * 1.9, 1.6, kEye);
      f.curve(cx - 1, 20, 2, -kPi * 0.5, kPi * 0.5, 1.6, kMouth);
      f.curve(cx - 1, 24, 2, -kPi * 0.5, kPi * 0.5, 1.6, kMouth);
      f.heart(22 + frame * 1.5, 19 - frame * 4, 0.8, Colour{240, 40, 90});
      break;
    }
    case 15:  // shocked and pale, trembling
      f.disc(cx - 4.8, 12, 3, kWhite);
      f.disc(cx + 4.8, 12, 3, kWhite);
      f.disc(cx - 4.8, 12, 1, kEye);
      f.disc(cx + 4.8, 12, 1, kEye);
      f.oval(cx, 22, 2.6, 3.4, Colour{60, 30, 60});
      f.line({{cx - 9, 4}, {cx - 9, 8}}, 1, Colour{40, 60, 160});
      f.line({{cx - 6, 3}, {cx - 6, 7}}, 1, Colour{40, 60, 160});
      break;
    case 16:  // a purple grin, brows wiggling
      f.line({{cx - 8, frame == 1 ? 8.0 : 10.0}, {cx - 2.5, 11}}, 1.7, kEye);
      f.line({{cx + 2.5, 11}, {cx + 8, frame == 1 ? 8.0 : 10.0}}, 1.7, kEye);
      dotEyes(1.5);
      f.c.fill(intersect(ellipse(f.X(cx), f.Y(18), f.L(7), f.L(6)), roundRect(0, f.Y(18.5), 1e6, 1e6, 0)),
               kWhite);
      f.c.fill(
          border(intersect(ellipse(f.X(cx), f.Y(18), f.L(7), f.L(6)), roundRect(0, f.Y(18.5), 1e6, 1e6, 0)),
                 f.L(1.2)),
          kEye);
      f.line({{cx, 18.5}, {cx, 23.5}}, 0.9, kEye);
      break;
    case 17:  // puzzled, a question mark hopping
      dotEyes(1.7);
      f.line({{cx - 4, 21}, {cx, 20}, {cx + 4, 21.5}}, 1.6, kEye);
      f.glyph("?", 19, frame == 1 ? 2 : 0, 11, 13, 12, Colour{30, 90, 220});
      break;
    case 18:  // sick, cheeks puffing
      closedEyes();
      f.oval(cx, 21, frame == 1 ? 3 : 4.5, frame == 1 ? 1.8 : 2.6, Colour{60, 110, 30});
      if (frame == 2) {
        f.disc(cx - 8, 19, 2.2, Colour{110, 180, 60});
        f.disc(cx + 8, 19, 2.2, Colour{110, 180, 60});
      }
      break;
    case 19: {  // laughing to tears
      happyEyes();
      f.c.fill(intersect(circle(f.X(cx), f.Y(16.5), f.L(7)), roundRect(0, f.Y(16.5), 1e6, 1e6, 0)), kMouth);
      const double t = frame * 2.5;
      f.disc(cx - 9, 13 + t, 1.8, kTear);
      f.disc(cx + 9, 13 + t, 1.8, kTear);
      break;
    }
    default:
      break;
  }
}

// The emoticon sheet: every frame in a grid of cells one face plus a gap
// wide, and its frame list (format 0: x, y, width, height, original size).
void drawChatSheet(ImageWriter& out, platform::FontRasterizer& fonts, const std::string& png,
                   const std::string& plist, int face) {
  const int cell = face + (face >= 30 ? 2 : 1);
  const int columns = 8;
  int total = 0;
  for (int n : kFrameCounts) total += n;
  const int rows = (total + columns - 1) / columns;
  auto pow2 = [](int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
  };
  Canvas sheet(pow2(columns * cell), pow2(rows * cell));
  platform::Dict frames;
  int slot = 0;
  for (int number = 0; number < kEmoticons; ++number) {
    for (int frame = 1; frame <= kFrameCounts[number]; ++frame, ++slot) {
      const int x = (slot % columns) * cell, y = (slot / columns) * cell;
      sheet.setClip(x, y, x + face, y + face);
      FaceFrame f{sheet, fonts, static_cast<double>(x), static_cast<double>(y), face / 30.0};
      drawFace(f, number, frame);
      platform::Dict entry;
      entry["x"] = x;
      entry["y"] = y;
      entry["width"] = face;
      entry["height"] = face;
      entry["offsetX"] = 0;
      entry["offsetY"] = 0;
      entry["originalWidth"] = face;
      entry["originalHeight"] = face;
      frames[fmt::format("face{}_{}.png", number, frame)] = std::move(entry);
    }
  }
  sheet.clearClip();
  platform::Dict metadata;
  metadata["format"] = 0;
  metadata["textureFileName"] = fs::path(png).filename().string();
  metadata["size"] = fmt::format("{{{},{}}}", sheet.width(), sheet.height());
  platform::Dict root;
  root["frames"] = std::move(frames);
  root["metadata"] = std::move(metadata);
  out.png(png, sheet);
  out.text(plist, platform::writeXmlPropertyList(root));
}

// ---- Loading indicator, glows, tap marker and figure placeholders

// The turning indicator, frame `frame` of `frames`: a ring of gold dots whose
// brightest dot steps round clockwise.
void drawSpinner(Canvas& c, double u, int frame, int frames) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 3 * u;
  for (int i = 0; i < frames; ++i) {
    const double a = -kPi / 2 + 2 * kPi * i / frames;
    // How many steps dot i trails the head.
    const int behind = (frame - i + frames) % frames;
    const double k = 1.0 - static_cast<double>(behind) / frames;
    const double x = w / 2 + r * std::cos(a), y = h / 2 + r * std::sin(a);
    c.fill(circle(x, y, (1.2 + 1.4 * k) * u), withAlpha(kWoodDark, static_cast<int>(90 + 120 * k)));
    c.fill(circle(x, y, (0.8 + 1.2 * k) * u), withAlpha(kGold, static_cast<int>(70 + 185 * k)));
  }
}

// A fate-quality glow, frame `frame` of `frames`: a soft disc of the colour
// with rays that turn and a brightness that swells and fades.
void drawGlow(Canvas& c, double u, Colour colour, int frame, int frames) {
  const double w = c.width(), h = c.height();
  const double t = static_cast<double>(frame) / frames;
  const double pulse = 0.65 + 0.35 * std::sin(2 * kPi * t);
  const double r = std::min(w, h) / 2 - 1 * u;
  c.fill(circle(w / 2, h / 2, r), [&](double x, double y) {
    const double d = std::hypot(x - w / 2, y - h / 2) / r;
    return withAlpha(colour, static_cast<int>(std::lround(std::max(0.0, 1 - d) * 200 * pulse)));
  });
  for (int i = 0; i < 6; ++i) {
    const double a = 2 * kPi * (i / 6.0 + t / 6);
    c.fill(polyline({{w / 2 + r * 0.35 * std::cos(a), h / 2 + r * 0.35 * std::sin(a)},
                     {w / 2 + r * 0.9 * std::cos(a), h / 2 + r * 0.9 * std::sin(a)}},
                    1.4 * u),
           withAlpha(shade(colour, 1.4), static_cast<int>(std::lround(150 * pulse))));
  }
}

// The tap marker, frame `frame` of `frames`: a gold ring that widens and fades.
void drawTapRing(Canvas& c, double u, int frame, int frames) {
  const double w = c.width(), h = c.height();
  const double t = (frame + 1.0) / frames;
  const double r = (std::min(w, h) / 2 - 2 * u) * (0.35 + 0.65 * t);
  const int alpha = static_cast<int>(std::lround(255 * (1.15 - t)));
  c.fill(border(circle(w / 2, h / 2, r), 2.2 * u), withAlpha(kWoodDark, std::min(255, alpha)));
  c.fill(border(circle(w / 2, h / 2, r - 0.6 * u), 1.2 * u), withAlpha(kGold, std::min(255, alpha)));
  c.fill(circle(w / 2, h / 2, 2 * u * (1.2 - t)), withAlpha(kGold, std::min(255, alpha)));
}

// A figure still downloading: a grey standing silhouette on a shadow.
void drawFigurePlaceholder(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Colour grey{126, 126, 138, 210};
  c.fill(ellipse(w / 2, h - 4 * u, w * 0.4, 3.5 * u), Colour{0, 0, 0, 80});
  const Shape body =
      unite(circle(w / 2, h * 0.2, w * 0.16), roundRect(w * 0.3, h * 0.32, w * 0.7, h - 5 * u, w * 0.12));
  c.fill(body, shade(grey, 0.6));
  c.fill(inset(body, 1.5 * u), grey);
}

// A mount still downloading: a grey four-legged silhouette.
void drawMountPlaceholder(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Colour grey{126, 126, 138, 210};
  c.fill(ellipse(w / 2, h - 3 * u, w * 0.42, 3 * u), Colour{0, 0, 0, 80});
  Shape body = unite(ellipse(w * 0.48, h * 0.42, w * 0.3, h * 0.18), circle(w * 0.82, h * 0.26, h * 0.13));
  for (double x : {0.26, 0.38, 0.58, 0.7}) {
    body = unite(body, roundRect(w * x - 1.6 * u, h * 0.45, w * x + 1.6 * u, h - 4 * u, 1.2 * u));
  }
  c.fill(body, shade(grey, 0.6));
  c.fill(inset(body, 1.2 * u), grey);
}

// ---- The list

// Captions of the window frames, by image: the window's title.
struct Caption {
  const char* name;
  const char* title;
};
constexpr Caption kCaptions[] = {
    {"images/ui/panel/t2.png", "兵器"},          {"images/ui/panel/t3.png", "招募"},
    {"images/ui/panel/t4.png", "强化"},          {"images/ui/panel/t5.png", "命格"},
    {"images/ui/panel/t6.png", "活动"},          {"images/ui/panel/t7.png", "祭祀"},
    {"images/ui/panel/t8.png", "角色"},          {"images/ui/panel/t10.png", "任务"},
    {"images/ui/panel/t11.png", "日常"},         {"images/ui/panel/t13.png", "商店"},
    {"images/ui/panel/t14.png", "公会"},         {"images/ui/panel/t15.png", "排行榜"},
    {"images/ui/panel/t16.png", "合成"},         {"images/ui/panel/t17.png", "设置"},
    {"images/ui/panel/t18.png", "阵形"},         {"images/ui/panel/t66.png", "钓鱼奖励"},
    {"images/ui/panel/t67.png", "充值"},         {"images/ui/panel/t71.png", "奖励"},
    {"images/ui/panel/t73.png", "观星"},         {"images/ui/panel/t74.png", "摇钱树"},
    {"images/ui/panel/t75.png", "珠宝镶嵌"},     {"images/ui/union/title.png", "公会刻碑"},
    {"images/ui/union/title-cat.png", "招财猫"}, {"images/ui/car/title.png", "坐骑"},
};

bool drawAll(ImageWriter& out, platform::FontRasterizer& fonts) {
  Painter painter{out, fonts};
  auto both = [&](const Sized& s, const std::function<void(Canvas&, double)>& draw) { painter.both(s, draw); };

  both({"images/ui/bound.png", 16, 16, 32, 32}, drawBound);
  both({"images/ui/alert/line.png", 140, 2, 280, 4}, drawLine);
  const Colour ok{46, 150, 56}, cancel{178, 54, 40};
  both({"images/ui/alert/bt_ok_1.png", 60, 22, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "确定", ok, false, u); });
  both({"images/ui/alert/bt_ok_2.png", 60, 22, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "确定", ok, true, u); });
  both({"images/ui/alert/bt_cancel_1.png", 60, 22, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "取消", cancel, false, u); });
  both({"images/ui/alert/bt_cancel_2.png", 60, 22, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "取消", cancel, true, u); });
  both({"images/ui/alert/system_alert.png", 220, 44, 440, 88}, drawBanner);
  both({"images/ui/alert/tips.png", 16, 20, 32, 40}, [&](Canvas& c, double u) { drawTips(c, fonts, u); });
  both({"images/ui/common/tips-count.png", 16, 16, 32, 32}, drawCountBadge);
  both({"images/ui/button/bt_close.png", 32, 32, 64, 64}, drawCloseButton);
  const Colour help{40, 120, 210}, helpText{30, 170, 170};
  both({"images/ui/button/bt_help_1.png", 30, 30, 60, 60},
       [&](Canvas& c, double u) { drawHelpButton(c, fonts, help, false, u); });
  both({"images/ui/button/bt_help_2.png", 30, 30, 60, 60},
       [&](Canvas& c, double u) { drawHelpButton(c, fonts, help, true, u); });
  both({"images/ui/button/bt_help_txt_1.png", 30, 30, 60, 60},
       [&](Canvas& c, double u) { drawHelpButton(c, fonts, helpText, false, u); });
  both({"images/ui/button/bt_help_txt_2.png", 30, 30, 60, 60},
       [&](Canvas& c, double u) { drawHelpButton(c, fonts, helpText, true, u); });
  both({"images/ui/button/bt_toggle01.png", 14, 14, 28, 28}, drawToggleBox);
  both({"images/ui/button/bt_toggle02.png", 14, 14, 28, 28}, drawTick);
  for (int kind = 1; kind <= 6; ++kind) {
    const std::string name = fmt::format("images/ui/object-icon/{}.png", kind);
    both({name.c_str(), 16, 16, 32, 32}, [&](Canvas& c, double u) { drawIcon(c, fonts, kind, u); });
  }

  // The dialog's own buttons, its panel, and the scroll bar's pieces.
  both({"images/ui/button/bt_ok_1.png", 70, 24, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "确定", ok, false, u); });
  both({"images/ui/button/bt_ok_2.png", 70, 24, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "确定", ok, true, u); });
  both({"images/ui/button/bt_cancel_1.png", 70, 24, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "取消", cancel, false, u); });
  both({"images/ui/button/bt_cancel_2.png", 70, 24, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "取消", cancel, true, u); });
  both({"images/ui/panel/p8.png", 300, 150, 600, 300},
       [](Canvas& c, double u) { drawFrame(c, u, 8 * u, 7 * u); });
  // The small currency panel's plate.
  both({"images/ui/panel/pMining.png", 110, 40, 220, 80},
       [](Canvas& c, double u) { drawFrame(c, u, 3 * u, 5 * u); });
  both({"images/ui/common/scroll1.png", 8, 6, 16, 12}, drawScrollCap);
  both({"images/ui/common/scroll2.png", 8, 4, 16, 8}, drawScrollRail);

  // The settings window: its link buttons (normal, pressed, disabled) and the
  // slider of the visible players.
  const struct {
    const char* base;
    const char* label;
  } links[] = {{"btn_choose", "切换服务器"}, {"bt_usual_question", "常见问题"}, {"bt_official_net", "官方网站"},
               {"bt_contact_serve", "联系客服"}, {"bt_bbs", "论坛"},         {"btn_center", "用户中心"},
               {"btn_qv", "会员中心"},           {"btn_person_center", "个人中心"}};
  const Colour link{44, 118, 190}, off{128, 128, 128};
  for (const auto& l : links) {
    for (int state = 1; state <= 3; ++state) {
      const std::string name = fmt::format("images/ui/button/{}_{}.png", l.base, state);
      both({name.c_str(), 76, 24, 140, 48}, [&](Canvas& c, double u) {
        drawLabelButton(c, fonts, l.label, state == 3 ? off : link, state == 2, u);
      });
    }
  }
  both({"images/ui/panel/p13.png", 130, 12, 230, 22}, drawSliderTrack);
  both({"images/ui/panel/setting_bf.png", 130, 12, 230, 22}, drawSliderRim);
  both({"images/ui/panel/recruit_detail_scroll_1.png", 4, 8, 8, 14}, drawSliderCap);
  both({"images/ui/panel/recruit_detail_scroll_2.png", 4, 8, 8, 14}, drawSliderSlice);
  both({"images/ui/panel/recruit_detail_scroll_3.png", 5, 8, 8, 14}, drawSliderHead);
  both({"images/ui/panel/setting_plate.png", 16, 16, 30, 30}, drawSliderKnob);

  // The skip button of the cut scenes and of the HUD's skip-chapter button.
  const Colour skip{120, 84, 170};
  both({"images/ui/button/bts_skip_1.png", 70, 24, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "跳过", skip, false, u); });
  both({"images/ui/button/bts_skip_2.png", 70, 24, 140, 48},
       [&](Canvas& c, double u) { drawLabelButton(c, fonts, "跳过", skip, true, u); });

  // Window frames: the pad's, and the phone's full-screen ones.
  const Sized padFrames[] = {{"images/ui/panel/p1.png", 760, 600, 0, 0},
                             {"images/ui/panel/p2.png", 880, 640, 0, 0},
                             {"images/ui/panel/p3.png", 600, 430, 0, 0},
                             {"images/ui/panel/p4.png", 900, 660, 0, 0},
                             {"images/ui/panel/p5.png", 960, 600, 0, 0}};
  // Only the pad shows these: its size, under the plain name.
  auto padOnly = [&](const Sized& s, const std::function<void(Canvas&)>& draw) {
    Canvas pad(s.pw, s.ph);
    draw(pad);
    out.save(s.name, pad);
  };
  for (const Sized& s : padFrames) {
    // The large frame's windows lay their content from 18 points above its
    // bottom edge and keep the top band for the caption and the close button:
    // a narrow band lets that content sit on the field.
    const bool large = s.name == "images/ui/panel/p5.png";
    padOnly(s, [large](Canvas& c) { drawFrame(c, 2, large ? 16 : 30, large ? 20 : 26); });
  }
  // The hero window's frame is plain: the window draws its own panes (the
  // figure's with its plinth, the bag's) where its layout puts them.
  padOnly({"images/ui/panel/character_panel/bg.png", 960, 700, 0, 0},
          [](Canvas& c) { drawFrame(c, 2, 30, 26); });
  both({"images/ui/wback/p2.png", 440, 290, 0, 0}, [](Canvas& c, double u) { drawFrame(c, u, 14 * u, 12 * u); });
  padOnly({"images/ui/panel/GXRBack.jpg", 1024, 768, 0, 0}, [](Canvas& c) { drawNightSky(c, 2, 7); });
  both({"images/ui/wback/GXRBack.jpg", 568, 320, 0, 0}, [](Canvas& c, double u) { drawNightSky(c, u, 11); });
  both({"images/ui/wback/fun_bg.jpg", 568, 320, 0, 0},
       [](Canvas& c, double u) { drawFrame(c, u, 12 * u, 0, kField); });

  for (const Caption& caption : kCaptions) {
    both({caption.name, 100, 26, 180, 44},
         [&](Canvas& c, double) { drawCaption(c, fonts, caption.title, c.height() / 26.0); });
  }

  // Scrolling panels and page indicators.
  both({"images/ui/common/scroll3.png", 32, 16, 32, 32}, drawScrollBar);
  both({"images/ui/panel/pageBack.png", 80, 13, 160, 26}, drawPageBack);
  both({"images/ui/panel/pagePos01.png", 7, 7, 14, 14}, drawPageDot);
  both({"images/ui/panel/pagePos02.png", 9, 9, 18, 18}, drawPageMarker);
  both({"images/ui/button/timebox/dot.png", 10, 9, 0, 0}, [](Canvas& c, double u) {
    c.fill(ellipse(5 * u, 4.5 * u, 4.6 * u, 4.1 * u), Colour{110, 100, 88});
    c.fill(ellipse(5 * u, 4.5 * u, 3.6 * u, 3.1 * u), Colour{196, 188, 172});
  });
  both({"images/ui/button/timebox/dot_select.png", 14, 14, 0, 0}, drawPageMarker);

  // Frame folders ("%d.png" from 0) and placeholders of on-demand pictures.
  constexpr int kSpinnerFrames = 8;
  for (int i = 0; i < kSpinnerFrames; ++i) {
    const std::string name = fmt::format("images/animations/defaultItem/{}.png", i);
    both({name.c_str(), 20, 20, 40, 40}, [&](Canvas& c, double u) { drawSpinner(c, u, i, kSpinnerFrames); });
  }
  const struct {
    const char* folder;
    Colour colour;
  } glows[] = {
      {"green", Colour{40, 210, 70}}, {"blue", Colour{40, 120, 240}}, {"purple", Colour{170, 60, 230}}};
  constexpr int kGlowFrames = 6;
  for (const auto& glow : glows) {
    for (int i = 0; i < kGlowFrames; ++i) {
      const std::string name = fmt::format("images/animations/fate/{}/{}.png", glow.folder, i);
      both({name.c_str(), 44, 44, 88, 88},
           [&](Canvas& c, double u) { drawGlow(c, u, glow.colour, i, kGlowFrames); });
    }
  }
  constexpr int kTapFrames = 4;
  for (int i = 0; i < kTapFrames; ++i) {
    const std::string name = fmt::format("images/animations/uicursorclick/{}.png", i);
    both({name.c_str(), 40, 40, 80, 80}, [&](Canvas& c, double u) { drawTapRing(c, u, i, kTapFrames); });
  }
  both({"images/defaultViewer.png", 50, 80, 100, 160}, drawFigurePlaceholder);
  both({"images/defaultCar.png", 60, 40, 120, 80}, drawMountPlaceholder);

  // The phone's emoticons are 15 points, 30 pixels on its retina display.
  drawChatSheet(out, fonts, "images/ui/chat/texture.png", "images/ui/chat/texture.plist", 15 * kPhoneScale);
  drawChatSheet(out, fonts, "images/ui/chat/texture-ipad.png", "images/ui/chat/texture-ipad.plist", 30);

  drawMenuPictures(painter);
  drawIntroPictures(painter);
  drawHeadPictures(painter);
  drawChatPictures(painter);
  drawBarPictures(painter);
  drawCarPictures(painter);
  drawWorldMapPictures(painter);
  drawSitPictures(painter);
  drawQuestTalkPictures(painter);
  drawQuestBoardPictures(painter);
  drawQuestTrackerPictures(painter);
  drawQuestWindowPictures(painter);
  drawQuestEffectsPictures(painter);
  drawSynthesisPictures(painter);
  drawCardPictures(painter);
  drawGuanXingRoomPictures(painter);
  drawJewelShopPictures(painter);
  drawHammerPictures(painter);
  drawBagPictures(painter);
  drawJewelPictures(painter);
  drawHeroPanelPictures(painter);
  drawFormationPictures(painter);
  drawPracticeTeamPictures(painter);
  drawFatesPictures(painter);
  drawWeaponPictures(painter);
  drawOlderScreensPictures(painter);
  drawHeroWidgetPictures(painter);
  drawSacrificePictures(painter);
  drawRecruitPictures(painter);
  drawSocialityPictures(painter);
  drawFriendsPictures(painter);
  drawChatPanelPictures(painter);
  drawRankPictures(painter);
  drawArenaPictures(painter);
  drawMailPictures(painter);
  drawUnionWindowPictures(painter);
  drawGuildListPictures(painter);
  drawGuildMembersPictures(painter);
  drawUnionPracticePictures(painter);
  drawUnionActivityPictures(painter);
  drawUnionPictures(painter);
  drawUnionBossPictures(painter);
  drawWorldBossPictures(painter);
  drawTimeBoxPictures(painter);
  drawAbyssPictures(painter);
  drawAbyssBuffPictures(painter);
  drawFishPictures(painter);
  drawDailyPanelPictures(painter);
  drawMerchantPictures(painter);
  drawVipPictures(painter);
  drawAchievementPictures(painter);
  drawMiningPictures(painter);
  drawMiningBarPictures(painter);
  drawFoodHallPictures(painter);
  drawFishRewardPictures(painter);
  drawBaitPictures(painter);
  drawFishPictures(painter);
  drawFishRewardPictures(painter);
  drawFishingPictures(painter);
  drawBannerPictures(painter);
  drawActivityEDLoginPictures(painter);
  drawSignInPictures(painter);
  drawTicketPictures(painter);
  return out.ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fmt::print(stderr, "Usage: vx_ui_images_tool RESOURCES_DIR\n");
    return 2;
  }
  const fs::path resources(argv[1]);
  platform::FontRasterizer fonts;
  if (!uiimages::loadFonts(fonts, resources, "vx_ui_images_tool", {kCjkFont, kLatinBold})) return 1;
  ImageWriter out{resources, "vx_ui_images_tool", kWoodDark, 88};
  if (!drawAll(out, fonts)) return 1;
  fmt::print("vx_ui_images_tool: {} files, {} bytes\n", out.files, out.bytes);
  return 0;
}
