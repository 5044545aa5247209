// vx_screen_images_tool: draws the pictures of the loading screen, the start
// screen (title page, server page, player slots, creation page) and the six
// role portraits into the application bundle's resources/. A developer
// program: its output is checked in, the build never runs it. Each picture
// comes for the phone under its name and, where the pad has its own, in the
// pad size under the same name with "-ipad" before the extension. The phone
// has a retina display, whose pictures carry no suffix: they are drawn at
// twice their size in points (a 100 x 36-point button is 200 x 72 pixels),
// the pad's at their size in points.
//
//   vx_screen_images_tool RESOURCES_DIR       (or scripts/make-screen-images.sh)
//
// The drawing is plain arithmetic and the encoders write no time stamps: the
// same fonts give the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace {

constexpr double kPi = std::numbers::pi;

constexpr Colour kNight{18, 26, 52};
constexpr Colour kSea{28, 74, 120};
constexpr Colour kSky{92, 150, 208};
constexpr Colour kGold{226, 188, 104};
constexpr Colour kGoldDark{150, 106, 40};
constexpr Colour kWood{112, 70, 38};
constexpr Colour kWoodDark{58, 34, 18};
constexpr Colour kInk{40, 24, 10};
constexpr Colour kWhite{255, 255, 255};
constexpr int kPadLoadingWidth = 1024;

const char* kCjkFont = "STHeitiTC-Medium";
const char* kLatinBold = "Helvetica-Bold";

Colour mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Shape whole(const Canvas& c) { return roundRect(0, 0, c.width(), c.height(), 0); }

platform::TextStyle textStyle(const char* font, double size, Colour fill) {
  platform::TextStyle style = centredText(font, size, fill);
  style.shadow.enabled = true;
  style.shadow.color = {0, 0, 0, 0.8f};
  style.shadow.offsetX = static_cast<float>(size / 14);
  style.shadow.offsetY = static_cast<float>(-size / 14);
  style.shadow.blur = 0;
  return style;
}

// ---- Pieces

// A sky over the sea with a far island: the backgrounds.
void drawSeaScape(Canvas& c, Colour top, Colour horizon) {
  const double w = c.width(), h = c.height();
  c.fill(whole(c), [&](double, double y) { return mix(top, horizon, y / (h * 0.62)); });
  c.fill(roundRect(0, h * 0.62, w, h, 0),
         [&](double, double y) { return mix(kSea, kNight, (y - h * 0.62) / (h * 0.38)); });
  c.fill(ellipse(w * 0.78, h * 0.64, w * 0.16, h * 0.07), withAlpha(Colour{34, 60, 48}, 255));
  for (int i = 0; i < 14; ++i) {
    const double y = h * 0.66 + i * h * 0.024;
    const double x = std::fmod(i * 0.37 * w, w);
    c.fill(roundRect(x, y, x + w * 0.08, y + std::max(1.0, h * 0.003), 1), withAlpha(kWhite, 60));
  }
}

// The plate fills the upper part of the picture only: the title page puts
// the logo's middle just above the ship's, and the ship's mast and sails
// must show below it.
void drawLogo(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const double bottom = h * 0.6;
  const Shape plate = roundRect(14 * u, 2 * u, w - 14 * u, bottom, 14 * u);
  c.fill(plate, [&](double, double y) { return mix(Colour{150, 30, 24}, Colour{90, 14, 10}, y / bottom); });
  c.fill(border(plate, 3 * u), kGold);
  c.text(fonts, "远航", textStyle(kCjkFont, 30 * u, kGold), 0, 4 * u, w, bottom * 0.68);
  c.text(fonts, "VEXEL SAGA", textStyle(kLatinBold, 10 * u, kWhite), 0, bottom * 0.66, w, bottom * 0.3);
}

// A rounded button with a caption; pressed is darker and a little lower.
void drawButton(Canvas& c, platform::FontRasterizer& fonts, double u, const char* caption, Colour base,
                bool pressed) {
  const double w = c.width(), h = c.height();
  const double dy = pressed ? 1 * u : 0;
  const Shape body = roundRect(1 * u, 1 * u + dy, w - 1 * u, h - 1 * u, h * 0.35);
  const Colour top = shade(base, pressed ? 0.85 : 1.25), bottom = shade(base, pressed ? 0.6 : 0.8);
  c.fill(body, [&](double, double y) { return mix(top, bottom, y / h); });
  c.fill(border(body, 1.5 * u), kGold);
  if (caption && *caption) c.text(fonts, caption, textStyle(kCjkFont, h * 0.45, kWhite), 0, dy, w, h);
}

