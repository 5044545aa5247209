// vx_world_figures_tool: draws the figures that stand and walk on the sample
// world's maps, and the effects, markers and bars around them.
//
//   vx_world_figures_tool WORLD_DIR RESOURCES_DIR BUNDLE_DIR   (or scripts/make-world-figures.sh)
//
// WORLD_DIR holds the sample world's tables (tools/standin/world): the
// figures' "offset" are read from the "role", "npc", "monster" and "car"
// rows.
//
// Into RESOURCES_DIR (tools/standin/resources, what the stand-in's resource
// server hands out on demand) go the figure packs, each a ".qy" zip archive
// whose top folder has the pack's name and is unpacked into the pack's folder:
//
// - images/animations/role/r<role>.qy (every hero of the sample world) and
//   r<role>_<suit>.qy (the six starting roles in each body armour of the
//   sample world): "1/<dir>/<n>.png"
//   standing and "2/<dir>/<n>.png" running in the directions 1 (up) to 5
//   (down), the left-hand side being the right-hand one mirrored, and
//   "3/<n>.png" sitting, without a direction;
// - images/npcs/npc_<id>.qy (every figure the NPC table names; the abyss
//   tower's doors drawn as arches): "<n>.png";
// - images/monsters/m<id>.qy: "1/<n>.png" facing down and "2/<n>.png" facing
//   up for monsters of type 1, "3/<n>.png" for the others;
// - images/animations/car/car<id>.qy (the mounts of the "car" table):
//   "<dir>/<n>.png" in the directions 1 to 5 for mounts that turn ("isDir"
//   1), "<n>.png" for the others.
//
// Hero and NPC frames are cut to the figure's height: the client stands a
// figure's name (and what goes over the name, the markers and the action
// ring) on the frame's top, so the top row of a pack's tallest frame is at
// most a pixel or two above its head (or hat, or arch). The client lowers a
// figure by its row's "offset" (pixels here, pad points, halved on a phone),
// so the pack's lowest feet stand that many clear rows over the frame's
// bottom edge: on the map they touch the point the figure stands on, in the
// middle of its shadow. Monsters and mounts keep their frames' full height
// and likewise stand their row's "offset" over the bottom edge (a monster the
// map draws at twice its size half as many rows).
//
// The frames are what a player sees: the figure alone, no label, arrow or
// frame number (the client mirrors the right-hand side for the left, where a
// painted label would read backwards). Facing shows in the figure itself: the
// face and its eyes turn with it, the back of the head faces up.
//
// Into BUNDLE_DIR (resources/, shipped with the client) go the pictures the
// client never downloads: the figures' shadow, the NPC function and quest
// markers, the battle marker, the quest begin and end marks, the selection
// ring, the wait cursor, the NPC effects 1-4, the sitting and level-up
// effects, the progress bar and the follow arrow; each as the phone's retina
// picture under its plain name and the pad's under "-ipad" (the same pixels:
// a pad point is two phone points).
//
// The drawing is plain arithmetic, the encoders write no time stamps and the
// archives carry a fixed date: the same fonts give the same bytes on every
// run. Only what this program owns is replaced.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Value.h"
#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"
#include "tools/ui-images/PackWriter.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace {

constexpr double kPi = std::numbers::pi;
const char* kLatinBold = "Helvetica-Bold";
const char* kCjkFont = "STHeitiTC-Medium";

// Figure frames, in pixels (the phone's retina pixels and the pad's points).
// Heroes and NPCs are drawn on frames of this height, then cut to their
// figure (addCutToFigure).
constexpr int kRoleWidth = 96;
constexpr int kRoleHeight = 128;
constexpr int kNpcWidth = 96;
constexpr int kNpcHeight = 128;
// The clear rows a cut frame keeps above the pack's tallest figure (one
// more where the cut's even number of rows leaves it).
constexpr int kHeadroom = 1;
constexpr int kMonsterWidth = 112;
constexpr int kMonsterHeight = 96;

// Frames per action.
constexpr int kStandFrames = 2;
constexpr int kRunFrames = 4;
constexpr int kSitFrames = 2;
constexpr int kNpcFrames = 4;
constexpr int kMonsterFrames = 4;

// The sample world's figures (tools/standin/world): the six starting roles,
// the body armours they can wear (equipment of part 2: the suit is the worn
// body armour's equipment id), every figure id of the NPC table, and the
// monsters with their type.
constexpr int kRoles[] = {1,  2,  3,  4,  5,  6,  11, 12, 13, 14,    15,    16,
                          17, 18, 19, 20, 21, 22, 23, 24, 35, 20001, 20002, 20003};
// The starting roles (ids below 7) are also drawn in each body armour.
constexpr int kFirstRecruit = 7;
// The heroines ("sex" 2 of their role rows): long hair.
constexpr int kFemaleRoles[] = {2, 4, 6, 12, 15, 16, 18, 23, 20002};
bool isFemaleRole(int role) {
  return std::find(std::begin(kFemaleRoles), std::end(kFemaleRoles), role) != std::end(kFemaleRoles);
}
constexpr int kSuits[] = {2, 102, 1002, 1012, 1022, 1032, 1042, 1052};
constexpr int kNpcFigures[] = {62, 77, 78, 101, 102, 103, 104, 105, 106, 110, 111, 201, 204, 303, 1001, 1002};
// The abyss tower's doors (NPCs 1003 to 1005): a stone arch whose portal
// swirls through the frames, in a colour of each door's own.
constexpr int kDoorFigures[] = {1003, 1004, 1005};
struct MonsterFigure {
  int id;
  int type;
};
constexpr MonsterFigure kMonsters[] = {{43, 2}, {301, 1}, {302, 1}, {303, 2}, {1002, 2}, {1004, 2}};
// The mounts of the "car" table and whether they turn ("isDir").
struct MountFigure {
  int id;
  bool turns;
};
constexpr MountFigure kMounts[] = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true}};
constexpr int kMountWidth = 128;
constexpr int kMountHeight = 96;
constexpr int kMountFrames = 2;

