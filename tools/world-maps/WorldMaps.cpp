#include "tools/world-maps/WorldMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Zlib.h"

namespace worldmaps {
namespace {

// A fixed integer hash: the scatter of trees, flowers and speckles.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t salt = 0) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Grass tiles of a rectangle become trees, rocks or flowers by the hash.
void scatter(Layout& l, Ground what, int percent, std::uint32_t salt) {
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x)
      if (l.at(x, y) == Ground::Grass && static_cast<int>(hash(x, y, salt) % 100) < percent) l.set(x, y, what);
}

void house(Layout& l, int x, int y, int w, int h) {
  l.fill(x, y, x + w - 1, y + h - 2, Ground::Roof);
  l.fill(x, y + h - 1, x + w - 1, y + h - 1, Ground::HouseWall);
  l.set(x + w / 2, y + h - 1, Ground::Door);
}

// Every object's tile, and its four neighbours, made open ground.
void clearAround(MapDesign& d) {
  for (const MapObject& o : d.objects) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 && dy != 0) continue;
        const int x = o.tileX + dx, y = o.tileY + dy;
        if (d.layout.inside(x, y) && !walkable(d.layout.at(x, y))) d.layout.set(x, y, Ground::Grass);
      }
  }
}

struct Colour {
  int r, g, b;
};

Colour mix(Colour a, Colour b, double t) {
  return Colour{static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
                static_cast<int>(a.b + (b.b - a.b) * t)};
}
Colour shade(Colour c, double f) {
  auto s = [f](int v) { return std::clamp(static_cast<int>(v * f), 0, 255); };
  return Colour{s(c.r), s(c.g), s(c.b)};
}

constexpr Colour kGrass{92, 150, 64};
constexpr Colour kRoad{186, 158, 112};
constexpr Colour kPlaza{168, 166, 158};
constexpr Colour kWater{56, 108, 186};
constexpr Colour kSand{214, 196, 140};
constexpr Colour kStone{132, 128, 122};
constexpr Colour kRoof{170, 62, 48};
constexpr Colour kPlaster{226, 210, 176};
constexpr Colour kWood{122, 84, 50};
constexpr Colour kLeaf{46, 106, 46};

bool isPath(Ground g) { return g == Ground::Road || g == Ground::Plaza || g == Ground::Bridge; }

Colour grassAt(int px, int py) {
  const std::uint32_t h = hash(px >> 2, py >> 2, 11) & 31;
  if (h == 0) return shade(kGrass, 1.18);
  if (h == 1) return shade(kGrass, 0.85);
  return kGrass;
}