// Draws `piece` into `c` with its top-left corner at (x, y).
void paste(Canvas& c, const Canvas& piece, int x, int y) {
  const auto rgba = piece.straightRgba();
  c.fill(whole(c), [&](double px, double py) {
    const int fx = static_cast<int>(px) - x, fy = static_cast<int>(py) - y;
    if (fx < 0 || fy < 0 || fx >= piece.width() || fy >= piece.height()) return Colour{0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(fy) * piece.width() + fx) * 4;
    return Colour{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  });
}

void drawPanel(Canvas& c, double u, Colour fill, int alpha) {
  const Shape body = roundRect(1, 1, c.width() - 1, c.height() - 1, 8 * u);
  c.fill(body, withAlpha(fill, alpha));
  c.fill(border(body, 2 * u), kGold);
}

void drawCaption(Canvas& c, platform::FontRasterizer& fonts, double u, const char* text) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, h * 0.2, w, h * 0.8, h * 0.3), [&](double x, double) {
    const double edge = std::min(x, w - x) / (w * 0.2);
    return withAlpha(kWoodDark, static_cast<int>(200 * std::min(1.0, edge)));
  });
  if (*text) c.text(fonts, text, textStyle(kCjkFont, h * 0.55, kGold), 0, 0, w, h);
  (void)u;
}

// A standing figure: head, body of the class colour, a cape for the
// female roles; facing the viewer.
void drawFigure(Canvas& c, Colour cloth, bool cape, double swing) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2;
  if (cape)
    c.fill(convex({{cx - w * 0.28, h * 0.3},
                   {cx + w * 0.28, h * 0.3},
                   {cx + w * 0.36, h * 0.9},
                   {cx - w * 0.36, h * 0.9}}),
           shade(cloth, 0.55));
  // The legs' rounded ends stay inside the picture: the feet are not cut.
  const double feet = std::min(h * 0.98, h - w * 0.05 - 1);
  c.fill(polyline({{cx - w * 0.1, h * 0.62}, {cx - w * 0.12 - swing * w * 0.05, feet}}, w * 0.1), kInk);
  c.fill(polyline({{cx + w * 0.1, h * 0.62}, {cx + w * 0.12 + swing * w * 0.05, feet}}, w * 0.1), kInk);
  c.fill(roundRect(cx - w * 0.22, h * 0.27, cx + w * 0.22, h * 0.68, w * 0.08), [&](double, double y) {
    return mix(shade(cloth, 1.2), shade(cloth, 0.75), (y - h * 0.27) / (h * 0.41));
  });
  c.fill(roundRect(cx - w * 0.22, h * 0.5, cx + w * 0.22, h * 0.54, 1), kGold);
  c.fill(polyline({{cx - w * 0.22, h * 0.32}, {cx - w * 0.32, h * 0.58 + swing * h * 0.02}}, w * 0.08),
         shade(cloth, 0.9));
  c.fill(polyline({{cx + w * 0.22, h * 0.32}, {cx + w * 0.32, h * 0.58 - swing * h * 0.02}}, w * 0.08),
         shade(cloth, 0.9));
  c.fill(circle(cx, h * 0.17, w * 0.14), Colour{240, 200, 160});
  c.fill(intersect(circle(cx, h * 0.17, w * 0.15), roundRect(0, 0, w, h * 0.14, 0)), kInk);
}

// The three classes, each in two sexes (roles 1 to 6).
constexpr Colour kClassColours[] = {{178, 48, 40}, {46, 110, 180}, {60, 150, 80}};

void drawPortrait(Canvas& c, int role) {
  const double w = c.width(), h = c.height();
  const Colour cloth = kClassColours[(role - 1) / 2];
  const bool female = role % 2 == 0;
  c.fill(ellipse(w / 2, h * 0.95, w * 0.42, h * 0.04), withAlpha(Colour{0, 0, 0, 255}, 90));
  Canvas figure(static_cast<int>(w * 0.8), static_cast<int>(h * 0.92));
  drawFigure(figure, cloth, female, 0);
  // Figures are drawn straight into the portrait (same grid, offset).
  paste(c, figure, static_cast<int>(w * 0.1), static_cast<int>(h * 0.04));
}