const Colour kSkin{238, 206, 170, 255};
const Colour kInk{34, 30, 40, 255};
const Colour kWhite{255, 255, 255, 255};

platform::TextStyle textStyle(const char* font, double size, Colour colour, bool shadow = true) {
  platform::TextStyle style = centredText(font, size, colour);
  style.shadow.enabled = shadow;
  style.shadow.color = {0, 0, 0, 0.85f};
  style.shadow.offsetX = 1;
  style.shadow.offsetY = -1;
  return style;
}

// An arrow of length `length` centred on (cx, cy), pointing at `angle`.
Shape arrow(double cx, double cy, double length, double angle) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  const Vec tail{cx - ux * length / 2, cy - uy * length / 2};
  const Vec tip{cx + ux * length / 2, cy + uy * length / 2};
  const double head = length * 0.45;
  const Vec base{tip.x - ux * head, tip.y - uy * head};
  const Vec left{base.x - uy * head * 0.6, base.y + ux * head * 0.6};
  const Vec right{base.x + uy * head * 0.6, base.y - ux * head * 0.6};
  return unite(polyline({tail, base}, length * 0.16), convex({tip, left, right}));
}

// The head at (cx, cy), looking the way `dir` says (1 away from the viewer:
// no face; 3 to the right: one eye; 5 at the viewer: two eyes).
void drawHead(Canvas& c, double cx, double cy, int dir, Colour hair, bool longHair) {
  if (longHair) c.fill(roundRect(cx - 12, cy - 6, cx + 12, cy + 15, 6), shade(hair, 0.9));
  c.fill(circle(cx, cy, 11), kSkin);
  const Shape cap = circle(cx, cy - 1, 12);
  if (dir == 1) {
    c.fill(intersect(cap, roundRect(cx - 14, cy - 14, cx + 14, cy + 7, 0)), hair);
    return;
  }
  // The hair's parting moves toward the back as the head turns aside.
  const double turn = dir == 5 ? 0 : (dir == 4 ? 0.5 : (dir == 3 ? 1 : 0.8));
  c.fill(intersect(cap, roundRect(cx - 14 - turn * 4, cy - 14, cx + 14, cy - 3, 0)), hair);
  if (turn > 0) c.fill(intersect(cap, roundRect(cx - 14, cy - 14, cx - 4, cy + 6, 0)), hair);
  const double eyeY = cy + 1;
  switch (dir) {
    case 2: c.fill(circle(cx + 8, eyeY - 2, 1.6), kInk); break;
    case 3: c.fill(circle(cx + 7, eyeY, 1.8), kInk); break;
    case 4:
      c.fill(circle(cx + 1, eyeY, 1.8), kInk);
      c.fill(circle(cx + 7, eyeY, 1.8), kInk);
      break;
    default:
      c.fill(circle(cx - 4, eyeY, 1.8), kInk);
      c.fill(circle(cx + 4, eyeY, 1.8), kInk);
      break;
  }
}

enum class Action { Stand = 1, Run = 2, Sit = 3 };

// One frame of a role figure: the hero's colour on the tunic, a chest plate
// in the suit's colour over it when a suit is worn; long hair for the
// heroines. The feet stand near the frame's bottom edge (addCutToFigure
// puts the row's offset under them).
Canvas drawRole(int role, int suit, Action action, int dir, int frame) {
  Canvas c(kRoleWidth, kRoleHeight);
  const double cx = kRoleWidth / 2.0;
  const Colour body = colourOf(role * 11);
  const bool longHair = isFemaleRole(role);
  const Colour hair = longHair ? Colour{90, 50, 30, 255} : Colour{40, 34, 30, 255};
  const Colour trousers{70, 64, 80, 255};

  auto drawTorso = [&](double top, double bottom) {
    c.fill(roundRect(cx - 14, top, cx + 14, bottom, 6), shade(body, 0.6));
    c.fill(roundRect(cx - 12, top + 2, cx + 12, bottom - 2, 5), body);
    if (suit > 0) {
      const Colour plate = colourOf(suit * 7);
      c.fill(roundRect(cx - 10, top + 4, cx + 10, bottom - 8, 4), plate);
      c.fill(border(roundRect(cx - 10, top + 4, cx + 10, bottom - 8, 4), 1.5), shade(plate, 0.5));
      c.fill(circle(cx - 13, top + 3, 5), shade(plate, 0.8));
      c.fill(circle(cx + 13, top + 3, 5), shade(plate, 0.8));
    }
    c.fill(roundRect(cx - 12, bottom - 7, cx + 12, bottom - 4, 1), Colour{110, 70, 40, 255});
  };

  if (action == Action::Sit) {
    const double breathe = frame % 2 == 0 ? 0 : -1;
    c.fill(ellipse(cx, 119, 24, 7), trousers);
    c.fill(circle(cx - 20, 121, 4), Colour{60, 40, 30, 255});
    c.fill(circle(cx + 20, 121, 4), Colour{60, 40, 30, 255});
    drawTorso(82 + breathe, 118);
    c.fill(polyline({{cx - 13, 88 + breathe}, {cx - 17, 104}, {cx - 12, 114}}, 6), shade(body, 0.8));
    c.fill(polyline({{cx + 13, 88 + breathe}, {cx + 17, 104}, {cx + 12, 114}}, 6), shade(body, 0.8));
    drawHead(c, cx, 69 + breathe, 5, hair, longHair);
    return c;
  }

  const bool run = action == Action::Run;
  const int frames = run ? kRunFrames : kStandFrames;
  const double s = std::sin(2 * kPi * frame / frames);
  const double bob = run ? -2 * std::fabs(s) : (frame % 2 == 0 ? 0 : 1);
  // How far legs and arms swing across the picture: fully seen from the
  // side, not at all from the front or the back, where they lift instead.
  const double across = dir == 3 ? 1 : (dir == 2 || dir == 4 ? 0.6 : 0);
  const double swing = run ? 10 * s : 0;
  const double hip = 96 + bob, shoulder = 64 + bob;
  const double liftLeft = run ? std::max(0.0, s) * 6 * (1 - across) : 0;
  const double liftRight = run ? std::max(0.0, -s) * 6 * (1 - across) : 0;
  c.fill(polyline({{cx - 6, hip}, {cx - 6 + swing * across, 122 - liftLeft}}, 8), trousers);
  c.fill(polyline({{cx + 6, hip}, {cx + 6 - swing * across, 122 - liftRight}}, 8), trousers);
  const double armSwing = run ? -8 * s : 0;
  c.fill(polyline({{cx - 13, shoulder + 4}, {cx - 15 + armSwing * across, shoulder + 28 - liftRight}}, 6),
         shade(body, 0.8));
  drawTorso(shoulder, hip + 6);
  c.fill(polyline({{cx + 13, shoulder + 4}, {cx + 15 - armSwing * across, shoulder + 28 - liftLeft}}, 6),
         shade(body, 0.8));
  drawHead(c, cx + 2 * across, shoulder - 12, dir, hair, longHair);
  return c;
}