// The colour of pixel (lx, ly) of a tile (lx, ly in 0..63, y down) at tile
// (tx, ty) of the layout; px, py are the pixel's map coordinates.
Colour pixel(const Layout& l, int tx, int ty, int lx, int ly, int px, int py) {
  const Ground g = l.at(tx, ty);
  auto neighbour = [&](int dx, int dy) { return l.inside(tx + dx, ty + dy) ? l.at(tx + dx, ty + dy) : g; };
  switch (g) {
    case Ground::Grass:
      return grassAt(px, py);
    case Ground::Flowers: {
      const int cx = 12 + static_cast<int>(hash(tx, ty, 3) % 40), cy = 12 + static_cast<int>(hash(tx, ty, 4) % 40);
      for (int k = 0; k < 5; ++k) {
        const int fx = cx + static_cast<int>(hash(tx, ty, 10 + k) % 17) - 8;
        const int fy = cy + static_cast<int>(hash(tx, ty, 20 + k) % 17) - 8;
        if (std::abs(lx - fx) <= 2 && std::abs(ly - fy) <= 2) {
          static const Colour petals[] = {{236, 90, 110}, {246, 222, 80}, {240, 240, 246}, {170, 110, 220}};
          return (lx == fx && ly == fy) ? Colour{250, 200, 40} : petals[hash(tx, ty, 30 + k) % 4];
        }
      }
      return grassAt(px, py);
    }
    case Ground::Road: {
      // Darker rims where the road meets other ground.
      const bool rim = (ly < 4 && !isPath(neighbour(0, -1))) || (ly > 59 && !isPath(neighbour(0, 1))) ||
                       (lx < 4 && !isPath(neighbour(-1, 0))) || (lx > 59 && !isPath(neighbour(1, 0)));
      if (rim) return shade(kRoad, 0.78);
      const std::uint32_t h = hash(px >> 3, py >> 3, 5) & 15;
      return h == 0 ? shade(kRoad, 0.88) : (h == 1 ? shade(kRoad, 1.08) : kRoad);
    }
    case Ground::Plaza: {
      if ((px % 32) < 2 || (py % 32) < 2) return shade(kPlaza, 0.7);
      const double f = 0.92 + 0.16 * static_cast<double>(hash(px / 32, py / 32, 6) % 8) / 8.0;
      return shade(kPlaza, f);
    }
    case Ground::Bridge: {
      if (ly < 6 || ly > 57) return shade(kWood, 0.6);  // rails
      if (px % 12 < 1) return shade(kWood, 0.75);       // plank gaps
      return shade(kWood, 1.25);
    }
    case Ground::Sand: {
      const std::uint32_t h = hash(px >> 1, py >> 1, 7) & 31;
      return h == 0 ? shade(kSand, 0.85) : kSand;
    }
    case Ground::Water: {
      const double wave = std::sin(px / 9.0 + ty * 1.7) * 3.0;
      const int row = (py + static_cast<int>(std::lround(wave)) + 64) % 16;
      Colour c = row < 2 ? shade(kWater, 1.25) : kWater;
      // A lighter shore line against the land.
      const bool shore = (ly < 3 && neighbour(0, -1) != Ground::Water && neighbour(0, -1) != Ground::Bridge) ||
                         (ly > 60 && neighbour(0, 1) != Ground::Water && neighbour(0, 1) != Ground::Bridge) ||
                         (lx < 3 && neighbour(-1, 0) != Ground::Water && neighbour(-1, 0) != Ground::Bridge) ||
                         (lx > 60 && neighbour(1, 0) != Ground::Water && neighbour(1, 0) != Ground::Bridge);
      return shore ? mix(c, Colour{230, 240, 250}, 0.5) : c;
    }
    case Ground::Wall: {
      const int row = py / 16;
      const int offset = (row % 2) * 16;
      if (py % 16 < 2 || (px + offset) % 32 < 2) return shade(kStone, 0.65);
      const double f = 0.9 + 0.2 * static_cast<double>(hash((px + offset) / 32, row, 8) % 8) / 8.0;
      return shade(kStone, f);
    }
    case Ground::Roof: {
      const bool eave = neighbour(0, 1) != Ground::Roof && ly > 55;
      if (eave) return shade(kRoof, 0.55);
      if (ly % 12 < 2) return shade(kRoof, 0.75);
      const bool ridge = neighbour(0, -1) != Ground::Roof && ly < 6;
      return ridge ? shade(kRoof, 0.6) : shade(kRoof, 1.0 + 0.08 * ((px / 16 + py / 12) % 2));
    }
    case Ground::HouseWall:
    case Ground::Door: {
      if (lx < 3 || lx > 60) return shade(kWood, 0.9);  // timber posts
      if (g == Ground::Door && lx >= 18 && lx < 46 && ly >= 14) {
        if (lx == 31 || lx == 32 || ly < 17) return shade(kWood, 0.6);
        return (lx == 40 && ly == 40) ? Colour{230, 200, 80} : kWood;
      }
      if (g == Ground::HouseWall && lx >= 20 && lx < 44 && ly >= 14 && ly < 40) {
        if (lx < 22 || lx > 41 || ly < 16 || ly > 37 || lx == 31 || ly == 26) return shade(kWood, 0.7);
        return Colour{120, 170, 210};  // a window
      }
      return ly > 58 ? shade(kPlaster, 0.7) : kPlaster;
    }
    case Ground::Tree: {
      const double dx = lx - 32, dy = ly - 26;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < 25) {
        const double light = 1.2 - 0.5 * (d / 25) + ((dx < -4 && dy < -4) ? 0.15 : 0);
        return shade(kLeaf, light);
      }
      if (lx >= 28 && lx < 36 && ly >= 46 && ly < 60) return shade(kWood, 0.8);
      if (std::abs(dx) < 22 && ly >= 56 && ly < 62) return shade(grassAt(px, py), 0.7);  // shadow
      return grassAt(px, py);
    }
    case Ground::Rock: {
      const double dx = (lx - 32) / 24.0, dy = (ly - 36) / 18.0;
      const double d = dx * dx + dy * dy;
      if (d < 1) return shade(kStone, 1.25 - 0.45 * d + (dy < -0.3 ? 0.1 : 0));
      return grassAt(px, py);
    }
    case Ground::Fence: {
      const bool post = (lx % 32) >= 12 && (lx % 32) < 20 && ly >= 14 && ly < 56;
      const bool rail = (ly >= 22 && ly < 27) || (ly >= 40 && ly < 45);
      if (post) return shade(kWood, 1.0);
      if (rail) return shade(kWood, 1.2);
      return grassAt(px, py);
    }
  }
  return grassAt(px, py);
}

