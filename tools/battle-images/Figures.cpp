// The battle figures (resource type 12): one pack per figure name, each with
// the five animations in both directions: 1 for the side across the field,
// which faces right and down toward the player's side, and 2 for the
// player's own side, which faces left and up, seen from behind.
#include <cmath>
#include <functional>
#include <numbers>

#include <fmt/format.h>

#include "tools/battle-images/BattleImages.h"
#include "tools/ui-images/PackWriter.h"

using namespace uiimages;

namespace battleimages {

namespace {

constexpr double kPi = std::numbers::pi;

const Colour kSkin{238, 206, 170, 255};
const Colour kInk{34, 30, 40, 255};
const Colour kSteel{214, 218, 228, 255};
const Colour kWood{120, 78, 40, 255};

// The animations, their folder and their frame count. The standing loop has four frames, the attack five and
// the skill six (the blow lands on the frame after the first half, where the client hands back), block and
// hurt two.
struct Kind {
  const char* folder;
  int frames;
};
constexpr Kind kKinds[] = {{"battle-stand", 4},
                           {"battle-attack", 5},
                           {"battle-attackex", 6},
                           {"battle-block", 2},
                           {"battle-gethit", 2}};

// Where a frame of an animation stands.
struct Pose {
  double bob = 0;      // the whole body down by this much
  double lean = 0;     // the upper body forward by this much
  double arm = 0;      // the weapon arm's angle: 0 resting, 1 raised back, -1 struck through
  double aura = 0;     // the skill's glow, 0 to 1
  double flash = 0;    // the red of a hit, 0 to 1
  bool guard = false;  // arms and weapon raised across the body
  bool swing = false;  // the trail of a blow
};

Pose poseOf(const Kind& kind, int frame) {
  Pose p;
  const std::string folder = kind.folder;
  if (folder == "battle-stand") {
    const double bobs[] = {0, 1, 2, 1};
    p.bob = bobs[frame % 4];
  } else if (folder == "battle-attack") {
    const double arms[] = {0.5, 1.0, -1.0, -0.6, -0.2};
    const double leans[] = {-3, -5, 10, 6, 2};
    p.arm = arms[frame];
    p.lean = leans[frame];
    p.swing = frame == 2;
  } else if (folder == "battle-attackex") {
    const double arms[] = {0.4, 0.8, 1.0, -1.0, -0.7, -0.3};
    const double leans[] = {-2, -4, -6, 12, 8, 3};
    const double auras[] = {0.4, 0.8, 1.0, 1.0, 0.6, 0.3};
    p.arm = arms[frame];
    p.lean = leans[frame];
    p.aura = auras[frame];
    p.swing = frame == 3;
  } else if (folder == "battle-block") {
    p.guard = true;
    p.lean = frame == 0 ? -6 : -3;
    p.bob = frame == 0 ? 3 : 1;
  } else {
    p.flash = frame == 0 ? 1.0 : 0.4;
    p.lean = frame == 0 ? -8 : -4;
    p.bob = frame == 0 ? 2 : 1;
  }
  return p;
}

Colour reddened(Colour c, double flash) {
  return Colour{static_cast<int>(c.r + (255 - c.r) * flash * 0.6), static_cast<int>(c.g * (1 - flash * 0.5)),
                static_cast<int>(c.b * (1 - flash * 0.5)), c.a};
}

enum class Weapon { Blade, Bow, Staff, Saber, Hammer };

// How a human figure looks.
struct Look {
  Colour body;
  Colour hair{40, 34, 30, 255};
  bool longHair = false;
  Weapon weapon = Weapon::Blade;
  Colour plate{0, 0, 0, 0};  // a suit's chest plate, when alpha is set
  bool mask = false;
  bool beard = false;
  double bulk = 1;  // broader shoulders
};

// The skill's gathering power: a few sparks round the figure (a glow over
// the whole figure would cost the packs much of their size).
void drawAura(Canvas& c, double cx, double feet, double height, double strength, Colour colour) {
  if (strength <= 0) return;
  for (int i = 0; i < 5; ++i) {
    const double a = 2 * kPi * i / 5 + strength * 2;
    const Vec p{cx + 40 * std::cos(a), feet - height / 2 + (height / 2) * std::sin(a)};
    c.fill(convex({{p.x, p.y - 7 * strength}, {p.x + 3, p.y}, {p.x, p.y + 7 * strength}, {p.x - 3, p.y}}),
           withAlpha(shade(colour, 1.2), static_cast<int>(120 + 120 * strength)));
  }
}

// A human figure in a frame of `c`, feet at `feet`, facing `s` (1 right, -1
// left), from the front (dir 1) or the back (dir 2).
void drawHuman(Canvas& c, const Look& look, const Pose& pose, int dir, double feet) {
  const double s = dir == 1 ? 1 : -1;
  const double cx = c.width() / 2.0 - s * 6;
  const double k = look.bulk;
  const double hip = feet - 34 + pose.bob;
  const double shoulder = hip - 38 * k;
  const double top = shoulder + pose.lean * 0.2;
  const double ux = cx + s * pose.lean;  // the upper body, leaning
  drawAura(c, cx, feet, feet - shoulder + 40, pose.aura, Colour{255, 200, 60, 255});

  const Colour trousers = reddened(Colour{70, 64, 80, 255}, pose.flash);
  const Colour body = reddened(look.body, pose.flash);
  // Legs, one a step ahead of the other.
  // The shoes' soles on the row over `feet`.
  c.fill(polyline({{cx - 7, hip}, {cx - 7 - s * 6, feet - 3}}, 9 * k), trousers);
  c.fill(polyline({{cx + 7, hip}, {cx + 7 + s * 8, feet - 3}}, 9 * k), trousers);
  c.fill(ellipse(cx - 7 - s * 6, feet - 3, 7, 3), kInk);
  c.fill(ellipse(cx + 7 + s * 8, feet - 3, 7, 3), kInk);

  // The far arm behind the body.
  const Vec farShoulder{ux - s * 12 * k, top + 6};
  const Vec farHand = pose.guard ? Vec{ux + s * 14, top + 14} : Vec{ux - s * 16, top + 30};
  c.fill(polyline({farShoulder, farHand}, 7 * k), shade(body, 0.7));

  // Body.
  const Shape torso = roundRect(ux - 15 * k, top, ux + 15 * k, hip + 6, 7);
  c.fill(torso, shade(body, 0.6));
  c.fill(inset(torso, 2), body);
  if (look.plate.a > 0) {
    const Shape plate = roundRect(ux - 11 * k, top + 4, ux + 11 * k, hip - 6, 4);
    c.fill(plate, look.plate);
    c.fill(border(plate, 1.5), shade(look.plate, 0.5));
    c.fill(circle(ux - 14 * k, top + 3, 5), shade(look.plate, 0.8));
    c.fill(circle(ux + 14 * k, top + 3, 5), shade(look.plate, 0.8));
  }
  c.fill(roundRect(ux - 15 * k, hip - 4, ux + 15 * k, hip + 1, 1), Colour{110, 70, 40, 255});

  // Head: a face when seen from the front, hair from behind.
  const double hx = ux + s * 2, hy = top - 15;
  if (look.longHair) c.fill(roundRect(hx - 13, hy - 6, hx + 13, hy + 20, 7), shade(look.hair, 0.9));
  c.fill(circle(hx, hy, 13), reddened(kSkin, pose.flash));
  if (dir == 1) {
    c.fill(intersect(circle(hx, hy - 1, 14), roundRect(hx - 16, hy - 16, hx + 16, hy - 4, 0)), look.hair);
    c.fill(circle(hx + 4, hy + 1, 2), kInk);
    c.fill(circle(hx + 10, hy + 1, 2), kInk);
    if (look.mask) c.fill(roundRect(hx - 10, hy - 3, hx + 15, hy + 4, 2), Colour{30, 30, 30, 255});
    if (look.beard) c.fill(convex({{hx - 2, hy + 6}, {hx + 14, hy + 6}, {hx + 6, hy + 20}}), shade(look.hair, 1.2));
    c.fill(polyline({{hx + 5, hy + 8}, {hx + 10, hy + 8}}, 1.5), kInk);
  } else {
    c.fill(intersect(circle(hx, hy - 1, 14), roundRect(hx - 16, hy - 16, hx + 16, hy + 8, 0)), look.hair);
  }

  // The near arm with its weapon. The arm's angle runs from raised behind
  // the head (1) through resting down (0) to struck forward (-1).
  const Vec nearShoulder{ux + s * 12 * k, top + 6};
  const double angle = pose.guard ? -0.2 : pose.arm;
  // Screen angle of the arm, measured from pointing down, turning backward.
  const double a = kPi / 2 + s * (angle >= 0 ? angle * 2.2 : angle * 1.4);
  Vec hand{nearShoulder.x + std::cos(a) * 26 * s * s, nearShoulder.y + std::sin(a) * 26};
  if (pose.guard) hand = Vec{ux + s * 22, top + 8};
  if (look.weapon == Weapon::Bow || look.weapon == Weapon::Staff) {
    // Bow and staff are held forward; the attack raises them.
    const double raise = pose.guard ? 0.5 : (pose.arm < 0 ? 1.0 : 0.4 + 0.3 * pose.arm);
    hand = Vec{ux + s * (18 + 8 * raise), top + 22 - 18 * raise};
  }
  c.fill(polyline({nearShoulder, hand}, 7 * k), shade(body, 0.85));
  c.fill(circle(hand.x, hand.y, 4), reddened(kSkin, pose.flash));

  switch (look.weapon) {
    case Weapon::Blade:
    case Weapon::Saber:
    case Weapon::Hammer: {
      // The blade points away from the shoulder, past the hand.
      const double dx = hand.x - nearShoulder.x, dy = hand.y - nearShoulder.y;
      const double len = std::max(1.0, std::hypot(dx, dy));
      const double reach = look.weapon == Weapon::Hammer ? 40 : 44;
      Vec tip{hand.x + dx / len * reach, hand.y + dy / len * reach};
      if (pose.guard) tip = Vec{hand.x - s * 4, hand.y - 40};
      if (look.weapon == Weapon::Hammer) {
        c.fill(polyline({hand, tip}, 4), kWood);
        c.fill(circle(tip.x, tip.y, 11), Colour{110, 110, 120, 255});
        c.fill(border(circle(tip.x, tip.y, 11), 2), kInk);
      } else {
        c.fill(polyline({hand, tip}, look.weapon == Weapon::Saber ? 7 : 4), kSteel);
        c.fill(polyline({{hand.x - dy / len * 6, hand.y + dx / len * 6}, {hand.x + dy / len * 6, hand.y - dx / len * 6}},
                        3),
               Colour{200, 160, 60, 255});
      }
      if (pose.swing) {
        const double from = std::atan2(dy, dx);
        const auto trail = arc(nearShoulder.x, nearShoulder.y, 60, from - s * 1.9, from, 14);
        c.fill(polyline(trail, 5), Colour{255, 255, 255, 170});
      }
      break;
    }
    case Weapon::Bow: {
      const auto limb = arc(hand.x - s * 10, hand.y, 26, -kPi / 2.6, kPi / 2.6, 10);
      std::vector<Vec> bow;
      for (const Vec& p : limb) bow.push_back({hand.x + s * (p.x - hand.x), p.y});
      c.fill(polyline(bow, 3.5), kWood);
      const double pull = pose.arm > 0 ? 10 * pose.arm : 0;
      c.fill(polyline({bow.front(), {hand.x - s * (12 + pull), hand.y}, bow.back()}, 1.2), Colour{240, 240, 240, 255});
      if (pose.arm > 0 || pose.swing) {
        c.fill(polyline({{hand.x - s * (12 + pull), hand.y}, {hand.x + s * 30, hand.y}}, 2), Colour{150, 110, 60, 255});
      }
      if (pose.swing) c.fill(polyline({{hand.x + s * 36, hand.y}, {hand.x + s * 56, hand.y}}, 3), Colour{255, 255, 200, 200});
      break;
    }
    case Weapon::Staff: {
      const Vec foot{hand.x - s * 6, hand.y + 40};
      const Vec head{hand.x + s * 4, hand.y - 30};
      c.fill(polyline({foot, head}, 4), kWood);
      const Colour orb = pose.swing ? Colour{255, 255, 255, 255} : Colour{120, 200, 255, 255};
      c.fill(circle(head.x, head.y, pose.swing ? 10 : 7), withAlpha(orb, 230));
      if (pose.swing) c.fill(circle(head.x + s * 24, head.y, 9), Colour{140, 210, 255, 200});
      break;
    }
  }
  if (pose.guard) {
    const Shape shield = ellipse(ux + s * 24, top + 14, 8, 22);
    c.fill(border(shield, 2.5), Colour{230, 240, 255, 230});
  }
}

// A wolf facing `s`, feet at `feet`.
void drawWolf(Canvas& c, const Pose& pose, int dir, double feet) {
  const double s = dir == 1 ? 1 : -1;
  const double cx = c.width() / 2.0 + s * pose.lean;
  const Colour fur = reddened(Colour{128, 118, 110, 255}, pose.flash);
  drawAura(c, c.width() / 2.0, feet, 60, pose.aura, Colour{220, 40, 40, 255});
  const double by = feet - 30 + pose.bob - (pose.swing ? 10 : 0);
  for (int i = 0; i < 4; ++i) {
    const double x = cx - 24 + i * 15;
    c.fill(roundRect(x - 4, by + 6, x + 4, feet - (pose.swing && i >= 2 ? 6 : 0), 3), shade(fur, 0.55));
  }
  c.fill(polyline({{cx - s * 30, by - 2}, {cx - s * 44, by - 14 - (pose.guard ? 0 : 4)}}, 7), shade(fur, 0.8));
  const Shape body = ellipse(cx, by, 32, 16);
  c.fill(body, fur);
  c.fill(border(body, 2), shade(fur, 0.5));
  const double hx = cx + s * 30, hy = by - 12 - pose.arm * 4;
  c.fill(convex({{hx - 8, hy - 8}, {hx - 2, hy - 22}, {hx + 3, hy - 8}}), shade(fur, 0.7));
  c.fill(ellipse(hx, hy, 15, 12), shade(fur, 1.1));
  const double open = pose.swing ? 8 : (pose.arm > 0.5 ? 4 : 1);
  c.fill(convex({{hx + s * 8, hy + 2}, {hx + s * 26, hy + 1}, {hx + s * 24, hy + 4 + open}, {hx + s * 8, hy + 6}}),
         shade(fur, 0.9));
  if (open > 2) c.fill(convex({{hx + s * 12, hy + 4}, {hx + s * 24, hy + 3}, {hx + s * 22, hy + 3 + open}}), Colour{160, 30, 30, 255});
  if (dir == 1) c.fill(circle(hx + s * 6, hy - 3, 2.5), Colour{250, 220, 40, 255});
}

// The black dragon: a coiled serpent with horns, facing `s`.
void drawDragon(Canvas& c, const Pose& pose, int dir, double feet) {
  const double s = dir == 1 ? 1 : -1;
  const double cx = c.width() / 2.0;
  const Colour scale = reddened(Colour{40, 44, 60, 255}, pose.flash);
  drawAura(c, cx, feet, 120, pose.aura, Colour{150, 60, 255, 255});
  std::vector<Vec> spine;
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    spine.push_back({cx - s * 50 + s * 90 * t + 10 * std::sin(t * 9 + pose.bob), feet - 14 - 90 * t * t + pose.bob * 2});
  }
  c.fill(polyline(spine, 22), scale);
  c.fill(polyline(spine, 10), Colour{120, 90, 150, 255});
  const Vec head{spine.back().x + s * (8 + pose.lean), spine.back().y - 4};
  c.fill(ellipse(head.x, head.y, 22, 15), scale);
  c.fill(convex({{head.x - s * 4, head.y - 12}, {head.x - s * 18, head.y - 34}, {head.x - s * 10, head.y - 10}}),
         Colour{200, 190, 150, 255});
  c.fill(circle(head.x + s * 8, head.y - 4, 3), Colour{255, 80, 40, 255});
  if (pose.swing || pose.aura > 0.8) {
    for (int i = 0; i < 3; ++i) {
      c.fill(circle(head.x + s * (30 + 14 * i), head.y + 2 * i, 9 - i * 2), Colour{160, 80, 255, 200});
    }
  }
}

void drawPack(ImageWriter& out, const std::string& name, int width, int height, int offset,
              const std::function<void(Canvas&, const Pose&, int dir, double feet)>& draw) {
  PackWriter pack(out, "images/fight/ani", name);
  for (int dir : {1, 2}) {
    for (const Kind& kind : kKinds) {
      for (int frame = 0; frame < kind.frames; ++frame) {
        Canvas c(width, height);
        draw(c, poseOf(kind, frame), dir, height - offset);
        pack.add(fmt::format("{}/{}/{}.png", dir, kind.folder, frame), c);
      }
    }
  }
  pack.close();
}

Look roleLook(const World::Role& role, int suit) {
  Look look;
  look.body = colourOf(role.id * 11);
  look.longHair = role.female;
  look.hair = role.female ? Colour{90, 50, 30, 255} : Colour{40, 34, 30, 255};
  look.weapon = role.armId == 2 ? Weapon::Bow : (role.armId == 3 ? Weapon::Staff : Weapon::Blade);
  if (suit > 0) look.plate = colourOf(suit * 7);
  look.beard = role.id == 35;
  if (role.id == 35) look.hair = Colour{210, 210, 215, 255};
  return look;
}

}  // namespace