// NPC 62, the chapter challenge's gate: a stone arch on two pillars with a
// red banner that sways through the frames and a glow in the passage. It is
// low enough that its name still shows where the practice map's chest, which
// it stands on, lies closest to the map's top edge.
Canvas drawGate(int frame) {
  Canvas c(kNpcWidth, kNpcHeight);
  const double cx = kNpcWidth / 2.0;
  // How far the arch's top parts stand lower than a full gate's.
  const double low = 10;
  const Colour stone{150, 146, 136, 255};
  const double glow = 0.5 + 0.5 * std::sin(2 * kPi * frame / kNpcFrames);
  c.fill(roundRect(cx - 24, 80 + low, cx + 24, 126, 6),
         withAlpha(Colour{120, 200, 255, 255}, static_cast<int>(70 + 60 * glow)));
  for (const double side : {-1.0, 1.0}) {
    const double x = cx + side * 33;
    c.fill(roundRect(x - 9, 70 + low, x + 9, 126, 2), stone);
    c.fill(border(roundRect(x - 9, 70 + low, x + 9, 126, 2), 1.5), shade(stone, 0.55));
  }
  c.fill(roundRect(cx - 46, 56 + low, cx + 46, 74 + low, 3), shade(stone, 0.85));
  c.fill(border(roundRect(cx - 46, 56 + low, cx + 46, 74 + low, 3), 1.5), shade(stone, 0.5));
  c.fill(convex({{cx - 50, 58 + low}, {cx, 44 + low}, {cx + 50, 58 + low}}), Colour{120, 50, 36, 255});
  const double sway = 3 * std::sin(2 * kPi * frame / kNpcFrames);
  c.fill(convex({{cx - 10, 74 + low},
                 {cx + 10, 74 + low},
                 {cx + 10 + sway, 104 + low},
                 {cx + sway, 98 + low},
                 {cx - 10 + sway, 104 + low}}),
         Colour{200, 40, 40, 255});
  c.fill(circle(cx + sway / 2, 85 + low, 4), Colour{250, 210, 60, 255});
  return c;
}

// One frame of an NPC figure, facing right (the NPC's mirroring turns it): a
// robe in the NPC's colour, a hat whose shape changes with the id, and the
// right arm waving through the frames.
Canvas drawNpc(int id, int frame) {
  if (id == 62) return drawGate(frame);
  Canvas c(kNpcWidth, kNpcHeight);
  const double cx = kNpcWidth / 2.0;
  const Colour robe = colourOf(id * 5);
  const double bob = frame % 2 == 0 ? 0 : 1;
  c.fill(convex({{cx - 13, 64 + bob}, {cx + 13, 64 + bob}, {cx + 21, 124}, {cx - 21, 124}}), shade(robe, 0.6));
  c.fill(convex({{cx - 11, 66 + bob}, {cx + 11, 66 + bob}, {cx + 18, 122}, {cx - 18, 122}}), robe);
  c.fill(polyline({{cx, 68 + bob}, {cx, 120}}, 3), shade(robe, 1.3));
  c.fill(polyline({{cx - 12, 68 + bob}, {cx - 17, 96}}, 7), shade(robe, 0.8));
  const double wave = std::sin(2 * kPi * frame / kNpcFrames);
  const Vec hand{cx + 20 + 4 * wave, 84 - 10 * wave};
  c.fill(polyline({{cx + 12, 68 + bob}, hand}, 7), shade(robe, 0.8));
  c.fill(circle(hand.x, hand.y, 3.5), kSkin);
  drawHead(c, cx, 53 + bob, 3, Colour{60, 60, 60, 255}, false);
  const Colour hat = shade(robe, 0.45);
  switch (id % 3) {
    case 0: c.fill(roundRect(cx - 16, 40 + bob, cx + 16, 44 + bob, 2), hat); break;
    case 1: c.fill(convex({{cx, 28 + bob}, {cx - 14, 45 + bob}, {cx + 14, 45 + bob}}), hat); break;
    default: c.fill(roundRect(cx - 9, 34 + bob, cx + 9, 45 + bob, 3), hat); break;
  }
  return c;
}