std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void writeProperties(std::string& out, const std::vector<std::pair<std::string, std::string>>& properties,
                     const char* indent) {
  if (properties.empty()) return;
  out += indent;
  out += "<properties>\n";
  for (const auto& [name, value] : properties) {
    out += indent;
    out += " <property name=\"" + escape(name) + "\" value=\"" + escape(value) + "\"/>\n";
  }
  out += indent;
  out += "</properties>\n";
}

}  // namespace

bool walkable(Ground g) {
  switch (g) {
    case Ground::Grass:
    case Ground::Flowers:
    case Ground::Road:
    case Ground::Plaza:
    case Ground::Bridge:
    case Ground::Sand:
      return true;
    default:
      return false;
  }
}

namespace {

// One step of a design's drawing: ground over a rectangle (inclusive
// corners), a house (its roof, wall and door) over one, or a pond (water
// with a sandy shore over grass) in the ellipse a rectangle holds.
enum class Draw : std::uint8_t { Fill, House, Pond };
struct Stroke {
  Draw draw;
  Ground ground;
  int x0, y0, x1, y1;
};
constexpr Stroke fill(Ground g, int x0, int y0, int x1, int y1) { return {Draw::Fill, g, x0, y0, x1, y1}; }
constexpr Stroke houseAt(int x, int y, int w, int h) { return {Draw::House, Ground::Roof, x, y, w, h}; }
constexpr Stroke pond(int x0, int y0, int x1, int y1) { return {Draw::Pond, Ground::Water, x0, y0, x1, y1}; }

// A rim of ground along the layout's edges, each side so many tiles thick.
struct Rim {
  Ground ground;
  int top, bottom, left, right;
};

// Grass tiles that become trees, rocks or flowers by the hash.
struct Scatter {
  Ground what;
  int percent;
  std::uint32_t salt;
};

// A rectangle of tiles, inclusive corners.
struct Area {
  int x0, y0, x1, y1;
};

// A map as data: its file's name, the region (a screen's worth of tiles),
// the layout's size and ground, then its rim, strokes and scatters in that
// order, its objects (their tiles are then cleared) and the rectangles of
// tiles open in "collide" but closed in "block".
struct DesignRow {
  struct Frame {
    const char* name;
    int regionWidth, regionHeight;
    int width, height;
    Ground ground;
  } frame;
  std::optional<Rim> rim;
  std::vector<Stroke> strokes;
  std::vector<Scatter> scatters;
  std::vector<MapObject> objects;
  std::vector<Area> blockOnly;
};

void draw(Layout& l, const Stroke& s) {
  switch (s.draw) {
    case Draw::Fill:
      l.fill(s.x0, s.y0, s.x1, s.y1, s.ground);
      break;
    case Draw::House:
      house(l, s.x0, s.y0, s.x1, s.y1);
      break;
    case Draw::Pond: {
      const double cx = (s.x0 + s.x1) / 2.0, cy = (s.y0 + s.y1) / 2.0;
      const double rx = (s.x1 - s.x0) / 2.0, ry = (s.y1 - s.y0) / 2.0;
      for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
          const double dx = (x - cx) / rx, dy = (y - cy) / ry;
          const double r = dx * dx + dy * dy;
          if (r < 1.0)
            l.set(x, y, s.ground);
          else if (r < 1.6 && l.at(x, y) == Ground::Grass)
            l.set(x, y, Ground::Sand);
        }
      break;
    }
  }
}

MapDesign designed(const DesignRow& row) {
  MapDesign d;
  d.name = row.frame.name;
  d.regionWidth = row.frame.regionWidth;
  d.regionHeight = row.frame.regionHeight;
  d.layout = Layout(row.frame.width, row.frame.height, row.frame.ground);
  Layout& l = d.layout;
  if (row.rim) {
    const Rim& r = *row.rim;
    l.fill(0, 0, l.width - 1, r.top - 1, r.ground);
    l.fill(0, l.height - r.bottom, l.width - 1, l.height - 1, r.ground);
    l.fill(0, 0, r.left - 1, l.height - 1, r.ground);
    l.fill(l.width - r.right, 0, l.width - 1, l.height - 1, r.ground);
  }
  for (const Stroke& s : row.strokes) draw(l, s);
  for (const Scatter& s : row.scatters) scatter(l, s.what, s.percent, s.salt);
  d.objects = row.objects;
  clearAround(d);
  for (const Area& s : row.blockOnly)
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) d.blockOnly.emplace_back(x, y);
  return d;
}