// A role's head and shoulders on a round plate of its class colour, for the
// role heads of the creation page and the player slots; the female roles
// wear their hair long.
void drawHead(Canvas& c, double u, int role) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 1 * u;
  const double cx = w / 2, cy = h / 2;
  const Colour cloth = kClassColours[(role - 1) / 2];
  const bool female = role % 2 == 0;
  const Shape plate = circle(cx, cy, r);
  c.fill(plate, [&](double, double y) {
    return mix(shade(cloth, 0.55), shade(cloth, 0.3), (y - cy + r) / (2 * r));
  });
  const Shape inside = inset(plate, 2 * u);
  if (female) c.fill(intersect(inside, ellipse(cx, cy + r * 0.05, r * 0.46, r * 0.62)), kInk);
  c.fill(intersect(inside, ellipse(cx, cy + r * 0.95, r * 0.72, r * 0.5)),
         [&](double, double y) { return mix(shade(cloth, 1.2), shade(cloth, 0.8), (y - cy) / r); });
  c.fill(intersect(inside, roundRect(cx - r * 0.72, cy + r * 0.62, cx + r * 0.72, cy + r * 0.7, 0)), kGold);
  c.fill(circle(cx, cy - r * 0.1, r * 0.34), Colour{240, 200, 160});
  c.fill(intersect(circle(cx, cy - r * 0.14, r * 0.37), roundRect(0, 0, w, cy - r * 0.26, 0)), kInk);
  c.fill(circle(cx - r * 0.12, cy - r * 0.08, r * 0.04), kInk);
  c.fill(circle(cx + r * 0.12, cy - r * 0.08, r * 0.04), kInk);
  c.fill(border(plate, 2 * u), kGold);
}

void drawFrames(ImageWriter& out, const std::string& folder, int count, int pw, int ph, int dw, int dh,
                const std::function<void(Canvas&, double, int)>& draw) {
  for (int i = 0; i < count; ++i) {
    const std::string name = fmt::format("{}{}.png", folder, i);
    Canvas phone(pw * kPhoneScale, ph * kPhoneScale);
    draw(phone, kPhoneScale, i);
    out.save(name, phone);
    if (dw > 0) {
      Canvas pad(dw, dh);
      draw(pad, 2, i);
      out.save(padName(name), pad);
    }
  }
}

