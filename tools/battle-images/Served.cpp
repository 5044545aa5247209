// The battle pictures the stand-in's resource server hands out: backgrounds
// (type 11), effect packs (type 13), skill names (type 14), and the head
// icons of the monsters and recruited heroes the battle shows.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "tools/battle-images/BattleImages.h"
#include "tools/ui-images/PackWriter.h"

using namespace uiimages;

namespace battleimages {

namespace {

constexpr double kPi = std::numbers::pi;

Colour mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Colour{static_cast<int>(std::lround(a.r + (b.r - a.r) * t)), static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
                static_cast<int>(std::lround(a.b + (b.b - a.b) * t)), static_cast<int>(std::lround(a.a + (b.a - a.a) * t))};
}

Shape whole(const Canvas& c) { return roundRect(0, 0, c.width(), c.height(), 0); }

// A scene: sky and far land above the horizon, the battle ground below it,
// in bands of colour (the ground gets lighter toward the viewer).
struct Scene {
  Colour skyTop, skyLow, far, groundFar, groundNear;
  double horizon;  // share of the height: high, so that the far side's back
                   // rows (up to about 0.79 of the height) stand on the ground
};

Scene sceneOf(const std::string& name) {
  if (name == "fstage02") return {{150, 190, 230}, {225, 230, 235}, {120, 110, 100}, {150, 140, 125}, {190, 178, 160}, 0.20};
  if (name == "fstage03") return {{10, 16, 40}, {40, 50, 90}, {20, 30, 50}, {40, 60, 70}, {70, 90, 90}, 0.22};
  if (name == "fsyspvp") return {{120, 160, 220}, {230, 210, 180}, {150, 90, 60}, {200, 170, 120}, {230, 205, 160}, 0.21};
  if (name == "fboss01" || name == "sysbossfight")
    return {{60, 10, 10}, {200, 80, 30}, {40, 20, 20}, {70, 40, 35}, {100, 60, 50}, 0.22};
  if (name == "skyfight")
    return {{40, 90, 170}, {175, 205, 240}, {90, 110, 150}, {120, 130, 150}, {160, 165, 175}, 0.24};
  if (name == "fdeep01" || name == "fabyss")
    return {{20, 10, 30}, {70, 40, 100}, {40, 25, 60}, {60, 45, 80}, {90, 70, 110}, 0.20};
  return {{110, 170, 230}, {210, 230, 240}, {90, 140, 90}, {110, 160, 80}, {150, 190, 100}, 0.22};
}

void drawBackground(ImageWriter& out, const std::string& name) {
  constexpr int W = 1024, H = 768;
  Canvas c(W, H);
  const Scene s = sceneOf(name);
  const double horizon = H * s.horizon;
  c.fill(whole(c), [&](double, double y) {
    if (y < horizon) return mix(s.skyTop, s.skyLow, y / horizon);
    // Bands a few pixels high, so the picture packs small.
    const double t = std::floor((y - horizon) / (H - horizon) * 12) / 12;
    return mix(s.groundFar, s.groundNear, t);
  });
  // Far land: hills, roofs, stands or crags by scene.
  std::vector<Vec> ridge{{0, horizon + 2}};
  for (int i = 0; i <= 16; ++i) {
    const double x = W * i / 16.0;
    double h = 36 + 20 * std::sin(i * 1.7 + name.size()) + 14 * std::sin(i * 0.6);
    if (name == "fstage02") h = (i % 2 == 0) ? 90 : 60;
    ridge.push_back({x, horizon - h});
  }
  ridge.push_back({W, horizon + 2});
  for (std::size_t i = 1; i + 1 < ridge.size(); ++i) {
    c.fill(convex({{ridge[i].x - W / 32.0, horizon + 2}, ridge[i], {ridge[i].x + W / 32.0 + 40, horizon + 2}}), s.far);
  }
  if (name == "fstage02") {
    // The player scales the picture to the screen's width; a screen of
    // another shape leaves off at most a twentieth of its top (38 rows) and
    // the rest at its bottom. The roofs stay below kTallPhoneTop, where the
    // picture's top was when both ends lost alike, so that the tall phone
    // shows sky over them; the houses stand a little into the far ground to
    // keep their height.
    constexpr double kTallPhoneTop = 96;
    const double peak = kTallPhoneTop + 6, eaves = peak + 28, base = horizon + 24;
    for (int i = 0; i < 8; ++i) {
      const double x = 20 + i * 128;
      c.fill(roundRect(x, eaves - 2, x + 96, base, 2), Colour{200, 190, 170, 255});
      c.fill(convex({{x - 12, eaves}, {x + 48, peak}, {x + 108, eaves}}), Colour{70, 70, 80, 255});
      c.fill(roundRect(x + 36, base - 34, x + 60, base, 2), Colour{110, 70, 40, 255});
    }
    // Paving stones on the ground.
    for (int row = 0; row < 8; ++row) {
      const double y = horizon + 30 + row * row * 7.0 + row * 20;
      c.fill(roundRect(0, y, W, y + 2, 0), withAlpha(Colour{90, 80, 70}, 90));
    }
  }
  if (name == "fstage03") {
    c.fill(circle(W * 0.78, horizon * 0.35, 40), Colour{250, 245, 210, 255});
    c.fill(roundRect(0, horizon + 4, W, horizon + 30, 12), Colour{40, 70, 120, 200});
  }
  if (name == "fsyspvp") {
    const Shape ring = ellipse(W / 2.0, horizon + (H - horizon) / 2, W * 0.46, (H - horizon) * 0.42);
    c.fill(border(ring, 8), Colour{160, 60, 40, 255});
    for (int i = 0; i < 6; ++i) {
      const double x = 90 + i * 170;
      c.fill(roundRect(x, horizon - 150, x + 6, horizon, 2), Colour{120, 78, 40, 255});
      c.fill(convex({{x + 6, horizon - 150}, {x + 60, horizon - 132}, {x + 6, horizon - 114}}), colourOf(i * 5 + 1));
    }
  }
  if (name == "fboss01") {
    for (int i = 0; i < 7; ++i) {
      const double x = 60 + i * 150, y = horizon + 60 + (i % 3) * 110;
      c.fill(polyline({{x, y}, {x + 40, y + 20}, {x + 70, y + 10}, {x + 110, y + 40}}, 5), Colour{255, 120, 30, 255});
    }
  }
  if (name == "fdeep01" || name == "fabyss") {
    for (int i = 0; i < 9; ++i) {
      const double x = 40 + i * 120;
      c.fill(convex({{x, 0}, {x + 50, 0}, {x + 25, 60.0 + (i % 3) * 40}}), Colour{50, 30, 70, 255});
    }
  }
  if (name == "fstage01" || name.rfind("fstage", 0) != 0) {
    // Tufts of grass and stones scattered on the ground.
    for (int i = 0; i < 18; ++i) {
      const double x = std::fmod(i * 379.0, W), y = horizon + 20 + std::fmod(i * 211.0, H - horizon - 30);
      c.fill(ellipse(x, y, 10 + (i % 4) * 3, 5 + (i % 3)), shade(s.groundNear, 0.8));
    }
  }
  out.png("images/fight/fbg/" + name + ".png", c);
}

// ---- Effect packs ----

// Frame t of n of effect `id`, over the target (u: anchored at its bottom
// centre) or under it (d: centred on the ground).
void drawEffectUp(Canvas& c, int id, int t, int n) {
  const double w = c.width(), h = c.height();
  // The pack's frames stand with their bottom about 50 below the feet (the
  // character puts them at its effect offset): the middle of a body is
  // about a third from the top.
  const double cx = w / 2, cy = h * 0.32;
  const double p = (t + 1.0) / n;
  const double fade = 1 - 0.75 * std::max(0.0, (p - 0.6) / 0.4);
  const Colour colour = colourOf(id * 13);
  const int alpha = static_cast<int>(230 * fade);
  switch ((id - 1) % 10) {
    case 0:  // a slash
    case 3: {  // a cross slash
      const auto stroke = arc(cx, cy, 50, -kPi * 0.9 + p * 0.4, -kPi * 0.9 + p * 2.2, 14);
      c.fill(polyline(stroke, 8 * fade + 2), withAlpha(Colour{255, 255, 255}, alpha));
      c.fill(polyline(stroke, 3), withAlpha(colour, alpha));
      if ((id - 1) % 10 == 3) {
        c.fill(polyline({{cx - 50 * p, cy - 50 * p}, {cx + 50 * p, cy + 50 * p}}, 6), withAlpha(Colour{255, 80, 60}, alpha));
        c.fill(polyline({{cx + 50 * p, cy - 50 * p}, {cx - 50 * p, cy + 50 * p}}, 6), withAlpha(Colour{255, 80, 60}, alpha));
      }
      break;
    }
    case 1:  // an arrow's burst
    case 4: {  // a shining streak
      for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8;
        c.fill(polyline({{cx + 10 * std::cos(a), cy + 10 * std::sin(a)},
                         {cx + (20 + 50 * p) * std::cos(a), cy + (20 + 50 * p) * std::sin(a)}},
                        4),
               withAlpha(colour, alpha));
      }
      if ((id - 1) % 10 == 4) c.fill(polyline({{cx - 70, cy - 60 + 40 * p}, {cx + 10, cy}}, 6), withAlpha(Colour{255, 240, 150}, alpha));
      break;
    }
    case 2:  // a spell's orb
    case 6: {  // a healing wave
      c.fill(circle(cx, cy, 14 + 40 * p), withAlpha(colour, alpha / 3));
      c.fill(border(circle(cx, cy, 14 + 40 * p), 4), withAlpha(shade(colour, 1.3), alpha));
      for (int i = 0; i < 6; ++i) {
        const double a = 2 * kPi * i / 6 + p * 2;
        c.fill(circle(cx + 40 * p * std::cos(a), cy + 40 * p * std::sin(a), 5), withAlpha(Colour{255, 255, 255}, alpha));
      }
      break;
    }
    case 5: {  // flames
      for (int i = 0; i < 5; ++i) {
        const double x = cx - 50 + i * 25, base = h - 6;
        const double top = base - 40 - 50 * std::fabs(std::sin(p * kPi + i));
        c.fill(convex({{x - 14, base}, {x + 14, base}, {x + 3, top}}), withAlpha(Colour{255, 120, 30}, alpha));
        c.fill(convex({{x - 7, base}, {x + 7, base}, {x + 2, top + 25}}), withAlpha(Colour{255, 230, 90}, alpha));
      }
      break;
    }
    case 7: {  // a shield dome
      const Shape dome = intersect(circle(cx, h - 10, 40 + 20 * p), roundRect(0, 0, w, h - 10, 0));
      c.fill(dome, withAlpha(Colour{120, 180, 255}, alpha / 3));
      c.fill(border(dome, 4), withAlpha(Colour{200, 230, 255}, alpha));
      break;
    }
    case 8: {  // fangs
      for (int i = 0; i < 4; ++i) {
        const double x = cx - 30 + i * 20;
        c.fill(convex({{x - 7, cy - 40 + 20 * p}, {x + 7, cy - 40 + 20 * p}, {x, cy - 5 + 20 * p}}), withAlpha(Colour{250, 250, 240}, alpha));
        c.fill(convex({{x - 7, cy + 40 - 20 * p}, {x + 7, cy + 40 - 20 * p}, {x, cy + 5 - 20 * p}}), withAlpha(Colour{250, 250, 240}, alpha));
      }
      c.fill(circle(cx, cy, 8 + 20 * p), withAlpha(Colour{200, 20, 20}, alpha / 2));
      break;
    }
    default: {  // a quake: rocks thrown up
      for (int i = 0; i < 6; ++i) {
        const double x = cx - 60 + i * 24, y = h - 10 - 80 * p * (1 - p) * 4 * (0.6 + 0.1 * i);
        c.fill(convex({{x - 8, y}, {x + 6, y - 4}, {x + 9, y + 8}, {x - 5, y + 10}}), withAlpha(Colour{130, 100, 70}, alpha));
      }
      break;
    }
  }
}