MapObject npc(int x, int y, const char* id, const char* direction) {
  return {"object", "npc", x, y, 0, 0, {{"id", id}, {"direction", direction}}};
}
MapObject start(int x, int y) { return {"object", "start", x, y, 0, 0, {}}; }

// The abyss tower's chamber: a walled stone room with its guards, boss,
// chest and doors; the hall and the floors differ in their strokes.
DesignRow abyssRow(const char* name, std::vector<Stroke> strokes) {
  return {{name, 12, 8, 24, 16, Ground::Plaza},
          Rim{Ground::Wall, 2, 1, 1, 1},
          std::move(strokes),
          {},
          {
              start(12, 13),
              // The guards, or the boss between them; the chest before the stairs.
              {"object", "gd1", 8, 7, 0, 0, {}},
              {"object", "gd2", 16, 7, 0, 0, {}},
              {"object", "boss", 12, 6, 0, 0, {}},
              {"object", "box", 12, 10, 0, 0, {}},
              // The doors: on up by the first and the second, back down by the last.
              {"object", "door_1", 8, 3, 0, 0, {}},
              {"object", "door_2", 16, 3, 0, 0, {}},
              {"object", "door_back", 4, 13, 0, 0, {}},
          },
          {}};
}

}  // namespace

MapDesign townDesign() {
  return designed({
      {"town01", 20, 15, 40, 30, Ground::Grass},
      // The town wall, with gates west and east on the main road.
      Rim{Ground::Wall, 2, 2, 2, 2},
      {
          // The river in the west, crossed by the main road's bridge.
          fill(Ground::Water, 6, 2, 8, 27),
          // Roads: east-west main road, north-south street, the plaza between.
          fill(Ground::Road, 0, 14, 39, 16),
          fill(Ground::Road, 19, 2, 21, 27),
          fill(Ground::Bridge, 6, 14, 8, 16),
          fill(Ground::Plaza, 16, 11, 24, 19),
          // Houses along the streets.
          houseAt(11, 4, 5, 4),
          houseAt(24, 4, 6, 4),
          houseAt(31, 4, 5, 4),
          houseAt(11, 20, 5, 4),
          houseAt(26, 21, 6, 4),
          houseAt(32, 9, 4, 3),
          houseAt(11, 9, 4, 3),
          // Lanes from the doors to the streets.
          fill(Ground::Road, 13, 8, 13, 8),
          fill(Ground::Road, 27, 8, 27, 13),
          fill(Ground::Road, 33, 8, 33, 8),
          fill(Ground::Road, 13, 24, 13, 24),
          fill(Ground::Road, 29, 17, 29, 20),
      },
      {{Ground::Tree, 7, 1}, {Ground::Flowers, 6, 2}},
      {
          start(20, 17),
          npc(18, 12, "101", "5"),
          npc(27, 13, "102", "4"),
          npc(35, 17, "103", "3"),
          npc(13, 25, "104", "5"),
          npc(11, 15, "105", "1"),
          npc(23, 12, "106", "-1"),
          npc(30, 13, "107", "4"),
          npc(15, 18, "108", "3"),
          npc(25, 19, "109", "5"),
          // The abyss tower's guide, who takes the player to the tower's hall.
          npc(32, 19, "130", "4"),
          // The money changer, who opens the cash cow's window.
          npc(22, 23, "142", "3"),
          // The angler's boy, who takes the player to the fishing lake.
          npc(17, 20, "140", "4"),
          // The mine's foreman, who takes the player down to the mine; far
          // enough below the boy that his name and marker stay off the boy.
          npc(17, 25, "141", "5"),
          {"object", "box", 23, 18, 1, 1, {}},
      },
      // The east gate is shut while the block layer rules.
      {{38, 14, 39, 16}},
  });
}