// One frame of a monster figure from folder `folder` (1 facing down, 2 facing
// up, 3 the only folder of the monsters that do not walk, facing down): a
// beast whose colour follows the id, bobbing on its four short legs.
Canvas drawMonster(int id, int folder, int frame) {
  Canvas c(kMonsterWidth, kMonsterHeight);
  const double cx = kMonsterWidth / 2.0;
  const Colour fur = colourOf(id * 3);
  const double s = std::sin(2 * kPi * frame / kMonsterFrames);
  const double bob = -2 * std::fabs(s);
  for (int i = 0; i < 4; ++i) {
    const double x = cx - 21 + i * 14;
    const double lift = (i % 2 == 0 ? std::max(0.0, s) : std::max(0.0, -s)) * 4;
    c.fill(roundRect(x - 4, 76, x + 4, 93 - lift, 3), shade(fur, 0.5));
  }
  const Shape bodyShape = ellipse(cx, 66 + bob, 32, 18);
  c.fill(bodyShape, fur);
  c.fill(border(bodyShape, 2), shade(fur, 0.5));
  const double headY = 50 + bob;
  c.fill(convex({{cx - 16, headY - 6}, {cx - 8, headY - 20}, {cx - 4, headY - 8}}), shade(fur, 0.7));
  c.fill(convex({{cx + 16, headY - 6}, {cx + 8, headY - 20}, {cx + 4, headY - 8}}), shade(fur, 0.7));
  c.fill(circle(cx, headY, 14), shade(fur, 1.15));
  if (folder == 2) {
    // Seen from behind: a tail instead of a face.
    c.fill(polyline({{cx, 70 + bob}, {cx + 6 * s, 86}}, 6), shade(fur, 0.7));
  } else {
    c.fill(circle(cx - 5, headY + 1, 2.5), Colour{250, 220, 40, 255});
    c.fill(circle(cx + 5, headY + 1, 2.5), Colour{250, 220, 40, 255});
    c.fill(polyline({{cx - 5, headY + 8}, {cx, headY + 10}, {cx + 5, headY + 8}}, 1.6), kInk);
  }
  return c;
}

// One frame of a mount facing `dir` (0: a mount that does not turn, drawn
// facing down): a steed whose colour follows the id, its feet near the frame's
// bottom edge, its head towards the facing, stepping on the spot.
Canvas drawMount(int id, int dir, int frame) {
  Canvas c(kMountWidth, kMountHeight);
  const double cx = kMountWidth / 2.0;
  const Colour coat = colourOf(id * 7 + 3);
  const double step = frame % 2 == 0 ? 0 : 3;
  const double side = dir == 3 || dir == 2 || dir == 4 ? 1 : 0;
  const double halfLength = side ? 34 : 20;
  for (int i = 0; i < 4; ++i) {
    const double x = cx - halfLength + 6 + i * (2 * halfLength - 12) / 3;
    const double lift = (i % 2 == 0) == (frame % 2 == 0) ? step : 0;
    c.fill(roundRect(x - 4, 62, x + 4, 95 - lift, 3), shade(coat, 0.55));
  }
  const Shape bodyShape = ellipse(cx, 58, halfLength, 16);
  c.fill(bodyShape, coat);
  c.fill(border(bodyShape, 2), shade(coat, 0.5));
  // The saddle the rider stands on.
  c.fill(roundRect(cx - 12, 40, cx + 12, 50, 4), Colour{150, 40, 30, 255});
  const double headX = side ? cx + halfLength + 2 : cx;
  const double headY = dir == 1 ? 40 : (side ? 36 : 52);
  if (dir != 1) {
    c.fill(polyline({{side ? cx + halfLength - 10 : cx, 52}, {headX, headY}}, 10), coat);
    c.fill(ellipse(headX, headY, side ? 11 : 9, 8), shade(coat, 1.15));
    c.fill(circle(headX + (side ? 4 : -4), headY - 2, 2), kInk);
    if (!side) c.fill(circle(headX + 4, headY - 2, 2), kInk);
  } else {
    // Seen from behind: a tail below the saddle.
    c.fill(polyline({{cx, 60}, {cx + 3, 80}}, 6), shade(coat, 0.5));
  }
  return c;
}

// The frames of one pack, by their path in the pack, in the order added.
using Frames = std::vector<std::pair<std::string, Canvas>>;

// The first row of `c` with any ink, or its height when it is clear.
int firstInkRow(const Canvas& c) {
  const std::vector<std::uint8_t> rgba = c.straightRgba();
  const auto width = static_cast<std::size_t>(c.width());
  for (int y = 0; y < c.height(); ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] != 0) return y;
    }
  }
  return c.height();
}

// The last row of `c` with any ink, or -1 when it is clear.
int lastInkRow(const Canvas& c) {
  const std::vector<std::uint8_t> rgba = c.straightRgba();
  const auto width = static_cast<std::size_t>(c.width());
  for (int y = c.height() - 1; y >= 0; --y) {
    for (std::size_t x = 0; x < width; ++x) {
      if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] != 0) return y;
    }
  }
  return -1;
}

