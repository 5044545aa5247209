// vx_world_resources_tool: draws the resources that the stand-in's resource
// server hands out on demand, so that the client's icon and figure loaders
// have real pictures to fetch.
//
//   vx_world_resources_tool RESOURCES_DIR BUNDLE_DIR   (or scripts/make-world-resources.sh)
//
// rewrites, under their resource folders in RESOURCES_DIR
// (tools/standin/resources):
// - the icons of the sample world's items (a disc), equipment (a rounded
//   square), fates (a diamond), jewels (a hexagon) and mounts (a rounded
//   shield), each in a colour of its own per id (jewels and mounts: their
//   quality's) with an emblem of what it is (a flask, a fish, ore, a chest; a
//   helmet, a plate, boots; a star, a gem, a horseshoe);
// - the quest rows' icons (a scroll with a seal) and the NPCs' portraits of
//   their message boxes (a bust in the NPC's robe and hat, as on the map);
// - the weapon pictures of the hero window (a sword, a bow or a staff, one per
//   picture id, and for the starting roles one per set of the worn body
//   armour, its gem in the set's colour) and the rune tablets of the weapon's
//   two skills (lit and dim);
// - the mounts' name plates and the cut scenes' full-screen pictures.
// Every picture is drawn at the device's scale: twice its size in phone
// points (the phone's retina pixels), which is its size in pad points, the
// convention of the bundle's pictures; a served picture has no "-ipad" twin,
// since the loader fetches one name for both devices.
// The battle figures there are tools/battle-images' (scripts/make-battle-images.sh).
// The drawing is plain arithmetic and the encoder writes no time stamps: the
// same fonts give the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace {

constexpr double kPi = std::numbers::pi;
// Pixels per phone point: the phone's retina pixels, the pad's points.
constexpr double kUnit = kPhoneScale;

const Colour kWhite{255, 255, 255, 255};
const Colour kInk{34, 30, 40, 255};
const Colour kCream{250, 240, 214, 255};
const Colour kGold{236, 194, 84, 255};

Colour mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