MapDesign fieldDesign() {
  return designed({
      {"field01", 24, 16, 48, 32, Ground::Grass},
      // A rim of trees.
      Rim{Ground::Tree, 1, 1, 1, 1},
      {
          // The track from the west edge up to the north-east.
          fill(Ground::Road, 1, 15, 30, 16),
          fill(Ground::Road, 29, 5, 30, 16),
          fill(Ground::Road, 29, 5, 45, 6),
          // A pond with a sandy shore.
          pond(31, 20, 44, 29),
          // A fenced pen.
          fill(Ground::Fence, 10, 22, 16, 22),
          fill(Ground::Fence, 10, 27, 16, 27),
          fill(Ground::Fence, 10, 22, 10, 27),
          fill(Ground::Fence, 16, 22, 16, 25),
      },
      {{Ground::Tree, 8, 3}, {Ground::Rock, 3, 4}, {Ground::Flowers, 5, 5}},
      {
          start(3, 16),
          npc(6, 13, "201", "5"),
          npc(22, 19, "202", "4"),
          npc(4, 18, "203", "1"),
          npc(42, 8, "204", "3"),
          // The stage's monsters stand on these tiles (stage.json).
          {"", "", 12, 8, 0, 0, {}},
          {"", "", 18, 10, 0, 0, {}},
          {"", "", 24, 6, 0, 0, {}},
          {"fish", "fish", 30, 22, 2, 2, {}},
          {"animation", "stone", 20, 27, 1, 1, {}},
      },
      {},
  });
}

MapDesign guildDesign() {
  return designed({
      {"guild01", 16, 12, 32, 24, Ground::Grass},
      // The guild's walled courtyard, its gate in the south.
      Rim{Ground::Wall, 2, 2, 2, 2},
      {
          fill(Ground::Road, 14, 22, 17, 23),
          // The hall in the north, the paved yard before it and the road to
          // the gate.
          houseAt(11, 2, 10, 5),
          fill(Ground::Plaza, 6, 8, 25, 15),
          fill(Ground::Road, 14, 16, 17, 21),
          fill(Ground::Road, 16, 7, 16, 7),
          // Ponds at the sides of the yard.
          fill(Ground::Water, 3, 17, 6, 19),
          fill(Ground::Water, 25, 17, 28, 19),
      },
      {{Ground::Tree, 10, 7}, {Ground::Flowers, 8, 8}},
      {
          start(16, 19),
          // The money cat keeper and the engraver; the guild's errands end on
          // the spots beside them (the "type" is the guild action's number).
          npc(8, 10, "77", "3"),
          npc(23, 10, "78", "4"),
          {"object", "action", 9, 12, 0, 0, {{"type", "1"}}},
          {"object", "action", 22, 12, 0, 0, {{"type", "4"}}},
      },
      {},
  });
}

MapDesign worldBossDesign() {
  return designed({
      {"boss01", 12, 9, 24, 18, Ground::Sand},
      // A scorched valley walled by rock, the boss's paved ground in the
      // north and a narrow pass in the middle where the fire wall burns.
      Rim{Ground::Rock, 2, 2, 2, 2},
      {
          fill(Ground::Rock, 2, 7, 8, 9),
          fill(Ground::Rock, 15, 7, 21, 9),
          fill(Ground::Plaza, 6, 2, 17, 5),
          fill(Ground::Road, 11, 6, 12, 15),
      },
      {},
      {
          start(12, 14),
          // The boss's place and the fire wall across the pass (rectangles:
          // the screen takes their centres).
          {"object", "boss", 11, 3, 2, 1, {}},
          {"object", "firewall", 9, 8, 6, 1, {}},
      },
      // While the player waits or cools down, the pass is shut.
      {{9, 8, 14, 8}},
  });
}

MapDesign unionBossDesign() {
  return designed({
      {"uboss01", 12, 9, 24, 18, Ground::Grass},
      // The guild's walled courtyard: the boss's plaza in the north behind a
      // fence with one gate, where the fire wall burns; flowers along the
      // road from the southern entrance.
      Rim{Ground::Wall, 2, 2, 2, 2},
      {
          fill(Ground::Plaza, 5, 2, 18, 6),
          fill(Ground::Fence, 2, 8, 9, 8),
          fill(Ground::Fence, 14, 8, 21, 8),
          fill(Ground::Road, 10, 7, 13, 15),
          fill(Ground::Flowers, 8, 10, 9, 14),
          fill(Ground::Flowers, 14, 10, 15, 14),
          fill(Ground::Tree, 3, 11, 5, 13),
          fill(Ground::Tree, 18, 11, 20, 13),
      },
      {},
      {
          start(12, 14),
          // The boss's place and the fire wall across the gate (rectangles:
          // the screen takes their centres).
          {"object", "boss", 11, 3, 2, 1, {}},
          {"object", "firewall", 10, 8, 4, 1, {}},
      },
      // While the player waits or cools down, the gate is shut.
      {{10, 8, 13, 8}},
  });
}

