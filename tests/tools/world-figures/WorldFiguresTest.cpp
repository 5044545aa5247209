// The sample world's figures and map effects (tools/world-figures draws them):
// every figure the static tables can put on a map (mounts included, with
// their icons and name plates) has its pack where the
// client downloads it, unpacking safely into the folders the figure viewers
// read; every frame folder runs 0.png, 1.png, ... without gaps in one size;
// the pictures the client never downloads are in the bundle for both
// devices; and every NPC the maps place has its row and a talk point the
// player can walk to.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/image/PngCodec.h"
#include "platform/zip/Unzip.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tools/world-maps/WorldMaps.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = vxtest::sourceDir();
const fs::path kWorld = kSource / "tools/standin/world";
const fs::path kServed = kSource / "tools/standin/resources";
const fs::path kBundle = vxtest::resourcesDir();

platform::List table(const std::string& name) {
  const auto value = platform::parseJson(vxtest::readFile(kWorld / (name + ".json")));
  EXPECT_TRUE(value && value->is_array()) << name;
  return value ? platform::listValue(*value) : platform::List{};
}

std::int64_t number(const platform::Value& row, const char* key) {
  const platform::Value& v = platform::get(row, key);
  return v.is_int64() ? v.get_int64() : 0;
}

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

std::optional<Size> pngSize(const fs::path& file) {
  const std::string bytes = vxtest::readFile(file);
  const auto png = platform::decodePng(
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!png) return std::nullopt;
  return Size{png->width, png->height};
}

// Checks that `folder` holds the frames "0.png" to "<n-1>.png", n at least
// one, and nothing else but sub-folders, all decodable and of one size, with
// `suffix` ("-ipad") between number and extension when given.
void expectFrames(const fs::path& folder, const std::string& suffix = "") {
  SCOPED_TRACE(folder.string() + suffix);
  ASSERT_TRUE(fs::is_directory(folder));
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(entry.path().filename().string());
  }
  std::set<std::string> frames;
  std::optional<Size> first;
  for (int i = 0;; ++i) {
    const std::string name = std::to_string(i) + suffix + ".png";
    if (!files.count(name)) break;
    frames.insert(name);
    const auto size = pngSize(folder / name);
    ASSERT_TRUE(size) << name << " does not decode";
    if (!first) first = size;
    EXPECT_EQ(*size, *first) << name;
  }
  EXPECT_FALSE(frames.empty()) << "no frame 0";
  if (suffix.empty()) {
    for (const auto& name : files) {
      if (name.find("-ipad") != std::string::npos) continue;
      EXPECT_TRUE(frames.count(name)) << name << " is never shown: it follows a gap or is no frame";
    }
  }
}

// Unpacks the pack `<folder>/<name>.qy` of the served resources into `into`
// as the client does, and checks that it fills exactly its own top folder.
void unpack(const std::string& folder, const std::string& name, const fs::path& into) {
  const fs::path pack = kServed / folder / (name + ".qy");
  ASSERT_TRUE(fs::is_regular_file(pack)) << pack;
  const auto result = platform::zip::unzipFile(pack, into);
  ASSERT_TRUE(result.ok()) << pack << ": " << platform::zip::describe(result.status) << " " << result.entry;
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(into)) top.push_back(entry.path().filename().string());
  EXPECT_EQ(top, std::vector<std::string>{name}) << pack;
}

std::optional<platform::PngImage> decodeFrame(const fs::path& file) {
  const std::string bytes = vxtest::readFile(file);
  return platform::decodePng(
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool inked(const platform::PngImage& png, int x, int y) {
  return png.rgba[(static_cast<std::size_t>(y) * png.width + x) * 4 + 3] != 0;
}

// The first row of the frame with any ink; its height when it is clear.
int firstInkRow(const platform::PngImage& png) {
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      if (inked(png, x, y)) return y;
    }
  }
  return png.height;
}

