// vx_world_resources_tool: draws the resources that the stand-in's resource
// server hands out on demand, so that the client's icon and figure loaders
// have real pictures to fetch. Every picture tells its id at a glance: a shape
// per kind (item a disc, equipment a rounded square, fate a diamond, jewel a
// hexagon), a colour that changes with the id, and the id's number written on
// it; a wrong picture shows at once.
//
//   vx_world_resources_tool RESOURCES_DIR BUNDLE_DIR   (or scripts/make-world-resources.sh)
//
// rewrites RESOURCES_DIR (tools/standin/resources): the icons of the sample
// world's items, equipment, fates and jewels under their resource folders,
// and the battle figures of heroes 1 and 2 as ".qy" packs (zip archives whose
// top folder "r<id>" holds "<dir>/<action>/<n>.png" for the directions 1 and
// 2 and the actions "battle-stand" and "battle-attackex"). The drawing is
// plain arithmetic, the encoders write no time stamps and the archives carry
// a fixed date: the same fonts give the same bytes on every run.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/image/PngCodec.h"
#include "platform/text/FontRasterizer.h"
#include "platform/zip/ZipWriter.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kIconSize = 63;
constexpr int kFigureWidth = 80;
constexpr int kFigureHeight = 110;
constexpr int kFrames = 4;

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

enum class Kind { Item, Equipment, Fate, Jewel };

Canvas drawIcon(platform::FontRasterizer& fonts, Kind kind, int id) {
  Canvas c(kIconSize, kIconSize);
  const double mid = kIconSize / 2.0;
  Shape shape;
  switch (kind) {
    case Kind::Item: shape = circle(mid, mid, 28); break;
    case Kind::Equipment: shape = roundRect(4, 4, kIconSize - 4, kIconSize - 4, 9); break;
    case Kind::Fate: shape = convex(regularPolygon(mid, mid, 30, 4, -kPi / 2)); break;
    case Kind::Jewel: shape = convex(regularPolygon(mid, mid, 29, 6, 0)); break;
  }
  const Colour colour = colourOf(id);
  c.fill(shape, shade(colour, 0.55));
  c.fill(inset(shape, 3), colour);
  c.fill(border(inset(shape, 3), 2), shade(colour, 1.25));
  c.text(fonts, std::to_string(id), numberStyle(id >= 100 ? 19 : 24), 0, 0, kIconSize, kIconSize);
  return c;
}

// One frame of a hero figure facing right (direction 1) or mirrored
// (direction 2): a body, a head and a sword whose swing runs through the
// attack; the figure bobs while standing. The hero's number is on the body.
Canvas drawFigure(platform::FontRasterizer& fonts, int hero, int dir, bool attack, int frame) {
  Canvas c(kFigureWidth, kFigureHeight);
  const double phase = static_cast<double>(frame) / kFrames;
  const double bob = attack ? 0 : 3 * std::sin(2 * kPi * phase);
  const double side = dir == 2 ? -1.0 : 1.0;
  const double cx = kFigureWidth / 2.0;
  const Colour colour = colourOf(hero * 11);
  const double bodyTop = 42 + bob;
  // Shadow, body, head.
  c.fill(ellipse(cx, 104, 22, 5), Colour{0, 0, 0, 90});
  c.fill(roundRect(cx - 17, bodyTop, cx + 17, 100, 8), shade(colour, 0.6));
  c.fill(roundRect(cx - 14, bodyTop + 3, cx + 14, 97, 6), colour);
  c.fill(circle(cx, bodyTop - 14, 13), Colour{238, 206, 170, 255});
  c.fill(circle(cx + side * 5, bodyTop - 16, 2.2), Colour{40, 30, 20, 255});
  // The sword: raised while standing, swung forward through the attack.
  const double angle = attack ? (-kPi / 2 + phase * kPi * 0.9) : -kPi / 3;
  const Vec hand{cx + side * 16, bodyTop + 22};
  const Vec tip{hand.x + side * 30 * std::cos(angle), hand.y + 30 * std::sin(angle)};
  c.fill(polyline({hand, tip}, 4), Colour{210, 214, 224, 255});
  c.fill(circle(hand.x, hand.y, 4), shade(colour, 0.5));
  c.text(fonts, std::to_string(hero), numberStyle(20), cx - 14, bodyTop + 8, 28, 30);
  return c;
}