std::vector<Vec> regularPolygon(double cx, double cy, double r, int sides, double turn) {
  std::vector<Vec> points;
  for (int i = 0; i < sides; ++i) {
    const double a = turn + 2 * kPi * i / sides;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

// A star of `points` tips between the radii `outer` and `inner`, as the union
// of its tips (each a convex triangle) and its inner polygon.
Shape star(double cx, double cy, double outer, double inner, int points, double turn) {
  Shape shape = convex(regularPolygon(cx, cy, inner, points, turn + kPi / points));
  for (int i = 0; i < points; ++i) {
    const double a = turn + 2 * kPi * i / points;
    const double b0 = a - kPi / points, b1 = a + kPi / points;
    shape = unite(shape, convex({{cx + outer * std::cos(a), cy + outer * std::sin(a)},
                                 {cx + inner * std::cos(b1), cy + inner * std::sin(b1)},
                                 {cx + inner * std::cos(b0), cy + inner * std::sin(b0)}}));
  }
  return shape;
}

// Fills `shape` with `colour` lit from above: lighter at the top, darker at
// the bottom of the box [top, bottom].
void fillLit(Canvas& c, const Shape& shape, Colour colour, double top, double bottom) {
  c.fill(shape, [=](double, double y) {
    const double t = (y - top) / std::max(1.0, bottom - top);
    return mix(shade(colour, 1.3), shade(colour, 0.75), t);
  });
}

// A light emblem with a dark edge: the shape's outline first, then the
// shape lit from above.
void emblem(Canvas& c, const Shape& shape, Colour colour, double top, double bottom, double u) {
  c.fill(border(shape, 1.2 * u), withAlpha(kInk, 200));
  fillLit(c, shape, colour, top, bottom);
}

// ---- Icons ----

enum class Kind { Item, Equipment, Fate, Jewel, Mount };

// What an item is, for its emblem (the sample world's "item" rows).
enum class Goods {
  Potion,
  Fish,
  Ore,
  Chest,
  Gift,
  Purse,
  Token,
  Fragment,
  Grass,
  Rope,
  Seal,
  Bait,
  Silver,
  Ingot,
  Scroll
};

Goods goodsOf(int id) {
  switch (id) {
    case 1:  // silver
      return Goods::Silver;
    case 2:  // ingots
    case 3:  // gift ingots
      return Goods::Ingot;
    case 4:  // experience
    case 5:  // sitting experience
    case 6:  // cultivation
      return Goods::Scroll;
    case 7:  // renown
      return Goods::Token;
    case 0:  // the free bait
    case 35:
    case 36:
    case 37:
      return Goods::Bait;
    case 24:
      return Goods::Grass;
    case 25:
      return Goods::Rope;
    case 101:
    case 102:
    case 331:
      return Goods::Potion;
    case 103:
      return Goods::Purse;
    case 104:
      return Goods::Token;
    case 121:
    case 122:
      return Goods::Seal;
    case 201:
    case 202:
    case 211:
    case 212:
    case 213:
    case 341:
    case 342:
    case 343:
    case 344:
    case 345:
    case 346:
      return Goods::Fish;
    case 311:
    case 312:
      return Goods::Chest;
    case 321:
    case 322:
      return Goods::Gift;
    default:
      break;
  }
  if (id >= 301 && id <= 306) return Goods::Fragment;
  return Goods::Ore;  // stones and ores: 203-205, 221-225, 332
}

void drawGoods(Canvas& c, Goods goods, int id, double cx, double cy, double r, double u) {
  const double top = cy - r, bottom = cy + r;
  switch (goods) {
    case Goods::Potion: {
      const Shape flask = unite(circle(cx, cy + r * 0.25, r * 0.58),
                                roundRect(cx - r * 0.2, cy - r * 0.75, cx + r * 0.2, cy, r * 0.08));
      emblem(c, flask, Colour{236, 244, 250, 255}, top, bottom, u);
      c.fill(intersect(circle(cx, cy + r * 0.25, r * 0.58 - 1.5 * u),
                       roundRect(cx - r, cy + r * 0.1, cx + r, cy + r, 0)),
             id == 331 ? Colour{80, 170, 240, 255} : Colour{220, 50, 60, 255});
      c.fill(roundRect(cx - r * 0.26, cy - r * 0.92, cx + r * 0.26, cy - r * 0.66, r * 0.06),
             Colour{150, 100, 60, 255});
      c.fill(circle(cx - r * 0.22, cy + r * 0.05, r * 0.1), withAlpha(kWhite, 200));
      break;
    }
    case Goods::Fish: {
      const Shape fish =
          unite(ellipse(cx - r * 0.1, cy, r * 0.62, r * 0.34),
                convex({{cx + r * 0.4, cy}, {cx + r * 0.85, cy - r * 0.38}, {cx + r * 0.85, cy + r * 0.38}}));
      // The fish of the fish market (341-346) each in a colour of its own.
      const Colour body = id == 202 || id == 345 ? Colour{250, 200, 70, 255}
                          : id == 346            ? Colour{236, 90, 70, 255}
                          : id >= 341            ? shade(colourOf(id), 1.1)
                                                 : Colour{150, 200, 220, 255};
      emblem(c, fish, body, top, bottom, u);
      c.fill(circle(cx - r * 0.45, cy - r * 0.06, r * 0.08), kInk);
      c.fill(polyline({{cx - r * 0.2, cy - r * 0.25}, {cx - r * 0.1, cy}, {cx - r * 0.2, cy + r * 0.25}},
                      0.8 * u),
             withAlpha(kInk, 150));
      break;
    }
    case Goods::Ore: {
      const Colour ore = id == 223   ? Colour{240, 200, 80, 255}
                         : id == 222 ? Colour{210, 214, 224, 255}
                         : id == 221 ? Colour{210, 130, 80, 255}
                         : id == 225 ? Colour{150, 110, 210, 255}
                                     : Colour{150, 150, 160, 255};
      emblem(c,
             convex({{cx - r * 0.7, cy + r * 0.5},
                     {cx - r * 0.5, cy - r * 0.2},
                     {cx - r * 0.05, cy - r * 0.35},
                     {cx + r * 0.1, cy + r * 0.5}}),
             shade(ore, 0.85), top, bottom, u);
      emblem(c,
             convex({{cx - r * 0.15, cy + r * 0.55},
                     {cx, cy - r * 0.5},
                     {cx + r * 0.45, cy - r * 0.65},
                     {cx + r * 0.72, cy + r * 0.55}}),
             ore, top, bottom, u);
      c.fill(polyline({{cx + r * 0.15, cy - r * 0.2}, {cx + r * 0.4, cy + r * 0.3}}, 1.2 * u),
             withAlpha(kWhite, 170));
      break;
    }
    case Goods::Chest: {
      const Colour wood = id == 312 ? Colour{200, 200, 215, 255} : Colour{170, 110, 60, 255};
      emblem(c, roundRect(cx - r * 0.72, cy - r * 0.2, cx + r * 0.72, cy + r * 0.6, r * 0.08), wood, top,
             bottom, u);
      emblem(c, roundRect(cx - r * 0.72, cy - r * 0.62, cx + r * 0.72, cy - r * 0.16, r * 0.3),
             shade(wood, 1.15), top, bottom, u);
      c.fill(roundRect(cx - r * 0.14, cy - r * 0.3, cx + r * 0.14, cy + r * 0.08, r * 0.05), kGold);
      break;
    }
    case Goods::Gift: {
      emblem(c, roundRect(cx - r * 0.66, cy - r * 0.3, cx + r * 0.66, cy + r * 0.62, r * 0.08),
             Colour{220, 60, 60, 255}, top, bottom, u);
      c.fill(roundRect(cx - r * 0.12, cy - r * 0.3, cx + r * 0.12, cy + r * 0.62, 0), kGold);
      c.fill(roundRect(cx - r * 0.66, cy - r * 0.02, cx + r * 0.66, cy + r * 0.18, 0), kGold);
      c.fill(ellipse(cx - r * 0.24, cy - r * 0.46, r * 0.24, r * 0.16), kGold);
      c.fill(ellipse(cx + r * 0.24, cy - r * 0.46, r * 0.24, r * 0.16), kGold);
      break;
    }
    case Goods::Purse: {
      emblem(c,
             unite(circle(cx, cy + r * 0.2, r * 0.55),
                   convex({{cx - r * 0.3, cy - r * 0.6}, {cx + r * 0.3, cy - r * 0.6}, {cx, cy - r * 0.1}})),
             Colour{190, 140, 80, 255}, top, bottom, u);
      c.fill(polyline({{cx - r * 0.3, cy - r * 0.22}, {cx + r * 0.3, cy - r * 0.22}}, 1.6 * u),
             Colour{120, 40, 30, 255});
      c.fill(circle(cx, cy + r * 0.25, r * 0.2), kGold);
      break;
    }
    case Goods::Silver: {
      // Three coins stacked aslant, each with its square hole.
      const Colour silver{214, 220, 230, 255};
      for (const auto& [dx, dy] : {std::pair{-0.3, 0.3}, std::pair{0.3, 0.22}, std::pair{0.0, -0.25}}) {
        const double x = cx + r * dx, y = cy + r * dy, coin = r * 0.46;
        emblem(c, circle(x, y, coin), silver, y - coin, y + coin, u);
        c.fill(border(roundRect(x - coin * 0.3, y - coin * 0.3, x + coin * 0.3, y + coin * 0.3, 0), 0.9 * u),
               Colour{110, 116, 130, 255});
      }
      break;
    }
    case Goods::Ingot: {
      // The boat-shaped ingot: a low hull with raised ends and a dome.
      const Colour gold = id == 3 ? Colour{246, 196, 150, 255} : Colour{250, 204, 70, 255};
      const Shape hull = unite(intersect(ellipse(cx, cy + r * 0.05, r * 0.85, r * 0.55),
                                         roundRect(cx - r, cy + r * 0.05, cx + r, cy + r, 0)),
                               unite(ellipse(cx - r * 0.62, cy - r * 0.02, r * 0.26, r * 0.2),
                                     ellipse(cx + r * 0.62, cy - r * 0.02, r * 0.26, r * 0.2)));
      emblem(c, unite(hull, ellipse(cx, cy - r * 0.08, r * 0.38, r * 0.34)), gold, top, bottom, u);
      c.fill(polyline({{cx - r * 0.6, cy + r * 0.12}, {cx + r * 0.6, cy + r * 0.12}}, 0.9 * u),
             Colour{170, 110, 30, 255});
      break;
    }
    case Goods::Scroll: {
      // A rolled-up book of lessons: the sheet between two rods, a red tie.
      emblem(c, roundRect(cx - r * 0.55, cy - r * 0.5, cx + r * 0.55, cy + r * 0.5, r * 0.06),
             Colour{240, 226, 190, 255}, top, bottom, u);
      for (const double y : {cy - r * 0.58, cy + r * 0.58}) {
        c.fill(roundRect(cx - r * 0.7, y - r * 0.1, cx + r * 0.7, y + r * 0.1, r * 0.1),
               Colour{130, 80, 40, 255});
      }
      for (const double y : {cy - r * 0.2, cy, cy + r * 0.2}) {
        c.fill(polyline({{cx - r * 0.35, y}, {cx + r * 0.2, y}}, 0.8 * u), withAlpha(kInk, 170));
      }
      c.fill(roundRect(cx + r * 0.3, cy - r * 0.5, cx + r * 0.42, cy + r * 0.5, 0), Colour{190, 40, 40, 255});
      break;
    }
    case Goods::Token: {
      emblem(c, roundRect(cx - r * 0.42, cy - r * 0.7, cx + r * 0.42, cy + r * 0.7, r * 0.16),
             Colour{200, 160, 90, 255}, top, bottom, u);
      c.fill(border(roundRect(cx - r * 0.3, cy - r * 0.56, cx + r * 0.3, cy + r * 0.56, r * 0.1), 0.8 * u),
             Colour{120, 60, 30, 255});
      c.fill(circle(cx, cy, r * 0.18), Colour{190, 40, 40, 255});
      break;
    }
    case Goods::Seal: {
      // A square seal with a crouching knob: gold for the tiger seal (121),
      // jade for the dragon seal (122); its face bears a red square.
      const bool tiger = id == 121;
      const Colour body = tiger ? Colour{226, 176, 64, 255} : Colour{86, 178, 130, 255};
      emblem(c,
             unite(roundRect(cx - r * 0.62, cy + r * 0.05, cx + r * 0.62, cy + r * 0.72, r * 0.1),
                   ellipse(cx, cy - r * 0.22, r * 0.46, r * 0.36)),
             body, top, bottom, u);
      c.fill(ellipse(cx - r * 0.2, cy - r * 0.3, r * 0.08, r * 0.07), Colour{60, 40, 20, 255});
      c.fill(ellipse(cx + r * 0.2, cy - r * 0.3, r * 0.08, r * 0.07), Colour{60, 40, 20, 255});
      c.fill(roundRect(cx - r * 0.34, cy + r * 0.22, cx + r * 0.34, cy + r * 0.58, r * 0.04),
             Colour{190, 40, 40, 255});
      c.fill(border(roundRect(cx - r * 0.26, cy + r * 0.28, cx + r * 0.26, cy + r * 0.52, r * 0.02), 0.7 * u),
             tiger ? Colour{250, 220, 150, 255} : Colour{200, 240, 210, 255});
      break;
    }
    case Goods::Fragment: {
      const double a = id * 0.7;
      emblem(c,
             convex({{cx - r * 0.6, cy + r * 0.1 * std::sin(a)},
                     {cx - r * 0.1, cy - r * 0.7},
                     {cx + r * 0.65, cy - r * 0.2},
                     {cx + r * 0.3, cy + r * 0.65},
                     {cx - r * 0.35, cy + r * 0.55}}),
             id >= 304 ? Colour{90, 200, 170, 255} : Colour{120, 120, 140, 255}, top, bottom, u);
      c.fill(
          polyline(
              {{cx - r * 0.1, cy - r * 0.7}, {cx + r * 0.05, cy - r * 0.05}, {cx - r * 0.35, cy + r * 0.55}},
              1.0 * u),
          withAlpha(kInk, 170));
      break;
    }
    case Goods::Grass: {
      for (int i = -2; i <= 2; ++i) {
        c.fill(polyline({{cx + i * r * 0.12, cy + r * 0.6}, {cx + i * r * 0.3, cy - r * 0.65}}, 2.2 * u),
               i % 2 == 0 ? Colour{190, 200, 90, 255} : Colour{150, 170, 70, 255});
      }
      c.fill(roundRect(cx - r * 0.4, cy + r * 0.1, cx + r * 0.4, cy + r * 0.28, r * 0.05),
             Colour{150, 90, 40, 255});
      break;
    }
    case Goods::Rope: {
      // A coil of rope: three loops, the end hanging down.
      for (int i = 0; i < 3; ++i) {
        const double y = cy - r * 0.25 + i * r * 0.2;
        emblem(c, subtract(ellipse(cx, y, r * 0.62, r * 0.34), ellipse(cx, y, r * 0.44, r * 0.2)),
               Colour{190, 130, 74, 255}, top, bottom, u);
      }
      emblem(c, polyline({{cx + r * 0.5, cy + r * 0.25}, {cx + r * 0.62, cy + r * 0.75}}, 2.2 * u),
             Colour{190, 130, 74, 255}, top, bottom, u);
      break;
    }
    case Goods::Bait: {
      // A hook with a curled worm on it; the worm's colour tells the bait.
      const Colour worm = id == 37   ? Colour{230, 90, 200, 255}
                          : id == 36 ? Colour{90, 170, 240, 255}
                          : id == 35 ? Colour{120, 210, 110, 255}
                                     : Colour{225, 170, 140, 255};
      emblem(c, polyline({{cx + r * 0.2, cy - r * 0.8}, {cx + r * 0.2, cy + r * 0.35}}, 1.6 * u),
             Colour{200, 204, 214, 255}, top, bottom, u);
      emblem(c, subtract(circle(cx, cy + r * 0.35, r * 0.3), circle(cx, cy + r * 0.35, r * 0.18)),
             Colour{200, 204, 214, 255}, top, bottom, u);
      emblem(c,
             unite(ellipse(cx - r * 0.1, cy + r * 0.1, r * 0.42, r * 0.18),
                   ellipse(cx - r * 0.25, cy + r * 0.5, r * 0.3, r * 0.16)),
             worm, top, bottom, u);
      break;
    }
  }
}

// The part an equipment id is worn on: the sets 1001-1056 and 101-106 count
// their pieces 1 to 6 (head, body, feet, neck, waist, finger); the two
// starting pieces 1 and 2 are a head and a body.
int partOf(int id) { return id >= 100 ? id % 10 : id; }

void drawPiece(Canvas& c, int part, Colour colour, double cx, double cy, double r, double u) {
  const double top = cy - r, bottom = cy + r;
  switch (part) {
    case 1:  // a helmet: a dome over a brim, a crest on top
      emblem(c,
             unite(intersect(circle(cx, cy + r * 0.2, r * 0.62),
                             roundRect(cx - r, cy - r, cx + r, cy + r * 0.2, 0)),
                   roundRect(cx - r * 0.78, cy + r * 0.12, cx + r * 0.78, cy + r * 0.34, r * 0.1)),
             colour, top, bottom, u);
      c.fill(roundRect(cx - r * 0.08, cy - r * 0.62, cx + r * 0.08, cy + r * 0.12, r * 0.04), kGold);
      break;
    case 2:  // a breastplate with shoulders
      emblem(c,
             unite(roundRect(cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.7, r * 0.2),
                   unite(circle(cx - r * 0.55, cy - r * 0.4, r * 0.26),
                         circle(cx + r * 0.55, cy - r * 0.4, r * 0.26))),
             colour, top, bottom, u);
      c.fill(polyline({{cx, cy - r * 0.4}, {cx, cy + r * 0.6}}, 1.2 * u), withAlpha(kInk, 150));
      c.fill(roundRect(cx - r * 0.5, cy + r * 0.2, cx + r * 0.5, cy + r * 0.32, 0), kGold);
      break;
    case 3:  // a boot
      emblem(c,
             unite(roundRect(cx - r * 0.45, cy - r * 0.7, cx + r * 0.05, cy + r * 0.6, r * 0.12),
                   roundRect(cx - r * 0.45, cy + r * 0.22, cx + r * 0.68, cy + r * 0.62, r * 0.18)),
             colour, top, bottom, u);
      c.fill(roundRect(cx - r * 0.5, cy - r * 0.72, cx + r * 0.1, cy - r * 0.56, r * 0.05), kGold);
      break;
    case 4: {  // a necklace: beads on an arc and a pendant
      for (int i = 0; i <= 8; ++i) {
        const double a = kPi * (0.1 + 0.8 * i / 8.0);
        c.fill(circle(cx + r * 0.62 * std::cos(a), cy - r * 0.45 + r * 0.62 * std::sin(a), r * 0.1), kGold);
      }
      emblem(c, convex(regularPolygon(cx, cy + r * 0.45, r * 0.26, 4, -kPi / 2)), colour, top, bottom, u);
      break;
    }
    case 5:  // a belt and its buckle
      emblem(c, roundRect(cx - r * 0.82, cy - r * 0.2, cx + r * 0.82, cy + r * 0.2, r * 0.08), colour, top,
             bottom, u);
      c.fill(border(roundRect(cx - r * 0.26, cy - r * 0.34, cx + r * 0.26, cy + r * 0.34, r * 0.08), 1.6 * u),
             kGold);
      break;
    default:  // a ring with its stone
      c.fill(border(circle(cx, cy + r * 0.18, r * 0.45), 2.2 * u), kGold);
      emblem(c, convex(regularPolygon(cx, cy - r * 0.32, r * 0.24, 6, 0)), colour, top, bottom, u);
      break;
  }
}

// A jewel's or a mount's colour: the colour the game writes its quality's
// names in (the "quality" of its row of tools/standin/world/gem.json or
// car.json), so that the picture agrees with its name and its quality frame.
Colour qualityColourOf(Kind kind, int id) {
  struct Quality {
    int id, quality;
  };
  static constexpr Quality kJewels[] = {{1, 2},  {2, 2},  {3, 4},  {11, 0}, {12, 1},
                                        {13, 2}, {14, 3}, {15, 4}, {16, 5}};
  static constexpr Quality kMounts[] = {{1, 2}, {2, 4}, {3, 1}, {4, 3}, {5, 5}};
  static constexpr Colour kQualityColours[] = {{238, 228, 208, 255}, {49, 182, 82, 255}, {6, 148, 216, 255},
                                               {239, 4, 222, 255},   {247, 73, 0, 255},  {247, 0, 0, 255}};
  const auto find = [&](const auto& rows) -> std::optional<Colour> {
    for (const Quality& row : rows) {
      if (row.id == id) return kQualityColours[row.quality];
    }
    return std::nullopt;
  };
  const std::optional<Colour> found = kind == Kind::Jewel   ? find(kJewels)
                                      : kind == Kind::Mount ? find(kMounts)
                                                            : std::nullopt;
  return found.value_or(colourOf(id));
}

// An icon `points` phone points square (twice that in pixels): the kind's
// frame in the id's colour, lit from above with a rim, and the emblem.
Canvas drawIcon(Kind kind, int id, double points) {
  const int size = static_cast<int>(std::lround(points * kUnit));
  Canvas c(size, size);
  const double u = kUnit, s = size, mid = s / 2;
  Shape shape;
  switch (kind) {
    case Kind::Item:
      shape = circle(mid, mid, mid - 1.5 * u);
      break;
    case Kind::Equipment:
      shape = roundRect(2 * u, 2 * u, s - 2 * u, s - 2 * u, 5 * u);
      break;
    case Kind::Fate:
      shape = convex(regularPolygon(mid, mid, mid - 1 * u, 4, -kPi / 2));
      break;
    case Kind::Jewel:
      shape = convex(regularPolygon(mid, mid, mid - 1.5 * u, 6, 0));
      break;
    case Kind::Mount:
      shape = unite(roundRect(3 * u, 2 * u, s - 3 * u, mid, 5 * u),
                    convex({{3 * u, mid - 1 * u}, {s - 3 * u, mid - 1 * u}, {mid, s - 1.5 * u}}));
      break;
  }
  const Colour colour = qualityColourOf(kind, id);
  c.fill(shape, shade(colour, 0.4));
  const Shape inner = inset(shape, 1.5 * u);
  c.fill(inner, [&](double x, double y) {
    const double d = std::hypot(x - mid * 0.8, y - mid * 0.7) / s;
    return mix(shade(colour, 1.05), shade(colour, 0.45), d * 1.6);
  });
  c.fill(border(inner, 1 * u), withAlpha(shade(colour, 1.5), 220));
  const double r = mid * 0.62;
  switch (kind) {
    case Kind::Item:
      drawGoods(c, goodsOf(id), id, mid, mid, r, u);
      break;
    case Kind::Equipment:
      drawPiece(c, partOf(id), mix(Colour{200, 204, 214, 255}, colour, 0.35), mid, mid, r, u);
      break;
    case Kind::Fate:
      c.fill(circle(mid, mid, r * 0.8), withAlpha(shade(colour, 1.6), 90));
      emblem(c, star(mid, mid, r * 0.78, r * 0.34, 5, -kPi / 2), Colour{255, 246, 200, 255}, mid - r, mid + r,
             u);
      break;
    case Kind::Jewel: {
      const Shape gem = convex({{mid - r * 0.7, mid - r * 0.2},
                                {mid - r * 0.35, mid - r * 0.6},
                                {mid + r * 0.35, mid - r * 0.6},
                                {mid + r * 0.7, mid - r * 0.2},
                                {mid, mid + r * 0.75}});
      emblem(c, gem, shade(colour, 1.4), mid - r, mid + r, u);
      c.fill(polyline({{mid - r * 0.7, mid - r * 0.2}, {mid + r * 0.7, mid - r * 0.2}}, 0.8 * u),
             withAlpha(kWhite, 180));
      c.fill(polyline({{mid - r * 0.2, mid - r * 0.2}, {mid, mid + r * 0.7}, {mid + r * 0.2, mid - r * 0.2}},
                      0.8 * u),
             withAlpha(kWhite, 140));
      break;
    }
    case Kind::Mount: {
      // A horseshoe and its nails.
      const Shape shoe = subtract(
          intersect(circle(mid, mid - r * 0.05, r * 0.7), roundRect(0, 0, s, mid + r * 0.55, 0)),
          unite(circle(mid, mid - r * 0.05, r * 0.38), roundRect(mid - r * 0.22, mid, mid + r * 0.22, s, 0)));
      emblem(c, shoe, Colour{214, 218, 228, 255}, mid - r, mid + r, u);
      for (const double a : {-0.95, -0.45, 0.05}) {
        for (const double side : {-1.0, 1.0}) {
          c.fill(
              circle(mid + side * r * 0.54 * std::cos(a), mid - r * 0.05 + r * 0.54 * std::sin(a), 0.9 * u),
              kInk);
        }
      }
      break;
    }
  }
  // The shine on the upper left.
  c.fill(intersect(inner, ellipse(mid * 0.62, mid * 0.42, mid * 0.4, mid * 0.16)), withAlpha(kWhite, 60));
  return c;
}

// The box of each icon kind in phone points (the icon loaders' sizes).
constexpr double kSmallIcon = 31.5;
constexpr double kEquipmentIcon = 42;

void drawIcons(ImageWriter& out) {
  struct Set {
    Kind kind;
    const char* format;
    double points;
    std::vector<int> ids;
  };
  const Set sets[] = {
      {Kind::Item,
       "images/ui/item/item{}.png",
       kSmallIcon,
       {1,   2,   3,   4,   5,     6,   7,   24,  25,  101, 102, 103, 104, 201, 202, 203,  204, 205,
        211, 212, 213, 221, 222,   223, 224, 225, 301, 302, 303, 304, 305, 306, 311, 312,  321, 322,
        331, 332, 121, 122, 10002, 341, 342, 343, 344, 345, 346, 0,   35,  36,  37,  10001}},
      {Kind::Equipment,
       "images/ui/equipment/equip{}.png",
       kEquipmentIcon,
       {1,    2,    101,  102,  103,  104,  105,  106,  1001, 1002, 1003, 1004, 1005, 1006, 1011,
        1012, 1013, 1014, 1015, 1016, 1021, 1022, 1023, 1024, 1025, 1026, 1031, 1032, 1033, 1034,
        1035, 1036, 1041, 1042, 1043, 1044, 1045, 1046, 1051, 1052, 1053, 1054, 1055, 1056}},
      {Kind::Fate, "images/ui/fate/soul{}.png", kSmallIcon, {1, 2, 3, 4, 5, 6, 7, 8, 37}},
      {Kind::Jewel, "images/ui/jewel/jewel{}.png", kSmallIcon, {1, 2, 3, 11, 12, 13, 14, 15, 16}},
      {Kind::Mount, "images/ui/carIcons/car{}.png", kSmallIcon, {1, 2, 3, 4, 5}},
  };
  for (const auto& set : sets) {
    for (int id : set.ids)
      out.png(fmt::format(fmt::runtime(set.format), id), drawIcon(set.kind, id, set.points));
  }
}

// ---- Quest icons and NPC portraits (resource type 35, one folder) ----

// A quest icon, 56 phone points square (the quest tracker's disc is 68): a
// scroll in the quest's colour, lines of writing and a red seal.
Canvas drawQuestIcon(int id) {
  const double u = kUnit;
  const int size = static_cast<int>(56 * u);
  Canvas c(size, size);
  const double s = size;
  const Colour paper = mix(kCream, colourOf(id), 0.18);
  const Shape sheet = roundRect(10 * u, 7 * u, s - 10 * u, s - 7 * u, 2 * u);
  c.fill(border(sheet, 1.2 * u), withAlpha(kInk, 200));
  fillLit(c, sheet, paper, 0, s);
  for (const double y : {7.0 * u, s - 7 * u}) {
    const Shape roll = roundRect(6 * u, y - 4 * u, s - 6 * u, y + 4 * u, 4 * u);
    c.fill(border(roll, 1.2 * u), withAlpha(kInk, 200));
    fillLit(c, roll, shade(colourOf(id), 0.8), y - 4 * u, y + 4 * u);
  }
  for (int line = 0; line < 4; ++line) {
    const double y = 16 * u + line * 6 * u;
    const double start = line == 3 ? 28 * u : 16 * u;
    const double end = s - 16 * u - (line % 2) * 6 * u;
    c.fill(polyline({{start, y}, {end, y}}, 1.6 * u), withAlpha(shade(paper, 0.45), 200));
  }
  const Colour seal = id == 1006 ? Colour{230, 160, 40, 255} : Colour{196, 40, 36, 255};
  // The seal at the lower left: the quest tracker puts its badge at the
  // lower right.
  c.fill(circle(19 * u, s - 18 * u, 6 * u), seal);
  c.fill(border(circle(19 * u, s - 18 * u, 4 * u), 0.8 * u), withAlpha(kWhite, 170));
  return c;
}

// An NPC's portrait in its message box, 56 x 72 phone points, standing on
// the box's bottom edge: the bust of the NPC as on the map, its robe in the
// NPC's colour and its hat after the id, on a soft disc.
Canvas drawNpcPortrait(int id) {
  const double u = kUnit;
  Canvas c(static_cast<int>(56 * u), static_cast<int>(72 * u));
  const double w = c.width(), h = c.height(), cx = w / 2;
  const Colour robe = colourOf(id * 5);
  const Colour skin{238, 206, 170, 255};
  c.fill(circle(cx, h * 0.46, w * 0.46), withAlpha(shade(robe, 0.5), 110));
  // Shoulders and robe.
  const Shape body = unite(
      roundRect(cx - 22 * u, 52 * u, cx + 22 * u, h + 10 * u, 12 * u),
      convex({{cx - 8 * u, 44 * u}, {cx + 8 * u, 44 * u}, {cx + 16 * u, 56 * u}, {cx - 16 * u, 56 * u}}));
  c.fill(border(body, 1.2 * u), withAlpha(kInk, 200));
  fillLit(c, body, robe, 44 * u, h);
  c.fill(convex({{cx - 7 * u, 50 * u}, {cx + 7 * u, 50 * u}, {cx, 62 * u}}), kCream);
  c.fill(polyline({{cx, 60 * u}, {cx, h}}, 1.4 * u), shade(robe, 0.6));
  // The head.
  const double hy = 34 * u;
  c.fill(border(circle(cx, hy, 12 * u), 1.2 * u), withAlpha(kInk, 200));
  c.fill(circle(cx, hy, 12 * u), skin);
  const Colour hair = id >= 200 ? Colour{190, 190, 196, 255} : Colour{50, 44, 40, 255};
  c.fill(intersect(circle(cx, hy - 1 * u, 12.5 * u), roundRect(0, 0, w, hy - 4 * u, 0)), hair);
  c.fill(circle(cx - 4.5 * u, hy + 1 * u, 1.4 * u), kInk);
  c.fill(circle(cx + 4.5 * u, hy + 1 * u, 1.4 * u), kInk);
  c.fill(polyline({{cx - 3 * u, hy + 6 * u}, {cx + 3 * u, hy + 6 * u}}, 1 * u), withAlpha(kInk, 180));
  if (id >= 200) {
    // Elders wear a beard.
    c.fill(convex({{cx - 7 * u, hy + 7 * u}, {cx + 7 * u, hy + 7 * u}, {cx, hy + 20 * u}}), hair);
  }
  const Colour hat = shade(robe, 0.45);
  switch (id % 3) {
    case 0:
      c.fill(roundRect(cx - 17 * u, hy - 13 * u, cx + 17 * u, hy - 9 * u, 2 * u), hat);
      break;
    case 1:
      c.fill(convex({{cx, hy - 26 * u}, {cx - 15 * u, hy - 8 * u}, {cx + 15 * u, hy - 8 * u}}), hat);
      break;
    default:
      c.fill(roundRect(cx - 9 * u, hy - 20 * u, cx + 9 * u, hy - 8 * u, 3 * u), hat);
      break;
  }
  return c;
}

void drawQuestPictures(ImageWriter& out) {
  // The quest rows' icons and the bounty board's sign.
  for (int id : {1, 2, 3, 4, 5, 6, 1006})
    out.png(fmt::format("images/ui/task_icon/task_icon_{}.png", id), drawQuestIcon(id));
  // The NPCs' portraits of their message boxes.
  for (int id : {62, 77, 78, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 130, 201, 202, 203, 204, 205, 206,
                 303, 621, 622, 623, 631, 632, 633, 641, 642, 643, 651, 652, 653, 661, 662, 663, 1001, 1002, 1003, 1004,
                 1005, 142, 21, 66, 140, 141}) {
    out.png(fmt::format("images/ui/task_icon/task_icon_{}.png", id), drawNpcPortrait(id));
  }
}

// ---- The hero window's weapon pictures and rune tablets ----

enum class Arm { Sword, Bow, Staff };

// The weapon picture, 80 phone points square (the hero window floats it over
// the runes): the weapon lying across the picture, its gem in `gem` (none:
// the plain picture) with a glow around it.
Canvas drawWeapon(Arm arm, std::optional<Colour> gem) {
  const double u = kUnit;
  Canvas c(static_cast<int>(80 * u), static_cast<int>(80 * u));
  const double s = c.width();
  const Colour steel{214, 218, 230, 255};
  const Colour wood{130, 84, 44, 255};
  const Colour glow = gem.value_or(Colour{255, 230, 160, 255});
  c.fill(circle(s / 2, s / 2, s * 0.46), [&](double x, double y) {
    const double d = std::hypot(x - s / 2, y - s / 2) / (s * 0.46);
    return withAlpha(glow, static_cast<int>(std::lround(std::clamp(1 - d, 0.0, 1.0) * (gem ? 120 : 60))));
  });
  // Along the diagonal from the lower left (the grip) to the upper right.
  const auto at = [s](double t, double off) {
    const double k = std::numbers::sqrt2 / 2;
    const double x = s * 0.12 + (s * 0.76) * t, y = s * 0.88 - (s * 0.76) * t;
    return Vec{x + off * k, y + off * k};
  };
  switch (arm) {
    case Arm::Sword: {
      const Shape blade =
          convex({at(0.32, -4 * u), at(0.32, 4 * u), at(0.9, 3 * u), at(1.0, 0), at(0.9, -3 * u)});
      emblem(c, blade, steel, 0, s, u);
      c.fill(polyline({at(0.34, 0), at(0.92, 0)}, 1 * u), withAlpha(kWhite, 200));
      emblem(c, polyline({at(0.29, -12 * u), at(0.29, 12 * u)}, 4 * u), kGold, 0, s, u);
      emblem(c, polyline({at(0.08, 0), at(0.27, 0)}, 5 * u), Colour{110, 50, 40, 255}, 0, s, u);
      emblem(c, circle(at(0.05, 0).x, at(0.05, 0).y, 4 * u), kGold, 0, s, u);
      if (gem) emblem(c, circle(at(0.29, 0).x, at(0.29, 0).y, 3.5 * u), *gem, 0, s, u);
      break;
    }
    case Arm::Bow: {
      // The limbs bend away from the string, which runs along the diagonal.
      std::vector<Vec> limb;
      for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        limb.push_back(at(0.05 + 0.9 * t, -22 * u * std::sin(kPi * t)));
      }
      c.fill(polyline({at(0.05, 0), at(0.95, 0)}, 1 * u), withAlpha(kCream, 230));
      c.fill(polyline(limb, 6.5 * u), withAlpha(kInk, 200));
      c.fill(polyline(limb, 4 * u), wood);
      for (const double t : {0.05, 0.95}) emblem(c, circle(at(t, 0).x, at(t, 0).y, 2.5 * u), steel, 0, s, u);
      emblem(c, polyline({at(0.44, -22 * u), at(0.56, -22 * u)}, 6 * u), Colour{110, 50, 40, 255}, 0, s, u);
      if (gem) emblem(c, circle(at(0.5, -22 * u).x, at(0.5, -22 * u).y, 3.5 * u), *gem, 0, s, u);
      break;
    }
    case Arm::Staff: {
      emblem(c, polyline({at(0.02, 0), at(0.78, 0)}, 4.5 * u), wood, 0, s, u);
      for (const double t : {0.2, 0.45}) c.fill(polyline({at(t, -3 * u), at(t, 3 * u)}, 1.6 * u), kGold);
      // The head: a ring of gold holding the orb.
      const Vec head = at(0.86, 0);
      c.fill(border(circle(head.x, head.y, 9 * u), 2.4 * u), kGold);
      const Colour orb = gem.value_or(Colour{120, 200, 250, 255});
      c.fill(circle(head.x, head.y, 7 * u), [&](double x, double y) {
        const double d = std::hypot(x - head.x + 2 * u, y - head.y + 2 * u) / (7 * u);
        return mix(shade(orb, 1.6), shade(orb, 0.8), d);
      });
      break;
    }
  }
  return c;
}

// The sample world's weapon pictures: the picture id a hero's window asks
// for (a starting role shares its picture with the role before it, 2 with 1,
// 4 with 3, 6 with 5; the others have their own id) and the kind of weapon
// its "arm" row gives.
struct WeaponPicture {
  int id;
  Arm arm;
};
constexpr WeaponPicture kWeaponPictures[] = {
    {1, Arm::Sword},  {3, Arm::Bow},    {5, Arm::Staff},  {11, Arm::Sword},    {12, Arm::Bow},
    {13, Arm::Staff}, {14, Arm::Staff}, {15, Arm::Sword}, {16, Arm::Staff},    {17, Arm::Sword},
    {18, Arm::Bow},   {19, Arm::Staff}, {20, Arm::Sword}, {21, Arm::Sword},    {22, Arm::Bow},
    {23, Arm::Staff}, {24, Arm::Staff}, {35, Arm::Sword}, {20001, Arm::Sword}, {20002, Arm::Bow}, {20003, Arm::Staff}};
// The sets a body armour can belong to ("sid" of the equipment of part 2):
// the main role's picture follows the set of what it wears.
constexpr int kBodySets[] = {1, 2, 10, 11, 12, 13, 14, 15};

// A rune tablet, 32.5 x 41.5 phone points: a stone in the skill's colour with
// its sign carved in; `lit` glows (the active rune), the other is dim.
Canvas drawRune(int skill, bool lit) {
  const double u = kUnit;
  Canvas c(static_cast<int>(32.5 * u), static_cast<int>(41.5 * u));
  const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
  const Colour hues[] = {{236, 96, 64, 255},
                         {96, 196, 240, 255},
                         {250, 156, 40, 255},
                         {120, 214, 100, 255},
                         {226, 196, 90, 255}};
  const Colour hue = hues[(skill - 1) % 5];
  const Colour stone = lit ? mix(Colour{70, 66, 80, 255}, hue, 0.35) : Colour{84, 82, 88, 255};
  if (lit) {
    c.fill(roundRect(0, 0, w, h, 9 * u), [&](double x, double y) {
      const double d = std::hypot((x - cx) / w, (y - cy) / h) * 2;
      return withAlpha(shade(hue, 1.5), static_cast<int>(std::lround(std::clamp(1 - d, 0.0, 1.0) * 180)));
    });
  }
  const Shape tablet = roundRect(3 * u, 2.5 * u, w - 3 * u, h - 2.5 * u, 6 * u);
  c.fill(border(tablet, 1.2 * u), withAlpha(kInk, 220));
  fillLit(c, tablet, stone, 0, h);
  c.fill(border(inset(tablet, 2 * u), 1 * u),
         lit ? withAlpha(kGold, 230) : withAlpha(Colour{140, 138, 146, 255}, 200));
  const Colour mark = lit ? shade(hue, 1.7) : Colour{120, 118, 126, 255};
  const double r = 8.5 * u;
  switch (skill) {
    case 1:  // a slash
      c.fill(polyline({{cx - r, cy + r}, {cx + r, cy - r}}, 3 * u), mark);
      c.fill(polyline({{cx - r * 0.2, cy + r}, {cx + r, cy - r * 0.2}}, 1.6 * u), mark);
      break;
    case 2:  // an arrow
      c.fill(polyline({{cx - r, cy + r}, {cx + r * 0.5, cy - r * 0.5}}, 2 * u), mark);
      c.fill(convex({{cx + r, cy - r}, {cx + r * 0.1, cy - r * 0.6}, {cx + r * 0.6, cy - r * 0.1}}), mark);
      break;
    case 3:  // a flame
      c.fill(
          unite(circle(cx, cy + r * 0.35, r * 0.6),
                convex({{cx - r * 0.58, cy + r * 0.2}, {cx, cy - r * 1.1}, {cx + r * 0.58, cy + r * 0.2}})),
          mark);
      c.fill(circle(cx, cy + r * 0.45, r * 0.28), stone);
      break;
    case 4:  // a leaf
      c.fill(intersect(circle(cx - r * 0.45, cy - r * 0.45, r * 1.05),
                       circle(cx + r * 0.45, cy + r * 0.45, r * 1.05)),
             mark);
      c.fill(polyline({{cx - r * 0.7, cy + r * 0.7}, {cx + r * 0.4, cy - r * 0.4}}, 1 * u), stone);
      break;
    default:  // a shield
      c.fill(unite(roundRect(cx - r * 0.8, cy - r, cx + r * 0.8, cy, r * 0.2),
                   convex({{cx - r * 0.8, cy - r * 0.1}, {cx + r * 0.8, cy - r * 0.1}, {cx, cy + r}})),
             mark);
      c.fill(polyline({{cx, cy - r * 0.7}, {cx, cy + r * 0.6}}, 1.2 * u), stone);
      break;
  }
  return c;
}

// The skills the sample world's weapons carry as runes (the "arm" rows' sk1
// and sk2): 1 a slash, 2 an arrow, 3 a flame, 4 a leaf, 5 a shield.
constexpr int kRuneSkills[] = {1, 2, 3, 4, 5};

void drawHeroWeapons(ImageWriter& out) {
  for (const WeaponPicture& picture : kWeaponPictures) {
    out.png(fmt::format("images/ui/weapon/{}.png", picture.id), drawWeapon(picture.arm, std::nullopt));
    if (picture.id > 6) continue;
    for (int set : kBodySets) {
      out.png(fmt::format("images/ui/weapon/{}_{}.png", picture.id, set),
              drawWeapon(picture.arm, colourOf(set * 7)));
    }
  }
  for (int skill : kRuneSkills) {
    out.png(fmt::format("images/ui/spirits/spirits{}_1.png", skill), drawRune(skill, true));
    out.png(fmt::format("images/ui/spirits/spirits{}_2.png", skill), drawRune(skill, false));
  }
}

// A mount's name plate (the mounts window hangs the description under it):
// the name in gold on a dark red ribbon, 160 x 40 (the pad's points; the
// phone halves it). The names are those of the sample world's "car" rows.
void drawMountNames(ImageWriter& out, platform::FontRasterizer& fonts) {
  const struct {
    int id;
    const char* name;
  } mounts[] = {{1, "青骢马"}, {2, "白鹤"}, {3, "黄骠马"}, {4, "黑熊"}, {5, "赤兔"}};
  for (const auto& mount : mounts) {
    Canvas c(160, 40);
    const Shape plate = roundRect(2, 4, 158, 36, 8);
    c.fill(plate, Colour{120, 30, 24});
    c.fill(border(inset(plate, 2), 1.5), Colour{226, 188, 104});
    platform::TextStyle style = centredText("STHeitiTC-Medium", 24, Colour{246, 214, 130});
    addShadow(style, Colour{40, 10, 6}, 1);
    c.text(fonts, mount.name, style, 0, 0, 160, 40);
    out.png(fmt::format("images/ui/carIcons/carname{}.png", mount.id), c);
  }
}

// A cut scene's picture, the size of the pad's screen (the phone's, in its
// retina pixels, fits inside with a little to spare): a sky fading from dawn
// to day above rows of hills and a sun whose height changes with the scene.
constexpr int kCutSceneWidth = 1024;
constexpr int kCutSceneHeight = 768;

Canvas drawCutScene(int number) {
  Canvas c(kCutSceneWidth, kCutSceneHeight);
  const double w = kCutSceneWidth, h = kCutSceneHeight;
  c.fill(roundRect(0, 0, w, h, 0), [h](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(250 - 120 * t), static_cast<int>(190 - 20 * t),
                  static_cast<int>(120 + 110 * t), 255};
  });
  c.fill(circle(w * (0.25 + 0.2 * number), h * (0.45 - 0.1 * number), 70), Colour{255, 236, 170});
  const Colour hills[] = {{92, 120, 96}, {62, 96, 70}, {40, 70, 50}};
  for (int row = 0; row < 3; ++row) {
    const double top = h * (0.55 + 0.12 * row);
    std::vector<Vec> points{{0, h}};
    for (int i = 0; i <= 16; ++i) {
      const double x = w * i / 16.0;
      points.push_back({x, top - 40 * std::sin(i * 0.9 + row * 1.7 + number)});
    }
    points.push_back({w, h});
    // The outline is not convex: fill it as columns of thin slices.
    for (std::size_t i = 1; i + 2 < points.size(); ++i) {
      c.fill(convex({points[i], points[i + 1], {points[i + 1].x, h}, {points[i].x, h}}), hills[row]);
    }
  }
  return c;
}