// The patches of ink in the frame, pixels touching (diagonals too), each as
// its bounding box.
struct Patch {
  int x0, y0, x1, y1;  // x1, y1 past the last pixel
};
std::vector<Patch> inkPatches(const platform::PngImage& png) {
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * png.width + x; };
  std::vector<bool> seen(static_cast<std::size_t>(png.width) * png.height, false);
  std::vector<Patch> patches;
  for (int y0 = 0; y0 < png.height; ++y0) {
    for (int x0 = 0; x0 < png.width; ++x0) {
      if (!inked(png, x0, y0) || seen[at(x0, y0)]) continue;
      Patch patch{x0, y0, x0 + 1, y0 + 1};
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[at(x0, y0)] = true;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        patch = {std::min(patch.x0, x), std::min(patch.y0, y), std::max(patch.x1, x + 1),
                 std::max(patch.y1, y + 1)};
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= png.width || ny >= png.height) continue;
            if (!inked(png, nx, ny) || seen[at(nx, ny)]) continue;
            seen[at(nx, ny)] = true;
            stack.emplace_back(nx, ny);
          }
        }
      }
      patches.push_back(patch);
    }
  }
  return patches;
}

TEST(WorldFigures, EveryHeroHasItsPackAndTheStartingRolesTheirSuitsWithStandRunAndSit) {
  std::vector<std::int64_t> suits{0};
  for (const auto& row : table("equip")) {
    if (number(row, "part") == 2) suits.push_back(number(row, "id"));
  }
  ASSERT_GT(suits.size(), 1u) << "the sample world has body armour";
  int startingRoles = 0;
  for (const auto& row : table("role")) {
    const std::int64_t role = number(row, "id");
    // The six starting roles (ids 1 to 6) walk in every body armour; every
    // other hero plainly.
    const bool starting = role >= 1 && role <= 6;
    startingRoles += starting;
    for (const std::int64_t suit : suits) {
      if (suit > 0 && !starting) continue;
      const std::string name = suit > 0 ? "r" + std::to_string(role) + "_" + std::to_string(suit)
                                        : "r" + std::to_string(role);
      SCOPED_TRACE(name);
      vxtest::TempDir dir;
      unpack("images/animations/role", name, dir.path());
      const fs::path figure = dir.path() / name;
      for (int action : {1, 2}) {
        for (int facing = 1; facing <= 5; ++facing) {
          expectFrames(figure / std::to_string(action) / std::to_string(facing));
        }
      }
      expectFrames(figure / "3");
    }
  }
  EXPECT_EQ(startingRoles, 6) << "six starting roles";
}

// The figures the NPC table names: a row's "res", or its own id without one.
std::set<std::int64_t> npcFigureIds() {
  std::set<std::int64_t> ids;
  for (const auto& row : table("npc")) {
    const std::int64_t res = number(row, "res");
    ids.insert(res < 1 ? number(row, "id") : res);
  }
  return ids;
}

TEST(WorldFigures, EveryNpcAndMonsterFigureHasItsPack) {
  for (const std::int64_t id : npcFigureIds()) {
    const std::string name = "npc_" + std::to_string(id);
    SCOPED_TRACE(name);
    vxtest::TempDir dir;
    unpack("images/npcs", name, dir.path());
    expectFrames(dir.path() / name);
  }
  for (const auto& row : table("monster")) {
    const std::string name = "m" + std::to_string(number(row, "id"));
    SCOPED_TRACE(name);
    vxtest::TempDir dir;
    unpack("images/monsters", name, dir.path());
    // Monsters of type 1 (0 counts as 1) walk: folder 1 facing down, 2 up;
    // the others stand in folder 3.
    const std::int64_t type = number(row, "type");
    const std::vector<std::string> folders =
        type <= 1 ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{"3"};
    for (const auto& folder : folders) expectFrames(dir.path() / name / folder);
  }
}

TEST(WorldFigures, EveryMountHasItsPackTurningOnlyWhenItsRowSaysSo) {
  int mounts = 0;
  for (const auto& row : table("car")) {
    const std::string name = "car" + std::to_string(number(row, "id"));
    SCOPED_TRACE(name);
    ++mounts;
    vxtest::TempDir dir;
    unpack("images/animations/car", name, dir.path());
    const fs::path figure = dir.path() / name;
    // A mount that turns ("isDir" 1) has a folder per direction; the others
    // their frames at the top.
    if (number(row, "isDir") == 1) {
      for (int facing = 1; facing <= 5; ++facing) expectFrames(figure / std::to_string(facing));
    } else {
      expectFrames(figure);
    }
    EXPECT_TRUE(fs::is_regular_file(kServed / "images/ui/carIcons" / (name + ".png"))) << "its icon";
    EXPECT_TRUE(fs::is_regular_file(kServed / "images/ui/carIcons" /
                                    ("carname" + std::to_string(number(row, "id")) + ".png")))
        << "its name plate";
  }
  EXPECT_GE(mounts, 2);
}