void drawEffectDown(Canvas& c, int id, int t, int n) {
  const double w = c.width(), h = c.height();
  const double p = (t + 1.0) / n;
  const Colour colour = colourOf(id * 13);
  const Shape ring = ellipse(w / 2, h / 2, 20 + (w / 2 - 24) * p, 8 + (h / 2 - 10) * p);
  c.fill(ring, withAlpha(colour, static_cast<int>(80 * (1 - p) + 20)));
  c.fill(border(ring, 3), withAlpha(shade(colour, 1.3), static_cast<int>(220 * (1 - p * 0.7))));
}

}  // namespace

void drawBackgrounds(ImageWriter& out, const World& world) {
  for (const std::string& name : world.backgrounds) drawBackground(out, name);
}

void drawEffectPacks(ImageWriter& out, const World& world) {
  constexpr int kFrames = 6;
  for (int id : world.effects) {
    const std::string name = std::to_string(id);
    PackWriter pack(out, "images/fight/eff/effects", name);
    for (int t = 0; t < kFrames; ++t) {
      Canvas up(160, 160);
      drawEffectUp(up, id, t, kFrames);
      pack.add(fmt::format("u/{}.png", t), up);
    }
    for (int t = 0; t < kFrames; ++t) {
      Canvas down(220, 90);
      drawEffectDown(down, id, t, kFrames);
      pack.add(fmt::format("d/{}.png", t), down);
    }
    pack.close();
  }
}

