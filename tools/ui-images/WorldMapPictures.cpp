// The world map's pictures: the full-screen land with its roads between the
// seven chapter places, the chapter name plates and the back button.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// The arrival places of the seven slots in phone points from the centre
// (y up), where the roads meet.
constexpr std::array<Vec, 7> kWorldMapStops{{
    {0, 0}, {110, -5}, {-72.5, -10}, {-167.5, 10}, {137.5, -70}, {-66, -97.5}, {40, 10}}};

// The land: sea at the edges, a wide island with hills, a river and the
// roads that join the chapter places. `u` is pixels per phone point.
void drawWorldLand(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2;
  auto at = [&](Vec p) { return Vec{cx + p.x * u, cy - p.y * u}; };
  c.fill(roundRect(0, 0, w, h, 0), [h](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(46 + 20 * t), static_cast<int>(92 + 26 * t), static_cast<int>(128 + 18 * t),
                  255};
  });
  const Shape island = unite(unite(ellipse(cx - 40 * u, cy + 5 * u, 230 * u, 125 * u),
                                   ellipse(cx + 120 * u, cy + 40 * u, 140 * u, 95 * u)),
                             ellipse(cx - 90 * u, cy + 80 * u, 120 * u, 70 * u));
  c.fill(inset(island, -6 * u), Colour{214, 200, 150});  // the shore
  c.fill(island, [cy, u](double, double y) {
    const double t = (y - cy) / (160 * u);
    return Colour{static_cast<int>(150 + 30 * t), static_cast<int>(164 + 16 * t), static_cast<int>(98 + 10 * t),
                  255};
  });
  // Hills in the north-west and north-east.
  const Colour hill{118, 108, 80}, snow{236, 232, 222};
  const std::array<Vec, 5> hills{{{-150, 90}, {-120, 100}, {-95, 85}, {150, 70}, {180, 60}}};
  for (const Vec p : hills) {
    const Vec top = at(p);
    c.fill(convex({{top.x, top.y}, {top.x - 20 * u, top.y + 28 * u}, {top.x + 20 * u, top.y + 28 * u}}), hill);
    c.fill(convex({{top.x, top.y}, {top.x - 6 * u, top.y + 8 * u}, {top.x + 6 * u, top.y + 8 * u}}), snow);
  }
  // A river from the hills to the southern sea.
  std::vector<Vec> river;
  for (const Vec p : std::array<Vec, 5>{{{-110, 80}, {-60, 45}, {-20, 30}, {10, -40}, {-10, -150}}}) {
    river.push_back(at(p));
  }
  c.fill(polyline(river, 5 * u), Colour{70, 124, 160});
  // Woods: round tree tops scattered over the plain, clear of the places.
  std::uint32_t state = 17;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / static_cast<double>(1u << 24);
  };
  for (int i = 0; i < 40; ++i) {
    const Vec q{(next() - 0.5) * 360, (next() - 0.5) * 180};
    const Vec p = at(q);
    if (island(p.x, p.y) > -8 * u) continue;
    bool nearStop = false;
    for (const Vec s : kWorldMapStops) {
      nearStop = nearStop || ((q.x - s.x) * (q.x - s.x) + (q.y - s.y) * (q.y - s.y) < 40 * 40);
    }
    if (!nearStop) c.fill(circle(p.x, p.y, 5 * u), Colour{78, 112, 58});
  }
  // The roads: dashes between neighbouring places, out from the first
  // chapter's in the middle.
  const Colour road{122, 86, 48, 220};
  constexpr std::array<std::array<int, 2>, 6> kWorldMapRoads{{{0, 2}, {2, 3}, {0, 6}, {6, 1}, {1, 4}, {0, 5}}};
  for (const auto& [from, to] : kWorldMapRoads) {
    const Vec a = at(kWorldMapStops[static_cast<std::size_t>(from)]);
    const Vec b = at(kWorldMapStops[static_cast<std::size_t>(to)]);
    for (int k = 1; k < 12; k += 2) {
      const double t0 = k / 12.0, t1 = (k + 0.6) / 12.0;
      c.fill(polyline({{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
                       {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}},
                      2 * u),
             road);
    }
  }
  // A place marker under each stop: a flat ring where the figure lands.
  for (const Vec p : kWorldMapStops) {
    const Vec s = at(p);
    c.fill(border(ellipse(s.x, s.y, 16 * u, 6 * u), 2 * u), Colour{96, 60, 30, 200});
  }
  // A darker rim round the screen, as an old map has.
  c.fill(border(roundRect(0, 0, w, h, 0), 6 * u), withAlpha(kWoodDark, 150));
}

// A chapter's name plate: a dark red board with a gold edge and its title.
void drawWorldChapterPlate(Canvas& c, platform::FontRasterizer& fonts, const std::string& title, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u);
  c.fill(plate, kGoldDark);
  c.fill(inset(plate, 1.5 * u), Colour{132, 36, 28});
  auto style = centredText(kCjkFont, h * 0.5, Colour{248, 220, 130});
  addShadow(style, Colour{40, 10, 4}, 1 * u);
  c.text(fonts, title, style, 0, 0, w, h);
}

}  // namespace

void drawWorldMapPictures(Painter& p) {
  // The land is a JPEG of large smooth areas: a lower quality keeps it small.
  const int quality = p.out.jpegQuality;
  p.out.jpegQuality = 70;
  p.both({"images/ui/world/world.jpg", 568, 320, 1024, 768}, drawWorldLand);
  p.out.jpegQuality = quality;

  static constexpr std::array<const char*, 7> kTitles{"第一章", "第二章", "第三章", "第四章",
                                                     "第五章", "第六章", "第七章"};
  for (std::size_t i = 0; i < kTitles.size(); ++i) {
    const std::string name = "images/ui/world/" + std::to_string(i + 1) + ".png";
    p.both({name.c_str(), 48, 18, 96, 36},
           [&](Canvas& c, double u) { drawWorldChapterPlate(c, p.fonts, kTitles[i], u); });
  }
  p.both({"images/ui/button/bt_back.png", 30, 30, 60, 60}, [](Canvas& c, double u) {
    drawRoundButton(c, Colour{150, 96, 40}, false, u, [&c, u](Vec o, double r) {
      c.fill(polyline({{o.x + r * 0.35, o.y - r * 0.45}, {o.x - r * 0.3, o.y}, {o.x + r * 0.35, o.y + r * 0.45}},
                      3 * u),
             kWhite);
    });
  });
}

}  // namespace uiimages