// A player sees the frames as they are, the left-hand side mirrored: no
// frame carries a label along its top, nor a facing sign at its upper left,
// which a mirrored frame would show backwards. Heroes and NPCs fill their
// frames to the top: their heads reach into that band, but go on below it.
TEST(WorldFigures, NoFigureFrameCarriesALabelOrAFacingSign) {
  struct Pack {
    const char* folder;
    std::string name;
  };
  std::vector<Pack> packs;
  for (const char* role : {"r1", "r2_1012", "r5_102"}) packs.push_back({"images/animations/role", role});
  for (const auto& row : table("npc")) {
    const std::int64_t res = number(row, "res");
    packs.push_back({"images/npcs", "npc_" + std::to_string(res < 1 ? number(row, "id") : res)});
  }
  for (const auto& row : table("monster"))
    packs.push_back({"images/monsters", "m" + std::to_string(number(row, "id"))});
  for (const auto& row : table("car"))
    packs.push_back({"images/animations/car", "car" + std::to_string(number(row, "id"))});
  for (const Pack& pack : packs) {
    SCOPED_TRACE(pack.name);
    vxtest::TempDir dir;
    unpack(pack.folder, pack.name, dir.path());
    int frames = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
      ++frames;
      const std::string frame = fs::relative(entry.path(), dir.path()).string();
      const auto png = decodeFrame(entry.path());
      ASSERT_TRUE(png) << frame;
      // A label or a sign is a mark of its own, wholly inside the band or
      // the corner; the figure's head reaches there but goes on below.
      const auto stray = [&](int x1, int y1) -> std::optional<std::string> {
        for (const Patch& patch : inkPatches(*png)) {
          if (patch.x1 <= x1 && patch.y1 <= y1)
            return std::to_string(patch.x0) + "," + std::to_string(patch.y0);
        }
        return std::nullopt;
      };
      const auto top = stray(1 << 16, 18);
      EXPECT_FALSE(top) << frame << ": a mark along the top at " << *top;
      const auto corner = stray(26, 42);
      EXPECT_FALSE(corner) << frame << ": a mark at the upper left at " << *corner;
    }
    EXPECT_GT(frames, 0);
  }
}

// The client stands a hero's or an NPC's name on its frame's top and the
// action ring and the markers over the name: a clear band over the head
// would leave them floating. Every frame of a hero's pack (standing, running
// and sitting) has one height, so that the name stays put as he moves; a
// standing hero's head, and the tallest frame of an NPC, reach to within a
// few pixels of the top.
TEST(WorldFigures, HeroAndNpcFramesEndJustOverTheHead) {
  constexpr int kFewPixels = 4;
  for (const auto& row : table("role")) {
    const std::string name = "r" + std::to_string(number(row, "id"));
    for (const std::string& pack : {name, name + "_1012"}) {
      if (!fs::is_regular_file(kServed / "images/animations/role" / (pack + ".qy"))) continue;
      SCOPED_TRACE(pack);
      vxtest::TempDir dir;
      unpack("images/animations/role", pack, dir.path());
      std::optional<int> height;
      for (const auto& entry : fs::recursive_directory_iterator(dir.path() / pack)) {
        if (!entry.is_regular_file()) continue;
        const std::string frame = fs::relative(entry.path(), dir.path()).generic_string();
        const auto png = decodeFrame(entry.path());
        ASSERT_TRUE(png) << frame;
        if (!height) height = png->height;
        EXPECT_EQ(png->height, *height) << frame << ": of another height than the pack's first frame";
        if (frame.rfind(pack + "/1/", 0) == 0) {
          EXPECT_LE(firstInkRow(*png), kFewPixels) << frame << ": a clear band over the standing hero's head";
        }
      }
      EXPECT_TRUE(height) << "no frame";
    }
  }
  for (const std::int64_t id : npcFigureIds()) {
    const std::string name = "npc_" + std::to_string(id);
    SCOPED_TRACE(name);
    vxtest::TempDir dir;
    unpack("images/npcs", name, dir.path());
    int top = 1 << 16;
    for (const auto& entry : fs::directory_iterator(dir.path() / name)) {
      const auto png = decodeFrame(entry.path());
      ASSERT_TRUE(png) << entry.path();
      top = std::min(top, firstInkRow(*png));
    }
    EXPECT_LE(top, kFewPixels) << "a clear band over the NPC's tallest frame";
  }
}