void drawSkillNames(ImageWriter& out, platform::FontRasterizer& fonts, const World& world) {
  for (const World::Skill& skill : world.skills) {
    Canvas c(260, 70);
    const Shape band = convex({{10, 8}, {250, 8}, {236, 62}, {24, 62}});
    c.fill(band, Colour{60, 10, 10, 170});
    c.fill(border(band, 2), Colour{240, 190, 80, 230});
    drawOutlined(c, fonts, skill.name, outlinedText(kCjkFont, 36, Colour{255, 220, 90, 255}, Colour{80, 20, 0, 255}, 4), 10, 6,
           240, 58);
    out.png(fmt::format("images/fight/sname/skilltxt{}.png", skill.id), c);
  }
}

namespace {

// A role's head filling the canvas (square), in the round plate of the
// bundle's heads of the starting roles: the body's colour behind, the
// shoulders in it, the face and the hair (white, and a beard, for the old
// hero 35), a gold rim.
void drawRoleHead(Canvas& c, const World::Role& role) {
  const double k = c.width() / 120.0;
  const Colour body = colourOf(role.id * 11);
  const Colour skin{238, 206, 170, 255};
  const Colour hair = role.id == 35 ? Colour{210, 210, 215, 255} : Colour{40, 34, 30, 255};
  const Shape plate = circle(60 * k, 60 * k, 58 * k);
  c.fill(plate, shade(body, 0.4));
  const Shape inside = inset(plate, 4 * k);
  if (role.female) c.fill(intersect(inside, roundRect(28 * k, 44 * k, 92 * k, 100 * k, 14 * k)), hair);
  c.fill(intersect(inside, ellipse(60 * k, 118 * k, 44 * k, 32 * k)), body);
  c.fill(circle(60 * k, 56 * k, 26 * k), skin);
  c.fill(intersect(circle(60 * k, 53 * k, 28 * k), roundRect(0, 0, 120 * k, 44 * k, 0)), hair);
  c.fill(circle(51 * k, 60 * k, 3 * k), Colour{34, 30, 40, 255});
  c.fill(circle(69 * k, 60 * k, 3 * k), Colour{34, 30, 40, 255});
  if (role.id == 35) c.fill(convex({{48 * k, 70 * k}, {72 * k, 70 * k}, {60 * k, 94 * k}}), hair);
  c.fill(border(plate, 4 * k), Colour{236, 194, 84, 255});
}

}  // namespace