void drawCutScenes(ImageWriter& out) {
  for (int number : {1, 2}) {
    out.png(fmt::format("images/inbetweening/cg{}.png", number), drawCutScene(number));
  }
}

// The sample activities' banners (resource type 80, folder "activity"), the
// size of the pad's banner (the phone shows them at half in its retina
// pixels): a warm gradient, rings inside a gold rim, the activity's title and
// a line under it.
// The reward-code banner leaves a dark strip where its entry lies and room
// below for its button.
constexpr int kBannerWidth = 565;
constexpr int kBannerHeight = 474;

// The first top-up offer's body under its title: what a top-up gives (the
// package's ingots, its bonus ingots and the VIP rank its amount reaches) in
// three slots, what it takes, and the button that leads to the top-up shop
// (the banner's tap), 200 x 52 centred at y 424 from the top.
void drawFirstTopUpOffer(Canvas& c, platform::FontRasterizer& fonts) {
  const double w = c.width();
  const struct {
    Goods goods;
    int id;
    const char* label;
  } rewards[] = {
      {Goods::Purse, 103, "元宝"}, {Goods::Token, 104, "赠送元宝"}, {Goods::Chest, 311, "VIP特权"}};
  for (int i = 0; i < 3; ++i) {
    const double cx = w / 2 + (i - 1) * 140.0, cy = 250;
    const Shape slot = roundRect(cx - 48, cy - 48, cx + 48, cy + 48, 10);
    c.fill(slot, Colour{60, 24, 12, 200});
    c.fill(border(slot, 3), Colour{226, 188, 104});
    drawGoods(c, rewards[i].goods, rewards[i].id, cx, cy, 34, 2);
    platform::TextStyle label = centredText("STHeitiTC-Medium", 22, Colour{255, 240, 200});
    addShadow(label, Colour{40, 10, 6}, 2);
    c.text(fonts, rewards[i].label, label, cx - 70, cy + 52, 140, 30);
  }
  platform::TextStyle line = centredText("STHeitiTC-Medium", 24, Colour{255, 226, 140});
  addShadow(line, Colour{40, 10, 6}, 2);
  c.text(fonts, "任选一档充值，立即到账", line, 0, 340, w, 34);
  const Shape button = roundRect(w / 2 - 100, 398, w / 2 + 100, 450, 14);
  c.fill(button, Colour{196, 44, 30});
  c.fill(border(button, 3), Colour{255, 214, 120});
  platform::TextStyle press = centredText("STHeitiTC-Medium", 30, Colour{255, 248, 224});
  addShadow(press, Colour{80, 10, 6}, 2);
  c.text(fonts, "立即充值", press, w / 2 - 100, 398, 200, 52);
}