void drawFigurePacks(ImageWriter& out, const World& world) {
  // Roles: 104 x 136, standing their row's "offset" above the bottom.
  for (const World::Role& role : world.roles) {
    std::vector<int> suits{0};
    // Suit figures exist for the starting roles (ids below 7).
    if (role.id < 7) suits.insert(suits.end(), world.suits.begin(), world.suits.end());
    for (int suit : suits) {
      const Look look = roleLook(role, suit);
      const std::string name = suit > 0 ? fmt::format("r{}_{}", role.id, suit) : fmt::format("r{}", role.id);
      drawPack(out, name, 104, 136, role.offset,
               [&](Canvas& c, const Pose& p, int dir, double feet) { drawHuman(c, look, p, dir, feet); });
    }
  }
  for (const auto& [name, monster] : world.monsterFigures) {
    if (monster.id == 301) {
      drawPack(out, name, 120, 90, monster.offset,
               [&](Canvas& c, const Pose& p, int dir, double feet) { drawWolf(c, p, dir, feet); });
    } else if (monster.id == 43) {
      drawPack(out, name, 150, 150, monster.offset,
               [&](Canvas& c, const Pose& p, int dir, double feet) { drawDragon(c, p, dir, feet); });
    } else {
      Look look;
      look.body = colourOf(monster.id * 3);
      look.mask = !monster.boss;
      look.beard = monster.boss;
      look.weapon = monster.boss ? Weapon::Hammer : Weapon::Saber;
      look.bulk = monster.boss ? 1.3 : 1.0;
      const int height = monster.boss ? 156 : 136;
      drawPack(out, name, monster.boss ? 128 : 104, height, monster.offset,
               [&](Canvas& c, const Pose& p, int dir, double feet) { drawHuman(c, look, p, dir, feet); });
    }
  }
}

}  // namespace battleimages