namespace {

// A boss's portrait filling the 120 x 120 canvas, face on and the same
// both ways (the battle mirrors a rival's head): head and shoulders of its
// battle figure (the bearded chief in its colour, iron-studded pauldrons;
// the black dragon's horned head for monster 43) on a dark red plate in a
// gold rim. The boss panel stands it on its bottom edge.
void drawBossPortrait(Canvas& c, int id) {
  const Shape plate = roundRect(3, 3, 117, 117, 14);
  c.fill(plate, [](double, double y) {
    const double t = std::clamp(y / 120.0, 0.0, 1.0);
    return Colour{static_cast<int>(110 - 60 * t), static_cast<int>(30 - 12 * t),
                  static_cast<int>(26 - 10 * t), 255};
  });
  const Shape inside = inset(plate, 4);
  c.fill(intersect(inside, circle(60, 50, 46)), Colour{150, 50, 36, 120});
  const Colour ink{34, 30, 40, 255};
  if (id == 43) {
    const Colour scale{40, 44, 60, 255};
    const Colour horn{200, 190, 150, 255};
    c.fill(intersect(inside, roundRect(36, 80, 84, 130, 18)), scale);
    c.fill(intersect(inside, roundRect(50, 84, 70, 130, 8)), Colour{120, 90, 150, 255});
    c.fill(convex({{40, 40}, {18, 8}, {50, 34}}), horn);
    c.fill(convex({{80, 40}, {102, 8}, {70, 34}}), horn);
    c.fill(ellipse(60, 54, 34, 28), scale);
    c.fill(roundRect(42, 62, 78, 94, 12), shade(scale, 1.3));
    c.fill(circle(52, 82, 2.5), ink);
    c.fill(circle(68, 82, 2.5), ink);
    c.fill(polyline({{46, 90}, {74, 90}}, 2), Colour{160, 30, 30, 255});
    for (const double x : {46.0, 74.0}) {
      c.fill(circle(x, 50, 5), Colour{255, 80, 40, 255});
      c.fill(circle(x, 50, 1.6), Colour{255, 230, 160, 255});
    }
    c.fill(polyline({{38, 84}, {22, 96}, {14, 112}}, 2), withAlpha(horn, 220));
    c.fill(polyline({{82, 84}, {98, 96}, {106, 112}}, 2), withAlpha(horn, 220));
  } else {
    const Colour body = colourOf(id * 3);
    const Colour hair{40, 34, 30, 255};
    const Colour skin{238, 206, 170, 255};
    // Broad shoulders in the figure's colour, with studded pauldrons.
    const Shape torso = intersect(inside, roundRect(12, 88, 108, 150, 26));
    c.fill(torso, shade(body, 0.6));
    c.fill(inset(torso, 2.5), body);
    for (const double x : {22.0, 98.0}) {
      c.fill(intersect(inside, circle(x, 96, 15)), shade(body, 0.75));
      c.fill(circle(x, 92, 3), Colour{110, 110, 120, 255});
    }
    c.fill(roundRect(50, 70, 70, 92, 5), shade(skin, 0.85));
    // Head: the face, the hair, a scowl and the chief's beard.
    c.fill(circle(60, 52, 26), skin);
    c.fill(intersect(circle(60, 49, 28), roundRect(0, 0, 120, 40, 0)), hair);
    c.fill(polyline({{44, 44}, {55, 49}}, 3.5), hair);
    c.fill(polyline({{76, 44}, {65, 49}}, 3.5), hair);
    c.fill(circle(51, 55, 3.2), ink);
    c.fill(circle(69, 55, 3.2), ink);
    c.fill(convex({{38, 62}, {82, 62}, {60, 104}}), shade(hair, 1.2));
    c.fill(polyline({{53, 68}, {67, 68}}, 2.5), Colour{120, 40, 30, 255});
  }
  c.fill(border(plate, 4), Colour{236, 194, 84, 255});
}

}  // namespace