// `c` without its top `rows` rows, `height` rows high: the same pixels,
// moved up, and clear rows under them where the height asks for more.
Canvas recut(const Canvas& c, int rows, int height) {
  Canvas cut(c.width(), height);
  const std::vector<std::uint8_t> rgba = c.straightRgba();
  const auto width = static_cast<std::size_t>(c.width());
  const int kept = std::min(height, c.height() - rows);
  cut.fill(roundRect(-2, -2, cut.width() + 2, kept, 0), [&](double x, double y) {
    const std::size_t i = ((static_cast<std::size_t>(y) + static_cast<std::size_t>(rows)) * width +
                           static_cast<std::size_t>(x)) *
                          4;
    return Colour{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  });
  return cut;
}

// Adds the frames to the pack, all cut by the same even number of rows (a
// phone point is two pixels) so that the tallest keeps kHeadroom or one more
// clear rows over it, and all of one height that leaves `feet` clear rows
// under the pack's lowest ink: the figure's row's offset, by which the
// client lowers it.
void addCutToFigure(PackWriter& pack, const Frames& frames, int feet) {
  if (frames.empty()) return;
  int top = frames.front().second.height();
  int bottom = -1;
  for (const auto& [path, frame] : frames) {
    top = std::min(top, firstInkRow(frame));
    bottom = std::max(bottom, lastInkRow(frame));
  }
  const int rows = std::max(0, top - kHeadroom) / 2 * 2;
  const int height = std::max(bottom + 1, 1) + std::max(feet, 0) - rows;
  for (const auto& [path, frame] : frames) pack.add(path, recut(frame, rows, height));
}

// Adds the frames to the pack uncut at the top, all of one height that
// leaves `feet` clear rows under the pack's lowest ink.
void addStandingOver(PackWriter& pack, const Frames& frames, int feet) {
  int bottom = -1;
  for (const auto& [path, frame] : frames) bottom = std::max(bottom, lastInkRow(frame));
  const int height = std::max(bottom + 1, 1) + std::max(feet, 0);
  for (const auto& [path, frame] : frames) pack.add(path, recut(frame, 0, height));
}

// The "offset" of the sample world's heroes, NPC figures, monsters and
// mounts: how far the client lowers each figure under the point it stands
// on.
struct Offsets {
  // The largest table read (the sample world's are tens of KB).
  static constexpr std::size_t kTableBytes = 16u << 20;

  std::map<int, int> roles;
  // By figure: a row's "res", or its own id without one; the first row
  // naming a figure gives it.
  std::map<int, int> npcFigures;
  std::map<int, int> monsters;
  std::map<int, int> mounts;

  bool load(const fs::path& world) {
    const auto rows = [&](const char* name) -> std::optional<platform::List> {
      const auto text = platform::readFileLimited(world / (std::string(name) + ".json"), kTableBytes);
      const auto value = text ? platform::parseJson(*text) : std::nullopt;
      if (!value || !value->is_array()) {
        fmt::print(stderr, "vx_world_figures_tool: cannot read the table {} in {}\n", name, world.string());
        return std::nullopt;
      }
      return platform::listValue(*value);
    };
    const auto role = rows("role");
    const auto npc = rows("npc");
    const auto monster = rows("monster");
    const auto car = rows("car");
    if (!role || !npc || !monster || !car) return false;
    const auto number = [](const platform::Value& row, const char* key) {
      return static_cast<int>(platform::intValue(platform::get(row, key)));
    };
    for (const auto& row : *role) roles[number(row, "id")] = number(row, "offset");
    for (const auto& row : *npc) {
      const int res = number(row, "res");
      npcFigures.try_emplace(res < 1 ? number(row, "id") : res, number(row, "offset"));
    }
    for (const auto& row : *monster) monsters[number(row, "id")] = number(row, "offset");
    for (const auto& row : *car) mounts[number(row, "id")] = number(row, "offset");
    return true;
  }
  // The offset of a figure the tool draws; a figure without a row stands
  // on the frame's bottom edge.
  static int of(const std::map<int, int>& table, int id) {
    const auto found = table.find(id);
    if (found == table.end()) {
      fmt::print(stderr, "vx_world_figures_tool: no row for figure {}: its feet on the bottom edge\n", id);
      return 0;
    }
    return found->second;
  }
};

void drawRolePacks(ImageWriter& out, const Offsets& offsets) {
  std::vector<int> suits{0};
  suits.insert(suits.end(), std::begin(kSuits), std::end(kSuits));
  for (int role : kRoles) {
    for (int suit : suits) {
      if (suit > 0 && role >= kFirstRecruit) continue;
      PackWriter pack(out, "images/animations/role",
                      suit > 0 ? fmt::format("r{}_{}", role, suit) : fmt::format("r{}", role));
      // Standing, running and sitting share one height: the name stays put
      // as the hero starts to walk.
      Frames frames;
      for (int dir = 1; dir <= 5; ++dir) {
        for (int frame = 0; frame < kStandFrames; ++frame) {
          frames.emplace_back(fmt::format("1/{}/{}.png", dir, frame),
                              drawRole(role, suit, Action::Stand, dir, frame));
        }
        for (int frame = 0; frame < kRunFrames; ++frame) {
          frames.emplace_back(fmt::format("2/{}/{}.png", dir, frame),
                              drawRole(role, suit, Action::Run, dir, frame));
        }
      }
      for (int frame = 0; frame < kSitFrames; ++frame) {
        frames.emplace_back(fmt::format("3/{}.png", frame), drawRole(role, suit, Action::Sit, 5, frame));
      }
      addCutToFigure(pack, frames, Offsets::of(offsets.roles, role));
      pack.close();
    }
  }
}

// One frame of a tower door: a grey stone arch on two steps, its opening a
// portal of the door's colour with rings turning through the frames.
Canvas drawDoor(int id, int frame) {
  Canvas c(kNpcWidth, kNpcHeight);
  const double cx = kNpcWidth / 2.0;
  const Colour stone{128, 122, 136, 255};
  const Colour glow = id == 1004   ? Colour{90, 200, 255, 255}
                      : id == 1003 ? Colour{255, 170, 70, 255}
                                   : Colour{190, 120, 255, 255};
  c.fill(roundRect(cx - 40, 116, cx + 40, 126, 2), shade(stone, 0.6));
  c.fill(roundRect(cx - 34, 108, cx + 34, 118, 2), shade(stone, 0.8));
  const Shape arch = unite(roundRect(cx - 22, 50, cx + 22, 110, 0), circle(cx, 50, 22));
  const Shape opening = unite(roundRect(cx - 14, 50, cx + 14, 108, 0), circle(cx, 50, 14));
  c.fill(arch, stone);
  c.fill(border(arch, 2), shade(stone, 0.55));
  c.fill(opening, shade(glow, 0.35));
  for (int ring = 0; ring < 3; ++ring) {
    const double phase = std::fmod(ring / 3.0 + frame / static_cast<double>(kNpcFrames) / 3.0, 1.0);
    const double r = 5 + 26 * phase;
    const Colour tint = withAlpha(glow, static_cast<int>(220 * (1 - phase)));
    c.fill(intersect(opening, border(ellipse(cx, 76, r * 0.6, r), 2.5)), tint);
  }
  c.fill(intersect(opening, ellipse(cx, 76, 6, 10)), withAlpha(kWhite, 200));
  return c;
}

void drawNpcPacks(ImageWriter& out, const Offsets& offsets) {
  for (int id : kNpcFigures) {
    PackWriter pack(out, "images/npcs", fmt::format("npc_{}", id));
    Frames frames;
    for (int frame = 0; frame < kNpcFrames; ++frame)
      frames.emplace_back(fmt::format("{}.png", frame), drawNpc(id, frame));
    addCutToFigure(pack, frames, Offsets::of(offsets.npcFigures, id));
    pack.close();
  }
  for (int id : kDoorFigures) {
    PackWriter pack(out, "images/npcs", fmt::format("npc_{}", id));
    Frames frames;
    for (int frame = 0; frame < kNpcFrames; ++frame)
      frames.emplace_back(fmt::format("{}.png", frame), drawDoor(id, frame));
    addCutToFigure(pack, frames, Offsets::of(offsets.npcFigures, id));
    pack.close();
  }
}

// The map draws these monsters twice their frames' size, their clear rows
// under the feet too.
constexpr int kDoubledMonsters[] = {43, 1004};

void drawMonsterPacks(ImageWriter& out, const Offsets& offsets) {
  for (const MonsterFigure& monster : kMonsters) {
    PackWriter pack(out, "images/monsters", fmt::format("m{}", monster.id));
    const std::vector<int> folders = monster.type == 1 ? std::vector<int>{1, 2} : std::vector<int>{3};
    Frames frames;
    for (int folder : folders) {
      for (int frame = 0; frame < kMonsterFrames; ++frame) {
        frames.emplace_back(fmt::format("{}/{}.png", folder, frame), drawMonster(monster.id, folder, frame));
      }
    }
    const bool doubled = std::find(std::begin(kDoubledMonsters), std::end(kDoubledMonsters), monster.id) !=
                         std::end(kDoubledMonsters);
    const int offset = Offsets::of(offsets.monsters, monster.id);
    addStandingOver(pack, frames, doubled ? offset / 2 : offset);
    pack.close();
  }
}

// A mount stands its row's "offset" over the frames' bottom: the client
// lowers it by that much from the height it flies at ("high").
void drawMountPacks(ImageWriter& out, const Offsets& offsets) {
  for (const MountFigure& mount : kMounts) {
    PackWriter pack(out, "images/animations/car", fmt::format("car{}", mount.id));
    Frames frames;
    for (int frame = 0; frame < kMountFrames; ++frame) {
      if (!mount.turns) {
        frames.emplace_back(fmt::format("{}.png", frame), drawMount(mount.id, 0, frame));
        continue;
      }
      for (int dir = 1; dir <= 5; ++dir) {
        frames.emplace_back(fmt::format("{}/{}.png", dir, frame), drawMount(mount.id, dir, frame));
      }
    }
    addStandingOver(pack, frames, Offsets::of(offsets.mounts, mount.id));
    pack.close();
  }
}

// ---- The bundle's pictures ----

// Writes a bundle picture under its plain name and the pad's.
void saveBoth(ImageWriter& out, const std::string& name, const Canvas& c) {
  out.png(name, c);
  out.png(padName(name), c);
}

void drawShadow(ImageWriter& out) {
  Canvas c(80, 28);
  c.fill(ellipse(40, 14, 38, 12), [](double x, double y) {
    const double dx = (x - 40) / 38, dy = (y - 14) / 12;
    const double r = std::sqrt(dx * dx + dy * dy);
    return Colour{0, 0, 0, static_cast<int>(std::lround(120 * std::clamp(1.2 - r, 0.0, 1.0)))};
  });
  saveBoth(out, "images/shadow.png", c);
}

// The markers over an NPC: a bubble with a pointer below and a sign in it.
// Marker 7 (a stage or a battle, a quest's fight) is also the pointer the
// phone's fish window puts under its fish slot, between the slot and the box
// the fish go into, so it is no bubble (a bubble reads as a map pin there)
// but a plain outlined arrow pointing down, which reads right in both places.
void drawMarkers(ImageWriter& out, platform::FontRasterizer& fonts) {
  struct Marker {
    int id;
    const char* sign;  // empty: the arrow
    Colour colour;
  };
  const Marker markers[] = {
      {1, "!", Colour{240, 190, 30, 255}},    // a quest to take
      {2, "?", Colour{60, 170, 240, 255}},    // a quest of the second and fourth kinds
      {3, "!", Colour{80, 200, 90, 255}},     // a quest of the third kind
      {4, "门", Colour{150, 90, 220, 255}},   // a map jump
      {7, "", Colour{245, 170, 30, 255}},     // a stage or a battle; the fish slot's pointer
      {9, "商", Colour{230, 150, 40, 255}},   // the merchant's shop
      {10, "食", Colour{200, 120, 70, 255}},  // the food hall
      {11, "擂", Colour{180, 40, 120, 255}},  // the arena
  };
  for (const Marker& m : markers) {
    Canvas c(40, 52);
    if (m.sign[0] == '\0') {
      // A shaft and a head as wide as the bubble, dark edged, with a white
      // stripe down the shaft.
      const Shape arrow = unite(roundRect(12, 3, 28, 29, 3), convex({{2, 25}, {38, 25}, {20, 50}}));
      c.fill(arrow, shade(m.colour, 0.45));
      c.fill(inset(arrow, 2.5), m.colour);
      c.fill(roundRect(17, 7, 23, 26, 2), kWhite);
      saveBoth(out, fmt::format("images/ui/npc_alert/{}.png", m.id), c);
      continue;
    }
    const Shape bubble = unite(circle(20, 19, 17), convex({{12, 32}, {28, 32}, {20, 50}}));
    c.fill(bubble, shade(m.colour, 0.55));
    c.fill(inset(bubble, 2.5), m.colour);
    {
      const bool latin = m.sign[0] == '!' || m.sign[0] == '?';
      c.text(fonts, m.sign, textStyle(latin ? kLatinBold : kCjkFont, latin ? 26 : 20, kWhite), 3, 3, 34, 32);
    }
    saveBoth(out, fmt::format("images/ui/npc_alert/{}.png", m.id), c);
  }
  // The battle marker: two crossed blades on a red shield.
  Canvas battle(44, 48);
  const Shape shield = unite(roundRect(4, 2, 40, 26, 6), convex({{4, 20}, {40, 20}, {22, 46}}));
  battle.fill(shield, Colour{120, 20, 20, 255});
  battle.fill(inset(shield, 2.5), Colour{210, 50, 40, 255});
  battle.fill(polyline({{11, 9}, {33, 33}}, 4), Colour{235, 235, 245, 255});
  battle.fill(polyline({{33, 9}, {11, 33}}, 4), Colour{235, 235, 245, 255});
  saveBoth(out, "images/ui/common/battle.png", battle);
  // The quest begin and end marks over the player.
  const struct {
    const char* name;
    const char* text;
    Colour colour;
  } marks[] = {{"images/ui/alert/task_begin.png", "接受任务", Colour{40, 150, 230, 255}},
               {"images/ui/alert/task_end.png", "完成任务", Colour{230, 160, 30, 255}}};
  for (const auto& mark : marks) {
    Canvas c(160, 44);
    const Shape band = roundRect(2, 2, 158, 42, 12);
    c.fill(band, shade(mark.colour, 0.5));
    c.fill(inset(band, 2.5), mark.colour);
    c.text(fonts, mark.text, textStyle(kCjkFont, 26, kWhite), 2, 2, 156, 40);
    saveBoth(out, mark.name, c);
  }
}

// The selection ring: an ellipse round the feet with a bright arc running
// round it.
void drawSelectionRing(ImageWriter& out) {
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) {
    Canvas c(120, 48);
    const Shape ring = subtract(ellipse(60, 24, 56, 20), ellipse(60, 24, 48, 14));
    c.fill(ring, Colour{60, 220, 120, 170});
    const double at = 2 * kPi * i / kFrames;
    c.fill(intersect(ring, circle(60 + 56 * std::cos(at), 24 + 20 * std::sin(at), 18)),
           Colour{230, 255, 200, 255});
    saveBoth(out, fmt::format("images/animations/sociality/{}.png", i), c);
  }
}