bool drawAll(ImageWriter& out, platform::FontRasterizer& fonts) {
  auto both = [&](const Sized& s, const std::function<void(Canvas&, double)>& draw) {
    saveBothSizes(out, s, draw);
  };

  // ---- Loading screen
  // The loading screen's and the start screen's backgrounds are as wide as
  // the tall phone (568 points); the 480-point phone shows their middle.
  both({"images/start/loading/bg-loading.jpg", 568, 320, 1024, 768}, [&](Canvas& c, double) {
    drawSeaScape(c, kNight, Colour{120, 70, 60});
    // The phones' loading screen sets the logo on this picture near its top
    // right corner; the pad's sets none, so the pad's picture carries it at
    // the same place for its screen, as large against the screen.
    if (c.width() == kPadLoadingWidth) {
      Canvas logo(200, 100);
      drawLogo(logo, fonts, 1);
      paste(c, logo, 764, 46);
    }
  });
  both({"images/start/start-bg.jpg", 568, 320, 1024, 768}, [](Canvas& c, double) {
    drawSeaScape(c, Colour{30, 60, 120}, kSky);
  });
  both({"logo.png", 200, 100, 400, 200}, [&](Canvas& c, double u) { drawLogo(c, fonts, u); });
  both({"images/start/loading/p.png", 280, 22, 560, 44}, [](Canvas& c, double u) {
    const Shape body = roundRect(1, 1, c.width() - 1, c.height() - 1, c.height() / 2.0);
    c.fill(body, withAlpha(kInk, 220));
    c.fill(border(body, 1.5 * u), kGoldDark);
    c.fill(roundRect(38 * u, 5 * u, c.width() - 34 * u, c.height() - 5 * u, 3 * u),
           withAlpha(Colour{0, 0, 0}, 255));
  });
  const auto barPiece = [](Canvas& c, double) {
    c.fill(whole(c), [&](double, double y) {
      return mix(Colour{255, 220, 120}, Colour{200, 120, 20}, y / c.height());
    });
  };
  both({"images/start/loading/p-1.png", 4, 10, 8, 20}, barPiece);
  both({"images/start/loading/p-2.png", 96, 10, 192, 20}, barPiece);
  both({"images/start/loading/p-3.png", 4, 10, 8, 20}, barPiece);
  both({"images/start/loading/p-4.png", 12, 16, 24, 32}, [](Canvas& c, double) {
    const double w = c.width(), h = c.height();
    c.fill(ellipse(w / 2, h / 2, w / 2, h / 2), [&](double x, double y) {
      const double d = std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
      return withAlpha(Colour{255, 250, 210}, static_cast<int>(255 * std::max(0.0, 1 - d)));
    });
  });
  // The white-out: 8 frames from clear to white (one size; the player
  // stretches them to the window).
  drawFrames(out, "images/loading/towhite/", 8, 48, 32, 0, 0, [](Canvas& c, double, int i) {
    c.fill(whole(c), withAlpha(kWhite, std::min(255, 32 * (i + 1))));
  });
  // The battle emblem: two rings and a centre.
  const auto ring = [](Canvas& c, double u, int teeth) {
    const double r = c.width() / 2.0;
    c.fill(subtract(circle(r, r, r - 1), circle(r, r, r - 8 * u)), kGold);
    for (int i = 0; i < teeth; ++i) {
      const double a = 2 * kPi * i / teeth;
      c.fill(circle(r + (r - 14 * u) * std::cos(a), r + (r - 14 * u) * std::sin(a), 3 * u), kGoldDark);
    }
  };
  both({"images/loading/10.png", 130, 130, 260, 260}, [&](Canvas& c, double u) { ring(c, u, 24); });
  both({"images/loading/11.png", 100, 100, 200, 200}, [&](Canvas& c, double u) { ring(c, u, 12); });
  both({"images/loading/0.png", 60, 60, 120, 120}, [&](Canvas& c, double u) {
    const double r = c.width() / 2.0;
    c.fill(circle(r, r, r - 1), Colour{150, 30, 24});
    c.fill(border(circle(r, r, r - 1), 2 * u), kGold);
    c.text(fonts, "战", textStyle(kCjkFont, r * 1.1, kGold), 0, 0, c.width(), c.height());
  });

  // ---- Title page
  both({"images/start/start-bg/bg1.jpg", 568, 320, 1024, 768}, [](Canvas& c, double) {
    drawSeaScape(c, Colour{40, 80, 150}, Colour{240, 180, 120});
  });
  both({"images/start/start-bg/bg2.png", 568, 320, 1024, 768}, [](Canvas& c, double) {
    const double w = c.width(), h = c.height();
    c.fill(convex({{0, h * 0.8}, {w * 0.35, h * 0.86}, {w * 0.35, h}, {0, h}}), Colour{60, 44, 30});
    c.fill(convex({{w, h * 0.76}, {w * 0.6, h * 0.88}, {w * 0.6, h}, {w, h}}), Colour{52, 40, 28});
  });
  // The ship's picture ends above the start button, which the title page
  // sets under the picture's middle: on the phones it is short and the ship
  // fills it; on the pad the ship fills its lower part, and the logo lies
  // over the clear part above.
  both({"images/start/start-bg/ship.png", 160, 48, 320, 180}, [](Canvas& c, double u) {
    const double w = c.width(), h = c.height();
    const bool phone = h < w * 0.4;
    const double top = phone ? 1 * u : 34 * u, bottom = h - 1 * u;
    // y of a height given as a fraction of the ship from its mast's top
    // (0.4) to its keel (0.95).
    auto y = [&](double f) { return top + (f - 0.4) / 0.55 * (bottom - top); };
    c.fill(convex({{w * 0.05, y(0.7)}, {w * 0.95, y(0.7)}, {w * 0.8, y(0.95)}, {w * 0.2, y(0.95)}}), kWood);
    c.fill(roundRect(w * 0.49, y(0.4), w * 0.52, y(0.72), 1), kWoodDark);
    c.fill(convex({{w * 0.53, y(0.42)}, {w * 0.8, y(0.66)}, {w * 0.53, y(0.66)}}), Colour{240, 232, 210});
    c.fill(convex({{w * 0.48, y(0.46)}, {w * 0.25, y(0.66)}, {w * 0.48, y(0.66)}}), Colour{226, 216, 190});
    c.fill(roundRect(w * 0.05, y(0.7), w * 0.95, y(0.74), 1 * u), kGoldDark);
  });
  drawFrames(out, "images/start/start-bg/cloud/", 4, 480, 120, 1024, 240, [](Canvas& c, double, int i) {
    const double w = c.width(), h = c.height();
    for (int k = 0; k < 5; ++k) {
      const double x = std::fmod(k * 0.23 * w + i * w * 0.01, w);
      c.fill(ellipse(x, h * (0.3 + 0.1 * (k % 3)), w * 0.09, h * 0.12), withAlpha(kWhite, 150));
    }
  });
  drawFrames(out, "images/start/start-bg/p1/", 4, 60, 90, 120, 180,
             [](Canvas& c, double, int i) { drawFigure(c, kClassColours[0], false, std::sin(i * kPi / 2)); });
  drawFrames(out, "images/start/start-bg/p2/", 4, 50, 80, 100, 160,
             [](Canvas& c, double, int i) { drawFigure(c, kClassColours[1], true, std::sin(i * kPi / 2)); });
  both({"images/start/btn-start_1.png", 100, 36, 200, 72}, [&](Canvas& c, double u) {
    drawButton(c, fonts, u, "开始游戏", Colour{170, 40, 30}, false);
  });
  both({"images/start/btn-start_2.png", 100, 36, 200, 72}, [&](Canvas& c, double u) {
    drawButton(c, fonts, u, "开始游戏", Colour{170, 40, 30}, true);
  });
  both({"images/start/btn-select-server_1.png", 110, 30, 220, 60},
       [&](Canvas& c, double u) { drawButton(c, fonts, u, "选择服务器", kWood, false); });
  both({"images/start/btn-select-server_2.png", 110, 30, 220, 60},
       [&](Canvas& c, double u) { drawButton(c, fonts, u, "选择服务器", kWood, true); });
  // Narrow enough to end left of the start button above it.
  both({"images/start/note.png", 160, 150, 350, 300},
       [](Canvas& c, double u) { drawPanel(c, u, kWoodDark, 255); });
  both({"images/start/btn-link-back.png", 40, 20, 80, 40},
       [&](Canvas& c, double u) { drawButton(c, fonts, u, "返回", kWood, false); });
  // The bind button's face takes the right part of its picture: the
  // welcome text before it ends under the picture's clear left part.
  for (int pressed = 0; pressed < 2; ++pressed) {
    both({fmt::format("images/start/btn-start-bind_{}.png", pressed + 1), 60, 20, 120, 40},
         [&](Canvas& c, double u) {
           Canvas face(static_cast<int>(c.width() * 0.7), c.height());
           drawButton(face, fonts, u, "绑定账号", Colour{40, 110, 60}, pressed == 1);
           paste(c, face, c.width() - face.width(), 0);
         });
  }

  // ---- Server page
  // The header's plate: the server page's caption lies over it, so it has
  // no text of its own.
  both({"images/start/title.png", 160, 32, 320, 64},
       [&](Canvas& c, double u) { drawCaption(c, fonts, u, ""); });
  both({"images/start/server/select-server.png", 120, 24, 240, 48},
       [&](Canvas& c, double u) { drawCaption(c, fonts, u, "选择服务器"); });
  both({"images/start/server/msg-last.png", 80, 18, 160, 36},
       [&](Canvas& c, double u) { drawCaption(c, fonts, u, "最近登录"); });
  both({"images/start/server/msg-offer.png", 80, 18, 160, 36},
       [&](Canvas& c, double u) { drawCaption(c, fonts, u, "推荐服务器"); });
  both({"images/start/content/bar-1.png", 440, 16, 900, 32}, [](Canvas& c, double u) {
    c.fill(roundRect(0, 0, c.width(), c.height(), 4 * u), kWood);
    c.fill(roundRect(0, c.height() - 2 * u, c.width(), c.height(), 0), kGold);
  });
  both({"images/start/content/bar-2.png", 440, 10, 900, 20}, [](Canvas& c, double u) {
    c.fill(roundRect(0, c.height() / 2.0 - 1 * u, c.width(), c.height() / 2.0 + 1 * u, 0), kGoldDark);
  });
  both({"images/start/content/bar-3.png", 440, 16, 900, 32}, [](Canvas& c, double u) {
    c.fill(roundRect(0, 0, c.width(), c.height(), 4 * u), kWood);
    c.fill(roundRect(0, 0, c.width(), 2 * u, 0), kGold);
  });
  both({"images/start/content/page-index.png", 120, 16, 240, 32}, [](Canvas& c, double) {
    c.fill(roundRect(0, 0, c.width(), c.height(), c.height() / 2.0), withAlpha(kInk, 160));
  });
  // One row, stretched 580 times upward: the page's body, opaque, so that
  // the background does not show through it; its sides darken to a rim.
  both({"images/start/content/bg.png", 440, 1, 900, 1}, [](Canvas& c, double) {
    c.fill(whole(c), [&](double x, double) {
      const double edge = std::min(x, c.width() - x) / 12.0;
      return mix(Colour{30, 18, 9}, kWoodDark, std::min(1.0, edge));
    });
  });
  for (int pressed = 0; pressed < 2; ++pressed) {
    both({fmt::format("images/start/server/btn-bg_{}.png", pressed + 1), 140, 30, 280, 60},
         [&](Canvas& c, double u) {
           drawButton(c, fonts, u, "", Colour{70, 56, 40}, pressed == 1);
         });
  }
  constexpr Colour kStatus[] = {{60, 200, 80}, {230, 60, 40}, {150, 150, 150}};
  for (int status = 1; status <= 3; ++status) {
    both({fmt::format("images/start/server/status-{}.png", status), 12, 12, 24, 24},
         [&](Canvas& c, double u) {
           const double r = c.width() / 2.0;
           c.fill(circle(r, r, r - 1), kStatus[status - 1]);
           c.fill(border(circle(r, r, r - 1), 1 * u), kWhite);
         });
  }

  // ---- Player slots
  // Two points narrower than the server page's frame on each side, so that
  // the frame's sides show beside it: the three slots sit 260 points (130 on
  // the phone) apart on it.
  both({"images/start/server/player-list-bg.png", 436, 62, 896, 124},
       [](Canvas& c, double u) { drawPanel(c, u, kWoodDark, 255); });
  // The slot's name and level begin 12 points (6 on the phone) left of the
  // picture's right edge: the face leaves that strip clear. The slot that
  // creates a character bears a plus.
  const struct {
    const char* name;
    Colour colour;
    bool pressed;
    bool plus;
  } slots[] = {{"images/start/server/p1.png", {90, 64, 36}, false, false},
               {"images/start/server/p2.png", {90, 64, 36}, true, false},
               {"images/start/server/p3.png", {40, 90, 60}, false, true}};
  for (const auto& slot : slots) {
    both({slot.name, 50, 50, 92, 92}, [&](Canvas& c, double u) {
      const int strip = static_cast<int>(8 * u);
      Canvas face(c.width() - strip, c.height() - strip);
      drawButton(face, fonts, u, "", slot.colour, slot.pressed);
      if (slot.plus) {
        const double cx = face.width() / 2.0, cy = face.height() / 2.0;
        const double arm = face.width() * 0.26, half = 2.2 * u;
        face.fill(roundRect(cx - arm, cy - half, cx + arm, cy + half, half), kGold);
        face.fill(roundRect(cx - half, cy - arm, cx + half, cy + arm, half), kGold);
      }
      paste(c, face, 0, strip / 2);
    });
  }

  // ---- Creation page
  {
    Canvas pad(1024, 768);
    drawSeaScape(pad, Colour{60, 40, 80}, Colour{200, 120, 90});
    out.save("images/start/create/bg-create.jpg", pad);
    Canvas phone(568 * kPhoneScale, 320 * kPhoneScale);
    drawSeaScape(phone, Colour{60, 40, 80}, Colour{200, 120, 90});
    out.save("images/ui/wback/bg-create.jpg", phone);
  }
  both({"images/start/create/role_button_bg.png", 125, 114, 250, 228},
       [](Canvas& c, double u) { drawPanel(c, u, kInk, 255); });
  // The role toggles: two of them side by side over each class's card.
  both({"images/start/create/bt_c1.png", 46, 46, 96, 96}, [](Canvas& c, double u) {
    const double r = c.width() / 2.0;
    c.fill(circle(r, r, r - 1), withAlpha(kInk, 200));
    c.fill(border(circle(r, r, r - 1), 2 * u), kGoldDark);
  });
  both({"images/start/create/bt_c2.png", 46, 46, 96, 96}, [](Canvas& c, double u) {
    const double r = c.width() / 2.0;
    c.fill(circle(r, r, r - 1), withAlpha(Colour{120, 80, 20}, 220));
    c.fill(border(circle(r, r, r - 1), 3 * u), kGold);
  });
  // The phone's create button: the pad's creation page uses the title page's
  // start button, so both devices' create buttons read the same.
  both({"images/ui/wback/btn-start_1.png", 100, 36, 0, 0}, [&](Canvas& c, double u) {
    drawButton(c, fonts, u, "开始游戏", Colour{170, 40, 30}, false);
  });
  both({"images/ui/wback/btn-start_2.png", 100, 36, 0, 0}, [&](Canvas& c, double u) {
    drawButton(c, fonts, u, "开始游戏", Colour{170, 40, 30}, true);
  });
  {
    Canvas pad(200, 44);
    drawPanel(pad, 2, kInk, 220);
    out.save("images/start/create/bg-input.png", pad);
    Canvas phone(150 * kPhoneScale, 30 * kPhoneScale);
    drawPanel(phone, kPhoneScale, kInk, 220);
    out.save("images/ui/wback/bg-input.png", phone);
  }
  for (int pressed = 0; pressed < 2; ++pressed) {
    both({fmt::format("images/start/create/btn_random_{}.png", pressed + 1), 28, 28, 56, 56},
         [&](Canvas& c, double u) {
           const double w = c.width();
           const Shape die = roundRect(1 * u, 1 * u, w - 1 * u, w - 1 * u, 5 * u);
           c.fill(die, pressed ? Colour{210, 200, 180} : kWhite);
           c.fill(border(die, 1.5 * u), kInk);
           for (const Vec p : {Vec{0.3, 0.3}, Vec{0.5, 0.5}, Vec{0.7, 0.7}})
             c.fill(circle(w * p.x, w * p.y, 2.2 * u), kInk);
         });
  }
  // The invisible button's picture (shown at opacity 0).
  both({"images/btn-tmp.png", 10, 10, 20, 20},
       [](Canvas& c, double) { c.fill(whole(c), withAlpha(kWhite, 255)); });
  for (int role = 1; role <= 6; ++role) {
    both({fmt::format("images/start/role/player_sbig_{}.png", role), 150, 210, 300, 420},
         [&](Canvas& c, double) { drawPortrait(c, role); });
  }
  // The role heads the icon loader shows (in the bundle, so that they never
  // wait for a download): the big head, the team-list head and the small
  // one, at their size in points on the phone (twice on the pad).
  const struct {
    const char* format;
    int w, h;
  } heads[] = {{"images/ui/characterIcon/head_icon/player_icon_{}.png", 60, 60},
               {"images/ui/characterIcon/mumber_icon/player_team_{}.png", 45, 29},
               {"images/ui/characterIcon/team_icon/player_steam_{}.png", 29, 29}};
  for (const auto& head : heads) {
    for (int role = 1; role <= 6; ++role) {
      both({fmt::format(fmt::runtime(head.format), role), head.w, head.h, head.w * 2, head.h * 2},
           [&](Canvas& c, double u) { drawHead(c, u, role); });
    }
  }
  return out.ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fmt::print(stderr, "Usage: vx_screen_images_tool RESOURCES_DIR\n");
    return 2;
  }
  const fs::path resources(argv[1]);
  platform::FontRasterizer fonts;
  if (!uiimages::loadFonts(fonts, resources, "vx_screen_images_tool", {kCjkFont, kLatinBold})) return 1;
  ImageWriter out{resources, "vx_screen_images_tool", kNight, 85};
  if (!drawAll(out, fonts)) return 1;
  fmt::print("vx_screen_images_tool: {} files, {} bytes\n", out.files, out.bytes);
  return 0;
}