MapDesign arenaDesign() {
  return designed({
      {"arena01", 14, 10, 28, 20, Ground::Grass},
      // The walled arena ground, its gate in the south.
      Rim{Ground::Wall, 2, 2, 2, 2},
      {
          fill(Ground::Road, 12, 18, 15, 19),
          // The sand of the ring, the paved stand in the north where the
          // master keeps the ladder, and the road from the gate.
          fill(Ground::Sand, 5, 6, 22, 14),
          fill(Ground::Plaza, 9, 2, 18, 5),
          fill(Ground::Road, 12, 15, 15, 17),
      },
      {{Ground::Tree, 6, 11}, {Ground::Flowers, 5, 12}},
      {
          start(13, 16),
          // The arena's master opens the arena; the coachman drives back to town.
          npc(13, 4, "110", "3"),
          npc(17, 16, "111", "4"),
      },
      {},
  });
}

MapDesign timeBoxDesign() {
  return designed({
      {"tbox01", 16, 12, 32, 24, Ground::Rock},
      std::nullopt,
      {
          // A walled hollow: a sandy floor, the paved ring where the enemies
          // wait in the north and the gate's court with the chest in the
          // middle.
          fill(Ground::Sand, 3, 3, 28, 20),
          fill(Ground::Plaza, 5, 4, 26, 9),
          fill(Ground::Plaza, 12, 11, 19, 16),
          fill(Ground::Road, 15, 17, 16, 21),
          fill(Ground::Road, 15, 22, 16, 23),
          fill(Ground::Water, 2, 12, 3, 14),
          fill(Ground::Water, 28, 12, 29, 14),
      },
      {{Ground::Flowers, 4, 21}},
      {
          start(16, 20),
          // The chest's area, where the gate stands, and the five enemies' places.
          {"animation", "chest", 15, 12, 2, 2, {}},
          {"animation", "enemy1", 7, 5, 2, 2, {}},
          {"animation", "enemy2", 11, 4, 2, 2, {}},
          {"animation", "enemy3", 15, 4, 2, 2, {}},
          {"animation", "enemy4", 19, 4, 2, 2, {}},
          {"animation", "enemy5", 23, 5, 2, 2, {}},
      },
      {},
  });
}

MapDesign fishingDesign() {
  return designed({
      {"fish01", 14, 10, 28, 20, Ground::Grass},
      std::nullopt,
      {
          // A lake filling the north, a sandy shore along it and a pier
          // reaching out in the middle; fences close the meadow in the south.
          fill(Ground::Water, 0, 0, 27, 8),
          fill(Ground::Sand, 0, 9, 27, 10),
          fill(Ground::Bridge, 13, 4, 14, 8),
          fill(Ground::Fence, 0, 19, 27, 19),
          fill(Ground::Road, 13, 11, 14, 18),
      },
      {{Ground::Tree, 6, 31}, {Ground::Flowers, 6, 32}},
      {
          start(14, 16),
          // The fishing spots along the shore and at the pier's end, a row
          // back from the water: an angler stands at a spot's centre and his
          // figure reaches up over the row behind him, which is shore or pier
          // too.
          {"fish", "fish", 4, 10, 1, 1, {}},
          {"fish", "fish", 9, 10, 1, 1, {}},
          {"fish", "fish", 13, 5, 1, 1, {}},
          {"fish", "fish", 19, 10, 1, 1, {}},
          {"fish", "fish", 24, 10, 1, 1, {}},
          // The angler who starts a turn and the fishmonger who takes the
          // catch, low enough that the buttons over their heads clear the
          // HUD's top panels on the phones when the lake opens with the
          // player at the start.
          npc(10, 16, "66", "4"),
          npc(18, 15, "21", "4"),
      },
      {},
  });
}

MapDesign mineDesign() {
  return designed({
      {"mine01", 12, 8, 24, 16, Ground::Rock},
      std::nullopt,
      {
          // A cave: a sandy floor under rock walls, the ore vein a rock low
          // in it (so that the bar over a miner's head shows below the mine's
          // buttons), a paved landing by the way in at the east.
          fill(Ground::Sand, 2, 2, 21, 14),
          fill(Ground::Rock, 9, 7, 14, 9),
          fill(Ground::Plaza, 18, 12, 21, 14),
          fill(Ground::Water, 2, 3, 4, 5),
      },
      {{Ground::Flowers, 3, 31}},
      {
          start(20, 13),
          // The vein at the rock's foot the ore comes from, and the spots
          // below it the miners dig at.
          {"animation", "stone", 10, 10, 4, 1, {}},
          {"animation", "minig", 6, 13, 1, 1, {}},
          {"animation", "minig", 10, 12, 1, 1, {}},
          {"animation", "minig", 13, 12, 1, 1, {}},
          {"animation", "minig", 16, 13, 1, 1, {}},
      },
      {},
  });
}