// The touch marker, played once where a finger goes down while a window, a
// battle or another screen covers the map: a bright point and two rings
// widening from it and fading, unlike the ring of dots the screens show
// while they wait.
void drawTapMarker(ImageWriter& out) {
  constexpr int kFrames = 8;
  for (int i = 0; i < kFrames; ++i) {
    Canvas c(64, 64);
    const double t = static_cast<double>(i) / (kFrames - 1);
    const auto ripple = [&](double grow, int alpha) {
      const double r = 7 + 22 * grow;
      c.fill(subtract(circle(32, 32, r), circle(32, 32, r - 3)), Colour{150, 235, 255, alpha});
    };
    ripple(t, static_cast<int>(235 * (1 - t * 0.8)));
    if (t > 0.3) ripple((t - 0.3) / 0.7, static_cast<int>(200 * (1 - t * 0.7)));
    c.fill(circle(32, 32, 5 * (1 - t * 0.5)), Colour{255, 255, 255, static_cast<int>(255 * (1 - t * 0.6))});
    saveBoth(out, fmt::format("images/animations/uicursorwait/{}.png", i), c);
  }
}

// The NPC effects 1 to 3: a burst of rays in the effect's colour, growing
// through the frames.
void drawNpcEffects(ImageWriter& out) {
  constexpr int kFrames = 6;
  // 4 is the chapter challenge's jump, in the gate's glow.
  const Colour colours[] = {Colour{250, 210, 60, 255}, Colour{90, 200, 250, 255}, Colour{240, 90, 200, 255},
                            Colour{120, 200, 255, 255}};
  for (int effect = 1; effect <= 4; ++effect) {
    const Colour colour = colours[effect - 1];
    for (int i = 0; i < kFrames; ++i) {
      Canvas c(120, 120);
      const double grow = 0.4 + 0.6 * i / (kFrames - 1);
      c.fill(circle(60, 60, 52 * grow), withAlpha(colour, 70));
      for (int ray = 0; ray < 8; ++ray) {
        const double a = 2 * kPi * ray / 8 + i * 0.15;
        c.fill(polyline({{60 + 20 * grow * std::cos(a), 60 + 20 * grow * std::sin(a)},
                         {60 + 56 * grow * std::cos(a), 60 + 56 * grow * std::sin(a)}},
                        5),
               colour);
      }
      saveBoth(out, fmt::format("images/effects/npc-effect/{}/{}.png", effect, i), c);
    }
  }
}