void drawHeadIcons(ImageWriter& out, const World& world) {
  // Monster heads (resource type 61), 120 x 120 like the role heads; a
  // boss's is its portrait.
  for (int id : world.monsterIcons) {
    Canvas c(120, 120);
    if (world.bossIcons.count(id)) {
      drawBossPortrait(c, id);
      out.png(fmt::format("images/ui/characterIcon/monster_icon/monster_icon_{}.png", id), c);
      continue;
    }
    const Colour fur = colourOf(id * 3);
    c.fill(roundRect(4, 4, 116, 116, 16), shade(fur, 0.4));
    c.fill(circle(60, 66, 38), fur);
    c.fill(convex({{30, 40}, {38, 12}, {50, 34}}), shade(fur, 0.7));
    c.fill(convex({{90, 40}, {82, 12}, {70, 34}}), shade(fur, 0.7));
    c.fill(circle(46, 60, 6), Colour{250, 220, 40, 255});
    c.fill(circle(74, 60, 6), Colour{250, 220, 40, 255});
    c.fill(polyline({{50, 84}, {60, 90}, {70, 84}}, 3), shade(fur, 0.35));
    out.png(fmt::format("images/ui/characterIcon/monster_icon/monster_icon_{}.png", id), c);
  }
  // The heads of the roles the bundle has none for (the bundle holds the six
  // starting roles' own): the big head (type 60, 60 phone points) and the
  // small one of the team list beside the player's head (type 63, 29).
  for (const World::Role& role : world.roles) {
    if (role.id >= 1 && role.id <= 6) continue;
    Canvas big(120, 120);
    drawRoleHead(big, role);
    out.png(fmt::format("images/ui/characterIcon/head_icon/player_icon_{}.png", role.id), big);
    Canvas small(58, 58);
    drawRoleHead(small, role);
    out.png(fmt::format("images/ui/characterIcon/team_icon/player_steam_{}.png", role.id), small);
  }
  // Every role's thumbnail (type 24, the bundle has none): the hero from the
  // waist up, which the recruit cards and the partner card of a hero who
  // joins show; 113 x 147, the pad's points (the phone's retina halves it).
  for (const World::Role& role : world.roles) {
    Canvas c(113, 147);
    const Colour body = colourOf(role.id * 11);
    c.fill(roundRect(24, 92, 89, 160, 22), body);
    c.fill(roundRect(50, 84, 63, 104, 4), Colour{238, 206, 170, 255});
    c.fill(circle(56.5, 62, 26), Colour{238, 206, 170, 255});
    c.fill(intersect(circle(56.5, 58, 28), roundRect(20, 20, 93, 52, 0)),
           role.id == 35 ? Colour{210, 210, 215, 255} : Colour{40, 34, 30, 255});
    c.fill(circle(47, 64, 3.2), Colour{34, 30, 40, 255});
    c.fill(circle(66, 64, 3.2), Colour{34, 30, 40, 255});
    out.png(fmt::format("images/ui/characterIcon/recruit_icon/player_dj_{}.png", role.id), c);
  }
  // The hidden variant of every thumbnail (a recruit card before its hero is
  // revealed): the same outline as a dark silhouette in a faint glow.
  for (const World::Role& role : world.roles) {
    Canvas c(113, 147);
    const Shape figure = unite(unite(roundRect(24, 92, 89, 160, 22), roundRect(50, 84, 63, 104, 4)),
                               unite(circle(56.5, 62, 26), circle(56.5, 58, 28)));
    const Shape glow =
        unite(roundRect(21, 89, 92, 163, 25), unite(circle(56.5, 62, 29), circle(56.5, 58, 31)));
    c.fill(glow, Colour{120, 130, 170, 70});
    c.fill(figure, Colour{24, 22, 34, 255});
    out.png(fmt::format("images/ui/characterIcon/recruit_icon/player_dj_{}_1.png", role.id), c);
  }
}

}  // namespace battleimages