// The hall has pools at its sides, the floors above it pillars.
MapDesign abyssHallDesign() {
  return designed(abyssRow("deep01", {fill(Ground::Water, 2, 5, 4, 9), fill(Ground::Water, 19, 5, 21, 9)}));
}
MapDesign abyssFloorDesign() {
  return designed(abyssRow("deep02", {fill(Ground::Wall, 3, 4, 3, 4), fill(Ground::Wall, 20, 4, 20, 4),
                                      fill(Ground::Wall, 3, 10, 3, 10), fill(Ground::Wall, 20, 10, 20, 10)}));
}

std::string writeTmx(const TmxMap& map) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + std::to_string(map.width) + "\" height=\"" +
         std::to_string(map.height) + "\" tilewidth=\"" + std::to_string(map.tileWidth) + "\" tileheight=\"" +
         std::to_string(map.tileHeight) + "\">\n";
  writeProperties(out, map.properties, " ");
  for (const TmxTileset& t : map.tilesets) {
    out += " <tileset firstgid=\"" + std::to_string(t.firstGid) + "\" name=\"" + escape(t.name) +
           "\" tilewidth=\"" + std::to_string(t.tileWidth) + "\" tileheight=\"" + std::to_string(t.tileHeight) +
           "\">\n";
    out += "  <image source=\"" + escape(t.image) + "\" width=\"" + std::to_string(t.imageWidth) + "\" height=\"" +
           std::to_string(t.imageHeight) + "\"/>\n";
    out += " </tileset>\n";
  }
  for (const TmxLayer& layer : map.layers) {
    out += " <layer name=\"" + escape(layer.name) + "\" width=\"" + std::to_string(layer.width) + "\" height=\"" +
           std::to_string(layer.height) + "\"" + (layer.visible ? "" : " visible=\"0\"") + ">\n";
    platform::Bytes words;
    words.reserve(layer.gids.size() * 4);
    for (std::uint32_t gid : layer.gids)
      for (int shift = 0; shift < 32; shift += 8) words.push_back(static_cast<std::uint8_t>(gid >> shift));
    platform::Bytes packed;
    if (layer.compression == "gzip")
      packed = platform::crypto::gzipCompress(words);
    else if (layer.compression == "zlib")
      packed = platform::crypto::deflateZlib(words, 9);
    else
      packed = words;
    out += "  <data encoding=\"base64\"";
    if (!layer.compression.empty()) out += " compression=\"" + layer.compression + "\"";
    out += ">\n   " + platform::crypto::base64Encode(packed) + "\n  </data>\n";
    out += " </layer>\n";
  }
  for (const TmxObjectGroup& group : map.groups) {
    out += " <objectgroup name=\"" + escape(group.name) + "\" width=\"" + std::to_string(map.width) +
           "\" height=\"" + std::to_string(map.height) + "\">\n";
    for (const TmxObject& o : group.objects) {
      out += "  <object name=\"" + escape(o.name) + "\" x=\"" + std::to_string(o.x) + "\" y=\"" +
             std::to_string(o.y) + "\"";
      if (o.width > 0 || o.height > 0)
        out += " width=\"" + std::to_string(o.width) + "\" height=\"" + std::to_string(o.height) + "\"";
      if (o.properties.empty()) {
        out += "/>\n";
      } else {
        out += ">\n";
        writeProperties(out, o.properties, "   ");
        out += "  </object>\n";
      }
    }
    out += " </objectgroup>\n";
  }
  out += "</map>\n";
  return out;
}

Picture drawRegion(const Layout& layout, const std::string& name, int x0, int y0, int w, int h) {
  Picture p;
  p.name = name;
  p.width = w * kTileSize;
  p.height = h * kTileSize;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int px = x0 * kTileSize + x, py = y0 * kTileSize + y;
      const Colour c = pixel(layout, px / kTileSize, py / kTileSize, px % kTileSize, py % kTileSize, px, py);
      std::uint8_t* out = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      out[0] = static_cast<std::uint8_t>(c.r);
      out[1] = static_cast<std::uint8_t>(c.g);
      out[2] = static_cast<std::uint8_t>(c.b);
      out[3] = 255;
    }
  }
  return p;
}