// The sitting effects: 1 a glow on the ground behind the figure, 2 sparks
// rising in front of it.
void drawSitEffects(ImageWriter& out) {
  constexpr int kFrames = 4;
  for (int i = 0; i < kFrames; ++i) {
    Canvas glow(120, 60);
    const double pulse = 0.8 + 0.2 * std::sin(2 * kPi * i / kFrames);
    glow.fill(ellipse(60, 30, 56 * pulse, 26 * pulse), [&](double x, double y) {
      const double dx = (x - 60) / (56 * pulse), dy = (y - 30) / (26 * pulse);
      const double r = std::sqrt(dx * dx + dy * dy);
      return Colour{120, 220, 255, static_cast<int>(std::lround(160 * std::clamp(1 - r, 0.0, 1.0)))};
    });
    saveBoth(out, fmt::format("images/animations/sit/1/{}.png", i), glow);

    Canvas sparks(80, 80);
    for (int k = 0; k < 5; ++k) {
      const double x = 12 + k * 14;
      const double y = 72 - std::fmod(k * 23.0 + i * 18.0, 64.0);
      sparks.fill(circle(x, y, 3.5), Colour{200, 255, 255, 220});
    }
    saveBoth(out, fmt::format("images/animations/sit/2/{}.png", i), sparks);
  }
}

