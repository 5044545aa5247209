// The tutorial's pictures: the speech bubbles (tail up, down and to the
// right; the game mirrors the last for a bubble on the target's right), the
// pointing finger of a drag, and the four frames of the fire around a menu
// button.

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

enum class IntroTail { Up, Down, Right };

constexpr Colour kIntroBubbleRim{92, 56, 26};
constexpr Colour kIntroBubbleField{255, 246, 222};
constexpr Colour kIntroSkin{250, 214, 172};
constexpr Colour kIntroSkinShade{222, 176, 132};
constexpr Colour kIntroFlameOuter{236, 96, 24, 220};
constexpr Colour kIntroFlameInner{255, 214, 84};

// A rounded body with a tail `tail` long (pixels) on one side. A down tail
// stands 15 points right of the middle: the bubble below the target is
// placed that far to its left.
void drawIntroBubble(Canvas& c, double u, IntroTail tail) {
  const double w = c.width(), h = c.height(), t = 9 * u, r = 8 * u;
  Shape body;
  Shape point;
  switch (tail) {
    case IntroTail::Up:
      body = roundRect(0, t, w, h, r);
      point = convex({{w / 2 - 7 * u, t + 2 * u}, {w / 2, 0}, {w / 2 + 7 * u, t + 2 * u}});
      break;
    case IntroTail::Down: {
      const double x = w / 2 + 15 * u;
      body = roundRect(0, 0, w, h - t, r);
      point = convex({{x - 7 * u, h - t - 2 * u}, {x, h}, {x + 7 * u, h - t - 2 * u}});
      break;
    }
    case IntroTail::Right:
      body = roundRect(0, 0, w - t, h, r);
      point = convex({{w - t - 2 * u, h / 2 - 7 * u}, {w, h / 2}, {w - t - 2 * u, h / 2 + 7 * u}});
      break;
  }
  const Shape whole = unite(body, point);
  c.fill(whole, kIntroBubbleRim);
  c.fill(inset(whole, 1.5 * u), kIntroBubbleField);
  // A soft shade along the lower inside edge.
  c.fill(intersect(border(inset(body, 1.5 * u), 2 * u), [h, u](double, double y) { return h - 10 * u - y; }),
         withAlpha(kFieldShade, 150));
}

// A hand pointing to the top left corner (the picture's anchor): the index
// finger from the corner to the palm, the palm a round fist.
void drawIntroFinger(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const Vec tip{3.5 * u, 3.5 * u};
  const Vec knuckle{w * 0.5, h * 0.5};
  const Shape finger = polyline({tip, knuckle}, 6 * u);
  const Shape palm = ellipse(w * 0.64, h * 0.68, w * 0.3, h * 0.27);
  const Shape hand = unite(finger, palm);
  c.fill(inset(hand, -1.2 * u), kInk);
  c.fill(hand, kIntroSkin);
  // The folded fingers and the nail.
  for (int i = 0; i < 3; ++i) {
    const double y = h * (0.6 + 0.09 * i);
    c.fill(polyline({{w * 0.48, y}, {w * 0.72, y + 2 * u}}, 0.8 * u), kIntroSkinShade);
  }
  c.fill(circle(tip.x + 1.5 * u, tip.y + 1.5 * u, 1.6 * u), Colour{255, 236, 222});
}

// Frame `frame` of the fire: eight tongues round a ring, each flickering a
// quarter turn after the one before.
void drawIntroFire(Canvas& c, double u, int frame) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2, ring = w * 0.3;
  c.fill(border(circle(cx, cy, ring + 5 * u), 8 * u), withAlpha(kIntroFlameInner, 70));
  for (int i = 0; i < 8; ++i) {
    const double a = kPi * 2 * i / 8;
    const double flicker = 0.75 + 0.25 * std::sin(kPi / 2 * (frame + i));
    const double len = 9 * u * flicker;
    const Vec base{cx + std::cos(a) * ring, cy + std::sin(a) * ring};
    const Vec top{cx + std::cos(a) * (ring + len + 3 * u), cy + std::sin(a) * (ring + len + 3 * u)};
    const Vec side{-std::sin(a) * 4.5 * u, std::cos(a) * 4.5 * u};
    const Shape tongue =
        unite(circle(base.x, base.y, 4.5 * u),
              convex({{base.x + side.x, base.y + side.y}, top, {base.x - side.x, base.y - side.y}}));
    c.fill(tongue, kIntroFlameOuter);
    c.fill(inset(tongue, 2 * u), kIntroFlameInner);
  }
  c.fill(border(circle(cx, cy, ring + 1 * u), 1.5 * u), withAlpha(kIntroFlameOuter, 160));
}

}  // namespace

void drawIntroPictures(Painter& p) {
  p.both({"images/ui/intro/talkBg_u.png", 110, 44, 220, 88},
         [](Canvas& c, double u) { drawIntroBubble(c, u, IntroTail::Up); });
  p.both({"images/ui/intro/talkBg_d.png", 110, 44, 220, 88},
         [](Canvas& c, double u) { drawIntroBubble(c, u, IntroTail::Down); });
  p.both({"images/ui/intro/talkBg_l.png", 120, 36, 240, 72},
         [](Canvas& c, double u) { drawIntroBubble(c, u, IntroTail::Right); });
  p.both({"images/ui/intro/fg.png", 36, 44, 72, 88}, drawIntroFinger);
  for (int frame = 0; frame < 4; ++frame) {
    const std::string name = fmt::format("images/ui/intro/fire/{}.png", frame);
    p.both({name.c_str(), 44, 44, 88, 88}, [frame](Canvas& c, double u) { drawIntroFire(c, u, frame); });
  }
}

}  // namespace uiimages