// The last row of the frame with any ink; -1 when it is clear.
int lastInkRow(const platform::PngImage& png) {
  for (int y = png.height - 1; y >= 0; --y) {
    for (int x = 0; x < png.width; ++x) {
      if (inked(png, x, y)) return y;
    }
  }
  return -1;
}

// The clear rows under the lowest ink of any frame of the served pack
// `<folder>/<pack>.qy`.
int clearRowsUnderFeet(const std::string& folder, const std::string& pack) {
  vxtest::TempDir dir;
  unpack(folder, pack, dir.path());
  int clear = 1 << 16;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path() / pack)) {
    if (!entry.is_regular_file()) continue;
    const auto png = decodeFrame(entry.path());
    EXPECT_TRUE(png) << entry.path();
    if (png) clear = std::min(clear, png->height - 1 - lastInkRow(*png));
  }
  return clear;
}

// The client lowers a hero or an NPC by its row's "offset" (pixels of the
// frame on a pad, halved on a phone): the pack's lowest feet stand exactly
// that many clear rows over its frames' bottom edge, so that on the map they
// touch the point the figure stands on. A figure several rows name takes the
// offset of each.
TEST(WorldFigures, HeroAndNpcFeetStandTheirRowsOffsetOverTheFrameBottom) {
  struct Figure {
    std::string folder, pack;
    std::int64_t offset;
  };
  std::vector<Figure> figures;
  for (const auto& row : table("role")) {
    const std::string name = "r" + std::to_string(number(row, "id"));
    for (const std::string& pack : {name, name + "_1012"}) {
      if (fs::is_regular_file(kServed / "images/animations/role" / (pack + ".qy")))
        figures.push_back({"images/animations/role", pack, number(row, "offset")});
    }
  }
  for (const auto& row : table("npc")) {
    const std::int64_t res = number(row, "res");
    figures.push_back(
        {"images/npcs", "npc_" + std::to_string(res < 1 ? number(row, "id") : res), number(row, "offset")});
  }
  for (const Figure& figure : figures) {
    SCOPED_TRACE(figure.pack + " offset " + std::to_string(figure.offset));
    EXPECT_EQ(clearRowsUnderFeet(figure.folder, figure.pack), figure.offset)
        << "clear rows under the pack's lowest feet";
  }
}

// The map lowers a monster by its row's "offset" and a mount by its row's
// "offset" from the height it flies at (pad points, halved on a phone): the
// pack's lowest feet stand that many clear rows over its frames' bottom
// edge, so that on the map they stand on the point, not sunk into the
// ground under it. The monsters the map draws twice their frames' size
// (Monster::figureScale) stand half as many.
TEST(WorldFigures, MonsterAndMountFeetStandTheirRowsOffsetOverTheFrameBottom) {
  const std::set<std::int64_t> doubled{43, 1004};
  struct Figure {
    std::string folder, pack;
    std::int64_t clear;
  };
  std::vector<Figure> figures;
  for (const auto& row : table("monster")) {
    const std::int64_t id = number(row, "id");
    const std::int64_t offset = number(row, "offset");
    figures.push_back(
        {"images/monsters", "m" + std::to_string(id), doubled.contains(id) ? offset / 2 : offset});
  }
  for (const auto& row : table("car")) {
    figures.push_back(
        {"images/animations/car", "car" + std::to_string(number(row, "id")), number(row, "offset")});
  }
  for (const Figure& figure : figures) {
    SCOPED_TRACE(figure.pack);
    EXPECT_EQ(clearRowsUnderFeet(figure.folder, figure.pack), figure.clear)
        << "clear rows under the pack's lowest feet";
  }
}