// The level-up effects: 1 a golden ring spreading behind the figure, 2 a
// column of light in front of it with the words on top.
void drawLevelUpEffects(ImageWriter& out, platform::FontRasterizer& fonts) {
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / (kFrames - 1);
    Canvas ring(160, 80);
    const Shape outer = ellipse(80, 40, 20 + 56 * t, 10 + 26 * t);
    ring.fill(subtract(outer, inset(outer, 6)),
              Colour{255, 210, 60, static_cast<int>(std::lround(255 * (1 - t * 0.6)))});
    saveBoth(out, fmt::format("images/animations/uplevel/1/{}.png", i), ring);

    Canvas column(100, 200);
    const double top = 196 - 150 * std::min(1.0, t * 1.6);
    column.fill(roundRect(30, top, 70, 196, 16), Colour{255, 240, 160, 140});
    column.fill(roundRect(42, top + 6, 58, 196, 8), Colour{255, 255, 230, 200});
    if (i >= 2) column.text(fonts, "升级", textStyle(kCjkFont, 30, Colour{255, 220, 60, 255}), 0, 4, 100, 40);
    saveBoth(out, fmt::format("images/animations/uplevel/2/{}.png", i), column);
  }
}

// The progress bar over a figure: a frame of 130 by 20 phone points with the
// left cap 15 points in; the fill, 88 points long at full scale, runs between
// the caps.
void drawProgressBar(ImageWriter& out) {
  Canvas bg(260, 40);
  const Shape frame = roundRect(1, 1, 259, 39, 12);
  bg.fill(frame, Colour{40, 30, 20, 230});
  bg.fill(border(frame, 3), Colour{200, 160, 80, 255});
  bg.fill(roundRect(28, 8, 232, 32, 6), Colour{15, 10, 5, 255});
  saveBoth(out, "images/effects/loading/bg-m.png", bg);
  const Colour fill{90, 210, 80, 255};
  Canvas left(12, 24);
  left.fill(roundRect(0, 0, 24, 24, 8), fill);
  saveBoth(out, "images/effects/loading/p-1-m.png", left);
  Canvas middle(176, 24);
  middle.fill(roundRect(-1, 0, 177, 24, 0), fill);
  middle.fill(roundRect(-1, 3, 177, 8, 0), shade(fill, 1.3));
  saveBoth(out, "images/effects/loading/p-2-m.png", middle);
  Canvas right(12, 24);
  right.fill(roundRect(-12, 0, 12, 24, 8), fill);
  saveBoth(out, "images/effects/loading/p-3-m.png", right);
}

// The follow arrow: pointing right, its tail on the left edge (the arrow is
// anchored there and turned toward what it follows).
void drawMapPointer(ImageWriter& out) {
  Canvas c(160, 80);
  const Shape shape = arrow(80, 40, 150, 0);
  c.fill(shape, Colour{120, 20, 10, 255});
  c.fill(inset(shape, 3), Colour{250, 120, 40, 255});
  saveBoth(out, "images/map-pointer.png", c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fmt::print(stderr, "Usage: vx_world_figures_tool WORLD_DIR RESOURCES_DIR BUNDLE_DIR\n");
    return 2;
  }
  Offsets offsets;
  if (!offsets.load(argv[1])) return 1;
  const fs::path root(argv[2]);
  const fs::path bundle(argv[3]);
  platform::FontRasterizer fonts;
  if (!uiimages::loadFonts(fonts, bundle, "vx_world_figures_tool", {kCjkFont, kLatinBold})) return 1;
  std::error_code error;
  for (const char* folder : {"images/animations/role", "images/npcs", "images/monsters", "images/animations/car"}) {
    fs::remove_all(root / folder, error);
  }
  for (const char* folder : {"images/ui/npc_alert", "images/animations/sociality", "images/animations/uicursorwait",
                             "images/effects/npc-effect", "images/animations/sit", "images/animations/uplevel",
                             "images/effects/loading"}) {
    fs::remove_all(bundle / folder, error);
  }

  // PNG pictures only: the JPEG settings are never used.
  ImageWriter packs{root, "vx_world_figures_tool", Colour{}, 85};
  drawRolePacks(packs, offsets);
  drawNpcPacks(packs, offsets);
  drawMonsterPacks(packs, offsets);
  drawMountPacks(packs, offsets);

  ImageWriter pictures{bundle, "vx_world_figures_tool", Colour{}, 85};
  drawShadow(pictures);
  drawMarkers(pictures, fonts);
  drawSelectionRing(pictures);
  drawTapMarker(pictures);
  drawNpcEffects(pictures);
  drawSitEffects(pictures);
  drawLevelUpEffects(pictures, fonts);
  drawProgressBar(pictures);
  drawMapPointer(pictures);

  fmt::print("vx_world_figures_tool: {} packs ({} bytes), {} pictures ({} bytes)\n", packs.files, packs.bytes,
             pictures.files, pictures.bytes);
  return packs.ok && pictures.ok ? 0 : 1;
}