void drawActivityBanners(ImageWriter& out, platform::FontRasterizer& fonts) {
  const struct {
    const char* file;
    const char* title;
    const char* line;
    Colour top;
    Colour bottom;
    bool codeEntry;
  } banners[] = {
      {"code.png", "兑换码", "输入兑换码，领取好礼", {150, 40, 36}, {70, 16, 20}, true},
      {"firstpay.png", "首充大礼", "首次充值即享元宝加赠", {210, 120, 30}, {120, 40, 20}, false},
      {"site.png", "游戏官网", "最新消息与活动说明", {40, 90, 150}, {16, 34, 70}, false},
      {"merchant.png", "天天商人", "每日新货，限量出售", {40, 120, 80}, {14, 50, 34}, false},
  };
  for (const auto& banner : banners) {
    Canvas c(kBannerWidth, kBannerHeight);
    const double w = kBannerWidth, h = kBannerHeight;
    c.fill(roundRect(0, 0, w, h, 0), [&](double, double y) {
      const double t = y / h;
      return Colour{static_cast<int>(banner.top.r + (banner.bottom.r - banner.top.r) * t),
                    static_cast<int>(banner.top.g + (banner.bottom.g - banner.top.g) * t),
                    static_cast<int>(banner.top.b + (banner.bottom.b - banner.top.b) * t), 255};
    });
    // The rings are cut at the rim's inner line: the larger ones would
    // otherwise run over the rim and out to the banner's edge.
    const Shape outline = roundRect(6, 6, w - 6, h - 6, 10);
    for (int ring = 0; ring < 4; ++ring) {
      c.fill(intersect(border(circle(w * 0.82, h * 0.2, 60.0 + 34 * ring), 3), inset(outline, 3)),
             Colour{255, 236, 170, 60});
    }
    c.fill(border(outline, 3), Colour{226, 188, 104});
    platform::TextStyle title = centredText("STHeitiTC-Medium", 64, Colour{255, 226, 140});
    addShadow(title, Colour{40, 10, 6}, 3);
    c.text(fonts, banner.title, title, 0, 40, w, 100);
    platform::TextStyle line = centredText("STHeitiTC-Medium", 26, Colour{255, 246, 220});
    addShadow(line, Colour{40, 10, 6}, 2);
    c.text(fonts, banner.line, line, 0, 140, w, 40);
    if (std::string_view(banner.file) == "firstpay.png") drawFirstTopUpOffer(c, fonts);
    if (banner.codeEntry) {
      // The entry's strip: 435 x 40 from (64, 213) up, in the banner's
      // points from its lower-left corner.
      const Shape strip = roundRect(64, h - 253, 499, h - 213, 8);
      c.fill(strip, Colour{40, 20, 16, 220});
      c.fill(border(strip, 2), Colour{226, 188, 104});
    }
    out.png(std::string("activity/") + banner.file, c);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fmt::print(stderr, "Usage: vx_world_resources_tool RESOURCES_DIR BUNDLE_DIR\n");
    return 2;
  }
  const fs::path root(argv[1]);
  const fs::path bundle(argv[2]);
  platform::FontRasterizer fonts;
  if (!uiimages::loadFonts(fonts, bundle, "vx_world_resources_tool", {"STHeitiTC-Medium"})) return 1;
  // Only what this program owns is replaced.
  std::error_code error;
  for (const char* folder :
       {"images/ui/item", "images/ui/equipment", "images/ui/fate", "images/ui/jewel", "images/ui/carIcons",
        "images/inbetweening", "images/ui/task_icon", "images/ui/weapon", "images/ui/spirits", "activity"}) {
    fs::remove_all(root / folder, error);
  }
  // PNG pictures only: the JPEG settings are never used.
  ImageWriter out{root, "vx_world_resources_tool", Colour{}, 85};
  drawIcons(out);
  drawQuestPictures(out);
  drawHeroWeapons(out);
  drawMountNames(out, fonts);
  drawCutScenes(out);
  drawActivityBanners(out, fonts);
  fmt::print("vx_world_resources_tool: {} files\n", out.files);
  return out.ok ? 0 : 1;
}