TEST(WorldFigures, TheBundleHoldsTheMapEffectsMarkersAndBarsForBothDevices) {
  const char* pictures[] = {
      "images/shadow.png",
      "images/defaultViewer.png",
      "images/map-pointer.png",
      "images/ui/common/battle.png",
      "images/ui/alert/task_begin.png",
      "images/ui/alert/task_end.png",
      // Function markers (map jump, stage and battle, shop, food hall, arena)
      // and quest markers.
      "images/ui/npc_alert/1.png",
      "images/ui/npc_alert/2.png",
      "images/ui/npc_alert/3.png",
      "images/ui/npc_alert/4.png",
      "images/ui/npc_alert/7.png",
      "images/ui/npc_alert/9.png",
      "images/ui/npc_alert/10.png",
      "images/ui/npc_alert/11.png",
      "images/effects/loading/bg-m.png",
      "images/effects/loading/p-1-m.png",
      "images/effects/loading/p-2-m.png",
      "images/effects/loading/p-3-m.png",
  };
  for (const char* picture : pictures) {
    std::string pad(picture);
    pad.insert(pad.size() - 4, "-ipad");
    for (const std::string& name : {std::string(picture), pad}) {
      EXPECT_TRUE(pngSize(kBundle / name)) << name << " is missing or does not decode";
    }
  }
  const char* folders[] = {
      "images/animations/sociality",  "images/animations/uicursorwait", "images/effects/npc-effect/1",
      "images/effects/npc-effect/2",  "images/effects/npc-effect/3",    "images/animations/sit/1",
      "images/animations/sit/2",      "images/animations/uplevel/1",    "images/animations/uplevel/2",
  };
  for (const char* folder : folders) {
    expectFrames(kBundle / folder);
    expectFrames(kBundle / folder, "-ipad");
  }
  // The bar's fill runs between the caps inside the frame: the frame is
  // wider than both caps, 15 phone points in on each side, and the fill.
  const auto bar = pngSize(kBundle / "images/effects/loading/bg-m.png");
  const auto cap = pngSize(kBundle / "images/effects/loading/p-1-m.png");
  const auto fill = pngSize(kBundle / "images/effects/loading/p-2-m.png");
  ASSERT_TRUE(bar && cap && fill);
  EXPECT_GE(bar->width, 2 * 30 + 2 * cap->width + fill->width);
  EXPECT_LE(fill->height, bar->height);
}