// A canvas as PNG bytes, for the packs; nothing (and `out` failed) when it
// does not encode.
std::optional<platform::Bytes> encode(ImageWriter& out, const Canvas& c) {
  const auto rgba = c.straightRgba();
  auto png = platform::encodePng(rgba.data(), c.width(), c.height(), static_cast<std::size_t>(c.width()) * 4);
  if (!png) out.ok = false;
  return png;
}

void drawIcons(ImageWriter& out, platform::FontRasterizer& fonts) {
  struct Set {
    Kind kind;
    const char* format;
    std::vector<int> ids;
  };
  const Set sets[] = {
      {Kind::Item, "images/ui/item/item{}.png", {101, 102, 103, 104, 201, 202, 203, 204, 205}},
      {Kind::Equipment, "images/ui/equipment/equip{}.png", {1, 2, 101, 102, 103, 104, 105, 106}},
      {Kind::Fate, "images/ui/fate/soul{}.png", {1, 2, 3, 4, 37}},
      {Kind::Jewel, "images/ui/jewel/jewel{}.png", {1, 2, 3}},
  };
  for (const auto& set : sets) {
    for (int id : set.ids) out.png(fmt::format(fmt::runtime(set.format), id), drawIcon(fonts, set.kind, id));
  }
}

void drawFigurePacks(ImageWriter& out, platform::FontRasterizer& fonts) {
  for (int hero : {1, 2}) {
    const std::string name = fmt::format("r{}", hero);
    const fs::path pack = out.root / "images/fight/ani" / (name + ".qy");
    std::error_code error;
    fs::create_directories(pack.parent_path(), error);
    platform::zip::ZipWriter zip(pack);
    zip.addFolder(name + "/");
    for (int dir : {1, 2}) {
      zip.addFolder(fmt::format("{}/{}/", name, dir));
      for (const char* action : {"battle-stand", "battle-attackex"}) {
        zip.addFolder(fmt::format("{}/{}/{}/", name, dir, action));
        const bool attack = std::string(action) == "battle-attackex";
        for (int frame = 0; frame < kFrames; ++frame) {
          const auto png = encode(out, drawFigure(fonts, hero, dir, attack, frame));
          if (!png) continue;
          // PNG data is compressed already: stored, not deflated again.
          zip.addFile(fmt::format("{}/{}/{}/{}.png", name, dir, action, frame), *png, 0100644, false);
        }
      }
    }
    if (!zip.close()) {
      fmt::print(stderr, "vx_world_resources_tool: cannot write {}\n", pack.string());
      out.ok = false;
      continue;
    }
    ++out.files;
    fmt::print("vx_world_resources_tool: wrote {}\n", fs::relative(pack, out.root).string());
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
  if (!uiimages::loadFonts(fonts, bundle, "vx_world_resources_tool", {})) return 1;
  // Only what this program owns is replaced.
  std::error_code error;
  for (const char* folder : {"images/ui/item", "images/ui/equipment", "images/ui/fate", "images/ui/jewel",
                             "images/fight/ani"}) {
    fs::remove_all(root / folder, error);
  }
  // PNG pictures only: the JPEG settings are never used.
  ImageWriter out{root, "vx_world_resources_tool", Colour{}, 85};
  drawIcons(out, fonts);
  drawFigurePacks(out, fonts);
  fmt::print("vx_world_resources_tool: {} files\n", out.files);
  return out.ok ? 0 : 1;
}