MapFiles buildMapFiles(const MapDesign& d) {
  const Layout& l = d.layout;
  const int cells = l.width * l.height;
  MapFiles files;

  // Logic file: "collide" (walkable tiles carry GID 1), "block" (the same
  // with the blockOnly tiles closed), the objects. Its tile set is the
  // hidden grid picture; logic layers never load it.
  TmxMap& logic = files.logic;
  logic.width = l.width;
  logic.height = l.height;
  logic.properties = {{"name", d.name}};
  logic.tilesets.push_back(TmxTileset{"logic", 1, kTileSize, kTileSize, d.name + "/grid.png", kTileSize, kTileSize});
  TmxLayer collide{"collide", l.width, l.height, std::vector<std::uint32_t>(cells, 0), true, "zlib"};
  for (int i = 0; i < cells; ++i) collide.gids[i] = walkable(l.cells[i]) ? 1u : 0u;
  TmxLayer block = collide;
  block.name = "block";
  for (const auto& [x, y] : d.blockOnly)
    if (l.inside(x, y)) block.gids[static_cast<std::size_t>(y) * l.width + x] = 0;
  logic.layers = {collide, block};
  for (const MapObject& o : d.objects) {
    if (o.group.empty()) continue;  // a tile kept open, not written
    auto group = std::find_if(logic.groups.begin(), logic.groups.end(),
                              [&](const TmxObjectGroup& g) { return g.name == o.group; });
    if (group == logic.groups.end()) {
      logic.groups.push_back(TmxObjectGroup{o.group, {}});
      group = logic.groups.end() - 1;
    }
    TmxObject t;
    t.name = o.name;
    t.properties = o.properties;
    if (o.widthTiles > 0 || o.heightTiles > 0) {
      t.x = o.tileX * kTileSize;
      t.y = o.tileY * kTileSize;
      t.width = o.widthTiles * kTileSize;
      t.height = o.heightTiles * kTileSize;
    } else {
      t.x = o.tileX * kTileSize + kTileSize / 2;
      t.y = o.tileY * kTileSize + kTileSize / 2;
    }
    group->objects.push_back(std::move(t));
  }

  // Display file: one picture, tile set and layer per region, then a hidden
  // grid layer with a tile set of its own.
  TmxMap& display = files.display;
  display.width = l.width;
  display.height = l.height;
  display.properties = {{"name", d.name}};
  std::uint32_t firstGid = 1;
  int index = 0;
  for (int ry = 0; ry < l.height; ry += d.regionHeight) {
    for (int rx = 0; rx < l.width; rx += d.regionWidth) {
      const int w = std::min(d.regionWidth, l.width - rx), h = std::min(d.regionHeight, l.height - ry);
      const std::string base = "p" + std::to_string(index);
      Picture picture = drawRegion(l, d.name + "/" + base + ".png", rx, ry, w, h);
      display.tilesets.push_back(
          TmxTileset{base, firstGid, kTileSize, kTileSize, picture.name, picture.width, picture.height});
      TmxLayer layer{"ground" + std::to_string(index), l.width, l.height, std::vector<std::uint32_t>(cells, 0), true,
                     "gzip"};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          layer.gids[static_cast<std::size_t>(ry + y) * l.width + rx + x] = firstGid + y * w + x;
      display.layers.push_back(std::move(layer));
      files.pictures.push_back(std::move(picture));
      firstGid += static_cast<std::uint32_t>(w * h);
      ++index;
    }
  }
  Picture grid;
  grid.name = d.name + "/grid.png";
  grid.width = kTileSize;
  grid.height = kTileSize;
  grid.rgba.assign(static_cast<std::size_t>(kTileSize) * kTileSize * 4, 0);
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x)
      if (x == 0 || y == 0) {
        std::uint8_t* p = &grid.rgba[(static_cast<std::size_t>(y) * kTileSize + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = 96;
      }
  display.tilesets.push_back(TmxTileset{"grid", firstGid, kTileSize, kTileSize, grid.name, kTileSize, kTileSize});
  display.layers.push_back(
      TmxLayer{"grid", l.width, l.height, std::vector<std::uint32_t>(cells, firstGid), false, "gzip"});
  files.pictures.push_back(std::move(grid));
  return files;
}

}  // namespace worldmaps
