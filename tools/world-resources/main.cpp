// vx_world_resources_tool: draws the resources that the stand-in's resource
// server hands out on demand, so that the client's icon and figure loaders
// have real pictures to fetch. Every picture tells its id at a glance: a shape
// per kind (item a disc, equipment a rounded square, fate a diamond, jewel a
// hexagon), a colour that changes with the id, and the id's number written on
// it; a wrong picture shows at once.
//
//   vx_world_resources_tool RESOURCES_DIR BUNDLE_DIR   (or scripts/make-world-resources.sh)
//
// rewrites the icons of the sample world's items, equipment, fates, jewels and
// mounts (a rounded shield), the mounts' name plates, and the cut scenes'
// full-screen pictures under their resource folders in
// RESOURCES_DIR (tools/standin/resources);
// the battle figures there are tools/battle-images' (scripts/make-battle-images.sh).
// The drawing is plain arithmetic and the encoder writes no time stamps: the
// same fonts give the same bytes on every run.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kIconSize = 63;

const char* kLatinBold = "Helvetica-Bold";

platform::TextStyle numberStyle(double size) {
  platform::TextStyle style = centredText(kLatinBold, size, Colour{255, 255, 255, 255});
  style.shadow.enabled = true;
  style.shadow.color = {0, 0, 0, 0.85f};
  style.shadow.offsetX = 1;
  style.shadow.offsetY = -1;
  return style;
}

std::vector<Vec> regularPolygon(double cx, double cy, double r, int sides, double turn) {
  std::vector<Vec> points;
  for (int i = 0; i < sides; ++i) {
    const double a = turn + 2 * kPi * i / sides;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

enum class Kind { Item, Equipment, Fate, Jewel, Mount, Quest };

Canvas drawIcon(platform::FontRasterizer& fonts, Kind kind, int id) {
  Canvas c(kIconSize, kIconSize);
  const double mid = kIconSize / 2.0;
  Shape shape;
  switch (kind) {
    case Kind::Item: shape = circle(mid, mid, 28); break;
    case Kind::Equipment: shape = roundRect(4, 4, kIconSize - 4, kIconSize - 4, 9); break;
    case Kind::Fate: shape = convex(regularPolygon(mid, mid, 30, 4, -kPi / 2)); break;
    case Kind::Jewel: shape = convex(regularPolygon(mid, mid, 29, 6, 0)); break;
    case Kind::Mount:
      shape = unite(roundRect(6, 4, kIconSize - 6, mid, 10), convex({{6, mid - 2}, {kIconSize - 6, mid - 2},
                                                                     {mid, kIconSize - 3}}));
      break;
    case Kind::Quest:
      // A scroll: a sheet between two rolled ends.
      shape = unite(roundRect(9, 8, kIconSize - 9, kIconSize - 8, 4),
                    unite(roundRect(5, 4, kIconSize - 5, 13, 4.5), roundRect(5, kIconSize - 13, kIconSize - 5,
                                                                            kIconSize - 4, 4.5)));
      break;
  }
  const Colour colour = colourOf(id);
  c.fill(shape, shade(colour, 0.55));
  c.fill(inset(shape, 3), colour);
  c.fill(border(inset(shape, 3), 2), shade(colour, 1.25));
  c.text(fonts, std::to_string(id), numberStyle(id >= 100 ? 19 : 24), 0, 0, kIconSize, kIconSize);
  return c;
}

void drawIcons(ImageWriter& out, platform::FontRasterizer& fonts) {
  struct Set {
    Kind kind;
    const char* format;
    std::vector<int> ids;
  };
  const Set sets[] = {
      {Kind::Item, "images/ui/item/item{}.png", {24,  25,  101, 102, 103, 104, 201, 202, 203, 204, 205, 211, 212, 213, 221, 222,
        223, 224, 225, 301, 302, 303, 304, 305, 306, 311, 312, 321, 322, 331, 332}},
      {Kind::Equipment,
       "images/ui/equipment/equip{}.png",
       {1,    2,    101,  102,  103,  104,  105,  106,  1001, 1002, 1003, 1004, 1005, 1006, 1011, 1012, 1013, 1014,
        1015, 1016, 1021, 1022, 1023, 1024, 1025, 1026, 1031, 1032, 1033, 1034, 1035, 1036, 1041, 1042, 1043, 1044,
        1045, 1046, 1051, 1052, 1053, 1054, 1055, 1056}},
      {Kind::Fate, "images/ui/fate/soul{}.png", {1, 2, 3, 4, 5, 6, 37}},
      {Kind::Jewel, "images/ui/jewel/jewel{}.png", {1, 2, 3, 11, 12, 13, 14, 15, 16}},
      {Kind::Mount, "images/ui/carIcons/car{}.png", {1, 2, 3, 4, 5}},
      // Quest icons (the quest rows' 1-6 and the bounty sign 1006) and the
      // NPCs' portraits in their message boxes, which share the folder.
      {Kind::Quest,
       "images/ui/task_icon/task_icon_{}.png",
       {1, 2, 3, 4, 5, 6, 1006, 101, 102, 103, 104, 105, 106, 107, 108, 109, 201, 202, 203, 204}},
  };
  for (const auto& set : sets) {
    for (int id : set.ids) out.png(fmt::format(fmt::runtime(set.format), id), drawIcon(fonts, set.kind, id));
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
// to day above rows of hills, a sun whose height changes with the scene, and
// the scene's number in a corner.
constexpr int kCutSceneWidth = 1024;
constexpr int kCutSceneHeight = 768;

Canvas drawCutScene(platform::FontRasterizer& fonts, int number) {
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
  c.text(fonts, std::to_string(number), numberStyle(48), w - 110, 20, 90, 70);
  return c;
}

void drawCutScenes(ImageWriter& out, platform::FontRasterizer& fonts) {
  for (int number : {1, 2}) {
    out.png(fmt::format("images/inbetweening/cg{}.png", number), drawCutScene(fonts, number));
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
  for (const char* folder : {"images/ui/item", "images/ui/equipment", "images/ui/fate", "images/ui/jewel",
                             "images/ui/carIcons", "images/inbetweening", "images/ui/task_icon"}) {
    fs::remove_all(root / folder, error);
  }
  // PNG pictures only: the JPEG settings are never used.
  ImageWriter out{root, "vx_world_resources_tool", Colour{}, 85};
  drawIcons(out, fonts);
  drawMountNames(out, fonts);
  drawCutScenes(out, fonts);
  fmt::print("vx_world_resources_tool: {} files\n", out.files);
  return out.ok ? 0 : 1;
}