// Marker 7 stands over the NPCs that start a stage or a battle and, on the
// phone, under the fish window's slot as the pointer to it: its sign is an
// arrow, the same mirrored, not a word that would read as a stray map pin
// inside the fish tank.
TEST(WorldFigures, TheBattleMarkerIsAPointerArrowThatAlsoFitsTheFishSlot) {
  for (const char* name : {"images/ui/npc_alert/7.png", "images/ui/npc_alert/7-ipad.png"}) {
    SCOPED_TRACE(name);
    const std::string bytes = vxtest::readFile(kBundle / name);
    const auto png = platform::decodePng(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(png);
    auto white = [&](int x, int y) {
      const std::uint8_t* p = png->rgba.data() + (static_cast<std::size_t>(y) * png->width + x) * 4;
      return p[3] > 200 && p[0] > 230 && p[1] > 230 && p[2] > 230;
    };
    int sign = 0, unmatched = 0;
    for (int y = 0; y < png->height; ++y) {
      for (int x = 0; x < png->width; ++x) {
        if (!white(x, y)) continue;
        ++sign;
        if (!white(png->width - 1 - x, y)) ++unmatched;
      }
    }
    EXPECT_GT(sign, 0) << "a sign in the bubble";
    EXPECT_LE(unmatched * 20, sign) << unmatched << " of the sign's " << sign << " pixels have no mirror";
    // No map pin: a pin is widest in its round head on top, an arrow's top
    // is a shaft under half as wide as its head below.
    std::vector<int> widths;
    for (int y = 0; y < png->height; ++y) {
      int width = 0;
      for (int x = 0; x < png->width; ++x) {
        if (png->rgba[(static_cast<std::size_t>(y) * png->width + x) * 4 + 3] > 128) ++width;
      }
      if (width > 0 || !widths.empty()) widths.push_back(width);
    }
    while (!widths.empty() && widths.back() == 0) widths.pop_back();
    ASSERT_FALSE(widths.empty());
    const int widest = *std::max_element(widths.begin(), widths.end());
    for (std::size_t row = 0; row < widths.size() * 2 / 5; ++row) {
      EXPECT_LT(2 * widths[row], widest) << "row " << row << " from the top is as wide as a pin's head";
    }
  }
}

TEST(WorldFigures, EveryNpcOnTheMapsHasARowWithAFunctionTheClientKnows) {
  std::map<std::int64_t, const platform::Value*> rows;
  const platform::List npcs = table("npc");
  for (const auto& row : npcs) rows[number(row, "id")] = &row;
  for (const auto& design : {worldmaps::townDesign(), worldmaps::fieldDesign(), worldmaps::guildDesign()}) {
    for (const auto& object : design.objects) {
      if (object.name != "npc") continue;
      std::string id;
      for (const auto& [key, value] : object.properties) {
        if (key == "id") id = value;
      }
      SCOPED_TRACE(design.name + " npc " + id);
      ASSERT_TRUE(rows.count(std::stoll(id)));
      const platform::Value& row = *rows[std::stoll(id)];
      // Function text "type:argument", type 1 to 6, or empty; lines joined
      // by "|", none of them empty.
      const std::string func(platform::get(row, "func").as_string());
      if (!func.empty()) {
        const auto colon = func.find(':');
        ASSERT_NE(colon, std::string::npos) << func;
        const int type = std::stoi(func.substr(0, colon));
        EXPECT_TRUE(type >= 1 && type <= 6) << func;
      }
      const std::string msg(platform::get(row, "msg").as_string());
      EXPECT_FALSE(msg.empty());
      std::size_t start = 0;
      for (std::size_t bar = msg.find('|');; bar = msg.find('|', start)) {
        EXPECT_GT((bar == std::string::npos ? msg.size() : bar), start) << "an empty line in " << msg;
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    }
  }
}

// Where the player stands to talk to an NPC: the NPC's tile moved by the
// offset of its row's "dir" (mirrored with the NPC), or, when that tile is
// closed, by 1, 2 or 6 unit steps the same way. Every NPC of the sample maps
// must give a tile that the player reaches from the map's start, open in both
// the collide and the block layers.
TEST(WorldFigures, EveryNpcOnTheMapsHasATalkPointThePlayerReaches) {
  std::map<std::int64_t, std::int64_t> dirs;
  for (const auto& row : table("npc")) dirs[number(row, "id")] = number(row, "dir");
  struct Offset {
    int x, y;
  };
  const Offset offsets[] = {{0, -5}, {0, 5}, {-4, 0}, {4, 0}, {-3, -5}, {-3, 5}, {3, -5}, {3, 5}};
  for (const auto& design : {worldmaps::townDesign(), worldmaps::fieldDesign(), worldmaps::guildDesign()}) {
    const worldmaps::MapFiles files = worldmaps::buildMapFiles(design);
    const int w = design.layout.width, h = design.layout.height;
    const auto open = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < w && y < h && files.logic.layers[0].gids[y * w + x] != 0 &&
             files.logic.layers[1].gids[y * w + x] != 0;
    };
    // The tiles the start reaches with the eight steps of a walk.
    std::vector<bool> reached(static_cast<std::size_t>(w * h), false);
    std::deque<std::pair<int, int>> queue;
    for (const auto& object : design.objects) {
      if (object.name == "start") queue.emplace_back(object.tileX, object.tileY);
    }
    ASSERT_EQ(queue.size(), 1u);
    reached[queue.front().second * w + queue.front().first] = true;
    while (!queue.empty()) {
      const auto [x, y] = queue.front();
      queue.pop_front();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!open(x + dx, y + dy) || reached[(y + dy) * w + x + dx]) continue;
          reached[(y + dy) * w + x + dx] = true;
          queue.emplace_back(x + dx, y + dy);
        }
    }
    for (const auto& object : design.objects) {
      if (object.name != "npc") continue;
      int id = 0, direction = 1;
      for (const auto& [key, value] : object.properties) {
        if (key == "id") id = std::stoi(value);
        if (key == "direction") direction = std::stoi(value) < 0 ? -1 : 1;
      }
      SCOPED_TRACE(design.name + " npc " + std::to_string(id));
      ASSERT_TRUE(dirs.count(id));
      std::int64_t dir = dirs[id];
      if (dir < 1 || dir > 9) dir = 2;
      if (dir == 9) continue;  // talked to on its own tile
      const Offset offset{offsets[dir - 1].x * direction, offsets[dir - 1].y};
      std::optional<std::pair<int, int>> talk;
      if (open(object.tileX + offset.x, object.tileY + offset.y)) {
        talk.emplace(object.tileX + offset.x, object.tileY + offset.y);
      } else {
        const int ux = (offset.x > 0) - (offset.x < 0), uy = (offset.y > 0) - (offset.y < 0);
        for (int times : {1, 2, 6}) {
          if (!open(object.tileX + ux * times, object.tileY + uy * times)) continue;
          talk.emplace(object.tileX + ux * times, object.tileY + uy * times);
          break;
        }
      }
      ASSERT_TRUE(talk) << "no open talk point";
      EXPECT_TRUE(reached[talk->second * w + talk->first]) << "talk point " << talk->first << "," << talk->second;
    }
  }
}

}  // namespace
