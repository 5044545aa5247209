// The battle's pictures (tools/battle-images draws them) against the sample
// world's battle rows: every background, figure, effect, skill name, status
// and particle file a row names is where the client fetches or finds it and
// decodes; figure and effect packs unpack into their own folder with every
// animation's frames 0.png, 1.png, ... without gaps in one size; and the
// bundle holds the bars, atlases, tips, buttons and panels for both devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/image/PngCodec.h"
#include "platform/zip/Unzip.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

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

int number(const platform::Value& row, const char* key) { return platform::intValue(platform::get(row, key)); }
std::string text(const platform::Value& row, const char* key) {
  return platform::stringValue(platform::get(row, key));
}

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

std::optional<Size> pngSize(const fs::path& file) {
  if (!fs::is_regular_file(file)) return std::nullopt;
  const std::string bytes = vxtest::readFile(file);
  const auto png = platform::decodePng(
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!png) return std::nullopt;
  return Size{png->width, png->height};
}

std::optional<platform::PngImage> png(const fs::path& file) {
  if (!fs::is_regular_file(file)) return std::nullopt;
  const std::string bytes = vxtest::readFile(file);
  return platform::decodePng(
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The frames "0<suffix>.png" to "<n-1><suffix>.png" of `folder`, at least
// `least` of them, all decodable and of one size, and no other picture that
// would follow a gap; the size of the frames.
std::optional<Size> expectFrames(const fs::path& folder, int least = 1, const std::string& suffix = "") {
  SCOPED_TRACE(folder.string() + suffix);
  EXPECT_TRUE(fs::is_directory(folder));
  if (!fs::is_directory(folder)) return std::nullopt;
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(entry.path().filename().string());
  }
  std::optional<Size> first;
  int count = 0;
  for (;; ++count) {
    const std::string name = std::to_string(count) + suffix + ".png";
    if (!files.count(name)) break;
    const auto size = pngSize(folder / name);
    EXPECT_TRUE(size) << name << " does not decode";
    if (!size) return std::nullopt;
    if (!first) first = size;
    EXPECT_EQ(*size, *first) << name;
  }
  EXPECT_GE(count, least) << "frames";
  if (suffix.empty()) {
    for (const auto& name : files) {
      if (name.find("-ipad") != std::string::npos) continue;
      EXPECT_LT(std::stoi(name), count) << name << " is never shown: it follows a gap";
    }
  }
  return first;
}

// Unpacks `<folder>/<name>.qy` of the served resources into `into` as the
// client does and checks that it fills exactly its own top folder.
bool unpack(const std::string& folder, const std::string& name, const fs::path& into) {
  const fs::path pack = kServed / folder / (name + ".qy");
  EXPECT_TRUE(fs::is_regular_file(pack)) << pack;
  const auto result = platform::zip::unzipFile(pack, into);
  EXPECT_TRUE(result.ok()) << pack << ": " << platform::zip::describe(result.status) << " " << result.entry;
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(into)) top.push_back(entry.path().filename().string());
  EXPECT_EQ(top, std::vector<std::string>{name}) << pack;
  return result.ok();
}

// Whether the frame `file` has a label's plate in its upper left corner: a
// run of translucent black pixels, which no figure is drawn with.
bool labelAtTheUpperLeft(const fs::path& file) {
  const std::string bytes = vxtest::readFile(file);
  const auto png = platform::decodePng(
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!png) return true;
  int plate = 0;
  for (int y = 0; y < std::min(15, png->height); ++y) {
    for (int x = 0; x < std::min(40, png->width); ++x) {
      const std::uint8_t* p = &png->rgba[(static_cast<std::size_t>(y) * png->width + x) * 4];
      if (std::max({p[0], p[1], p[2]}) < 16 && p[3] >= 40 && p[3] <= 110) ++plate;
    }
  }
  return plate >= 20;
}

// A figure pack: both directions, the five animations, and the standing
// loop of four frames (the hero viewers show the same packs). The feet stand
// `offset` above the bottom, so the figure is taller than that. A player sees
// the frames as they are: none carries a label.
void expectFigure(const std::string& name, int offset) {
  SCOPED_TRACE(name);
  vxtest::TempDir dir;
  if (!unpack("images/fight/ani", name, dir.path())) return;
  for (const char* facing : {"1", "2"}) {
    const fs::path base = dir.path() / name / facing;
    const auto stand = expectFrames(base / "battle-stand", 4);
    EXPECT_FALSE(fs::exists(base / "battle-stand/4.png")) << "four standing frames";
    for (const char* kind : {"battle-attack", "battle-attackex", "battle-block", "battle-gethit"}) {
      // Attack and skill need frames on both sides of the blow.
      const int least = std::string(kind).starts_with("battle-attack") ? 2 : 1;
      const auto size = expectFrames(base / kind, least);
      if (size && stand) {
        EXPECT_EQ(*size, *stand) << kind << " in the standing frames' size";
      }
    }
    if (stand) {
      EXPECT_GT(stand->height, offset);
    }
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
      if (!entry.is_regular_file()) continue;
      EXPECT_FALSE(labelAtTheUpperLeft(entry.path()))
          << fs::relative(entry.path(), dir.path()) << " carries a label";
    }
  }
}

TEST(BattleImages, EveryFightRowHasItsBackgroundParticlesAndIcon) {
  // Besides the rows': battles against players, the scripted first fight,
  // and the world and guild bosses' battles.
  std::set<std::string> backgrounds{"fsyspvp", "fstage03", "sysbossfight", "skyfight"};
  int particles = 0;
  for (const auto& row : table("fight")) {
    SCOPED_TRACE("fight " + std::to_string(number(row, "id")));
    backgrounds.insert(text(row, "BG"));
    EXPECT_TRUE(pngSize(kServed / "images/ui/characterIcon/monster_icon" /
                        ("monster_icon_" + std::to_string(number(row, "icon")) + ".png")))
        << "icon " << number(row, "icon");
    const std::string par = text(row, "par");
    if (par.empty()) continue;
    ++particles;
    // The particle file is a property list in the bundle whose texture lies
    // beside it.
    const fs::path file = kBundle / "images/fight/particles" / par;
    const auto list = platform::readPropertyList(file);
    ASSERT_TRUE(list && list->is_object()) << file;
    EXPECT_GT(platform::intValue(platform::get(*list, "maxParticles")), 0);
    const std::string texture = platform::stringValue(platform::get(*list, "textureFileName"));
    EXPECT_TRUE(pngSize(file.parent_path() / texture)) << texture;
  }
  EXPECT_GT(particles, 0) << "a fight with particles";
  for (const std::string& background : backgrounds) {
    const auto size = pngSize(kServed / "images/fight/fbg" / (background + ".png"));
    ASSERT_TRUE(size) << background;
    // Scaled to the screen's width: as wide as it is high at 4:3 or more, so
    // that it covers a pad and a phone.
    EXPECT_LE(size->height * 4, size->width * 3 + 3) << background;
  }
}

TEST(BattleImages, EveryRoleAndMonsterHasItsFigureWithFiveAnimationsInBothDirections) {
  std::vector<int> suits;
  for (const auto& row : table("equip")) {
    if (number(row, "part") == 2) suits.push_back(number(row, "id"));
  }
  ASSERT_FALSE(suits.empty());
  int roles = 0;
  for (const auto& row : table("role")) {
    const int id = number(row, "id");
    expectFigure("r" + std::to_string(id), number(row, "offset"));
    ++roles;
    // The starting roles' suits: their body armour's figure.
    if (id >= 7) continue;
    for (int suit : suits) expectFigure("r" + std::to_string(id) + "_" + std::to_string(suit), number(row, "offset"));
  }
  EXPECT_GE(roles, 6);
  std::set<std::string> figures;
  for (const auto& row : table("monster")) {
    std::string figure = text(row, "act");
    if (figure.empty()) figure = "m1";
    if (figures.insert(figure).second) expectFigure(figure, number(row, "offset"));
  }
  EXPECT_TRUE(figures.count("m1")) << "a monster with the default figure";
}

// The clear rows under the shoes (the lowest near-black ink: a weapon may
// hang lower) in the standing frames of the figure pack `name` facing
// `facing`.
int clearRowsUnderStandingShoes(const std::string& name, const char* facing) {
  vxtest::TempDir dir;
  if (!unpack("images/fight/ani", name, dir.path())) return -1;
  const auto shoe = [](const std::uint8_t* p) { return p[3] > 128 && std::max({p[0], p[1], p[2]}) < 60; };
  int clear = 1 << 16;
  for (const auto& entry : fs::directory_iterator(dir.path() / name / facing / "battle-stand")) {
    const auto frame = png(entry.path());
    EXPECT_TRUE(frame) << entry.path();
    if (!frame) continue;
    int lowest = -1;
    for (int y = frame->height - 1; y >= 0 && lowest < 0; --y) {
      for (int x = 0; x < frame->width; ++x) {
        if (shoe(&frame->rgba[(static_cast<std::size_t>(y) * frame->width + x) * 4])) {
          lowest = y;
          break;
        }
      }
    }
    clear = std::min(clear, frame->height - 1 - lowest);
  }
  return clear;
}

// A battle lowers a hero by its row's "offset" (pad points, halved on a
// phone) under the point it stands on: the standing shoes stand exactly that
// many clear rows over the frame's bottom edge, in both directions, so that
// heroes of offset 10 and of 12 alike touch their point, in their shadow.
TEST(BattleImages, HeroesStandingShoesStandTheirRowsOffsetOverTheFrameBottom) {
  for (const auto& row : table("role")) {
    const int id = number(row, "id");
    for (const std::string& name : {"r" + std::to_string(id), "r" + std::to_string(id) + "_1012"}) {
      if (name.find('_') != std::string::npos && id >= 7) continue;
      for (const char* facing : {"1", "2"}) {
        SCOPED_TRACE(name + " facing " + facing);
        EXPECT_EQ(clearRowsUnderStandingShoes(name, facing), number(row, "offset"))
            << "clear rows under the standing shoes";
      }
    }
  }
}

TEST(BattleImages, EverySkillHasItsEffectPackAndName) {
  std::set<int> shown;  // the skill-name images the member texts name
  for (const char* name : {"role", "monster"}) {
    for (const auto& row : table(name)) {
      if (number(row, "sk2") > 0) shown.insert(number(row, "sk2"));
    }
  }
  for (const auto& row : table("skill")) {
    const int id = number(row, "id");
    SCOPED_TRACE("skill " + std::to_string(id));
    if (shown.count(id)) {
      EXPECT_TRUE(pngSize(kServed / "images/fight/sname" / ("skilltxt" + std::to_string(id) + ".png")));
    }
    const std::string effect = text(row, "effect");
    const auto at = effect.find('@');
    ASSERT_NE(at, std::string::npos) << "effect id@offset: " << effect;
    const int effectId = std::stoi(effect.substr(0, at));
    if (effectId < 1) continue;
    vxtest::TempDir dir;
    const std::string name = std::to_string(effectId);
    if (!unpack("images/fight/eff/effects", name, dir.path())) continue;
    expectFrames(dir.path() / name / "u", 2);
    expectFrames(dir.path() / name / "d", 2);
  }
  EXPECT_FALSE(shown.empty());
}

TEST(BattleImages, EveryStatusHasItsTipAndLoopForBothDevices) {
  int named = 0;
  for (const auto& row : table("state")) {
    const std::string effect = text(row, "eff");
    if (effect.empty()) continue;
    ++named;
    SCOPED_TRACE(effect);
    EXPECT_TRUE(pngSize(kBundle / "images/fight/eff" / (effect + ".png")));
    EXPECT_TRUE(pngSize(kBundle / "images/fight/eff" / (effect + "-ipad.png")));
    expectFrames(kBundle / "images/fight/eff/status" / effect, 2);
    expectFrames(kBundle / "images/fight/eff/status" / effect, 2, "-ipad");
  }
  EXPECT_GT(named, 0);
}

TEST(BattleImages, TheBundleHoldsTheBattleScreensPicturesForBothDevices) {
  std::vector<std::string> pictures = {
      "images/fight/p/p-bg.png",        "images/fight/p/p-1.png",          "images/fight/p/p-2.png",
      "images/fight/p/p-3.png",         "images/fight/info/bg.png",        "images/fight/info/c1.png",
      "images/fight/info/c2.png",       "images/fight/speed/speed_1.png",  "images/fight/speed/speed_2.png",
      "images/fight/speed/speed_3.png", "images/fight/buff_icon/2.png",    "images/fight/buff_icon/3.png",
      "images/ui/fight/fightBg.png",    "images/ui/fight/winner.png",      "images/ui/fight/defeated.png",
      "images/ui/fight/bt_view.png",    "images/ui/timebox/freetime_bg.png", "images/ui/characterIcon/big.png",
      "images/ui/button/bt_levelbar.png",
  };
  for (const char* code : {"ADD", "BOK", "COB", "COT", "CPR", "MIS", "PEN"}) {
    pictures.push_back(std::string("images/fight/eff/") + code + ".png");
  }
  for (const char* button : {"bt_ok", "bt_again", "bt_exit", "bt_view", "bt_send"}) {
    for (const char* state : {"_1", "_2"}) pictures.push_back(std::string("images/ui/fight/") + button + state + ".png");
  }
  for (const std::string& picture : pictures) {
    std::string pad = picture;
    pad.insert(pad.size() - 4, "-ipad");
    for (const std::string& name : {picture, pad}) EXPECT_TRUE(pngSize(kBundle / name)) << name;
  }
  for (const char* folder : {"cpr", "wreck", "hit", "skill_u", "skill_d", "die_u", "die_d"}) {
    expectFrames(kBundle / "images/fight/eff" / folder, 2);
    expectFrames(kBundle / "images/fight/eff" / folder, 2, "-ipad");
  }
  // The HP bar's pieces fit its frame: the left cap at x 1, the middle after
  // it, the right cap after the middle at full HP; all centred at y 3.
  const auto bar = pngSize(kBundle / "images/fight/p/p-bg.png");
  const auto left = pngSize(kBundle / "images/fight/p/p-1.png");
  const auto middle = pngSize(kBundle / "images/fight/p/p-2.png");
  const auto right = pngSize(kBundle / "images/fight/p/p-3.png");
  ASSERT_TRUE(bar && left && middle && right);
  EXPECT_LE(1 + left->width + middle->width + right->width, bar->width);
  EXPECT_LE(3 + left->height / 2, bar->height);
  // The result panel holds its buttons 80 below the centre, and a defeat's
  // tip 90 above its bottom.
  const auto panel = pngSize(kBundle / "images/ui/fight/fightBg.png");
  const auto ok = pngSize(kBundle / "images/ui/fight/bt_ok_1.png");
  ASSERT_TRUE(panel && ok);
  EXPECT_GE(panel->height / 2 - 80 - ok->height / 2, 0);
  EXPECT_GT(panel->height, 90 + 15);
  // A defeat's view button, at the exit's width + 20 right of the centre,
  // ends inside the panel.
  const auto exit = pngSize(kBundle / "images/ui/fight/bt_exit_1.png");
  const auto view = pngSize(kBundle / "images/ui/fight/bt_view_1.png");
  ASSERT_TRUE(exit && view);
  EXPECT_LE(exit->width + 20 + view->width, panel->width / 2);
}

TEST(BattleImages, TheNumberAtlasesHoldTwelveCellsFromCharacter46) {
  // ".", "/" and "0" to "9": 16 x 24 points on the phone (32 x 48 pixels),
  // 32 x 49 on the pad, in one row.
  for (const char* atlas : {"images/fonts/number_cut", "images/fonts/number_add"}) {
    SCOPED_TRACE(atlas);
    EXPECT_EQ(pngSize(kBundle / (std::string(atlas) + ".png")), (Size{12 * 32, 48}));
    EXPECT_EQ(pngSize(kBundle / (std::string(atlas) + "-ipad.png")), (Size{12 * 32, 49}));
  }
}

TEST(BattleImages, EveryTeamIconHasItsHead) {
  // Monster heads are served (type 61); role heads of the starting roles are
  // in the bundle, the others served (type 60).
  for (const auto& row : table("monster")) {
    const std::string name = "monster_icon_" + std::to_string(number(row, "id")) + ".png";
    EXPECT_TRUE(pngSize(kServed / "images/ui/characterIcon/monster_icon" / name)) << name;
  }
  // The small heads of the team list beside the player's head (type 63)
  // likewise; the team-list cards' heads (type 62) and the standing heroes
  // of the hero window (type 23) are all in the bundle.
  for (const auto& row : table("role")) {
    const int id = number(row, "id");
    const fs::path folder = id <= 6 ? kBundle : kServed;
    for (const std::string name : {"head_icon/player_icon_", "team_icon/player_steam_"}) {
      const std::string file = name + std::to_string(id) + ".png";
      EXPECT_TRUE(pngSize(folder / "images/ui/characterIcon" / file)) << file;
    }
    for (const std::string name : {"characterIcon/mumber_icon/player_team_", "equip_pic/player_ui_"}) {
      const std::string file = name + std::to_string(id) + ".png";
      EXPECT_TRUE(pngSize(kBundle / "images/ui" / file)) << file;
    }
    // The recruit card's thumbnail and its hidden variant (type 24), served.
    for (const std::string suffix : {"", "_1"}) {
      const std::string file = "player_dj_" + std::to_string(id) + suffix + ".png";
      EXPECT_TRUE(pngSize(kServed / "images/ui/characterIcon/recruit_icon" / file)) << file;
    }
  }
}

// A boss's head is its portrait on the boss screens' panel, which stands it
// on the panel's bottom edge: a whole picture, opaque from rim to rim with
// the gold rim all round, and a figure in it (more than a few flat colours;
// a boss was drawn as the common monster head, a flat face on a dark square
// with see-through margins).
TEST(BattleImages, EveryBossHasAWholePortrait) {
  int bosses = 0;
  for (const auto& row : table("monster")) {
    if (number(row, "type") != 2) continue;
    ++bosses;
    const std::string name = "monster_icon_" + std::to_string(number(row, "id")) + ".png";
    SCOPED_TRACE(name);
    const auto head = png(kServed / "images/ui/characterIcon/monster_icon" / name);
    ASSERT_TRUE(head);
    ASSERT_EQ(head->width, 120);
    ASSERT_EQ(head->height, 120);
    const auto pixel = [&](int x, int y) {
      return &head->rgba[(static_cast<std::size_t>(y) * head->width + x) * 4];
    };
    // The rim's middle on each side: gold and opaque.
    for (const auto& [x, y] : {std::pair{60, 5}, std::pair{60, 114}, std::pair{5, 60}, std::pair{114, 60}}) {
      const std::uint8_t* p = pixel(x, y);
      EXPECT_EQ(p[3], 255) << x << "," << y;
      EXPECT_TRUE(p[0] > 200 && p[1] > 160 && p[2] < 120) << "gold at " << x << "," << y;
    }
    std::set<std::uint32_t> colours;
    int seeThrough = 0;
    for (int y = 8; y < 112; ++y) {
      for (int x = 8; x < 112; ++x) {
        const std::uint8_t* p = pixel(x, y);
        seeThrough += p[3] < 255 ? 1 : 0;
        colours.insert((std::uint32_t{p[0]} >> 4 << 8) | (std::uint32_t{p[1]} >> 4 << 4) | (p[2] >> 4));
      }
    }
    EXPECT_EQ(seeThrough, 0);
    EXPECT_GE(colours.size(), 40u) << "colours inside the rim";
  }
  EXPECT_GT(bosses, 0);
}

// The result panel's body is opaque: the battle does not show through it.
TEST(BattleImages, TheResultPanelsBodyIsOpaque) {
  for (const char* name : {"images/ui/fight/fightBg.png", "images/ui/fight/fightBg-ipad.png"}) {
    SCOPED_TRACE(name);
    const auto panel = png(kBundle / name);
    ASSERT_TRUE(panel);
    int seeThrough = 0;
    // Inside the rounded corners.
    for (int y = 24; y < panel->height - 24; ++y) {
      for (int x = 24; x < panel->width - 24; ++x) {
        if (panel->rgba[(static_cast<std::size_t>(y) * panel->width + x) * 4 + 3] < 255) ++seeThrough;
      }
    }
    EXPECT_EQ(seeThrough, 0);
  }
}

// The battle mirrors the rival side's head picture, so a head must read the
// same both ways: no writing in it that would show backwards. Nor does a
// background carry its name written in it.
TEST(BattleImages, HeadsReadTheSameMirroredAndBackgroundsCarryNoName) {
  std::vector<fs::path> heads;
  for (const char* folder : {"images/ui/characterIcon/monster_icon", "images/ui/characterIcon/head_icon"}) {
    if (!fs::is_directory(kServed / folder)) continue;
    for (const auto& entry : fs::directory_iterator(kServed / folder)) heads.push_back(entry.path());
  }
  ASSERT_FALSE(heads.empty());
  for (const fs::path& file : heads) {
    SCOPED_TRACE(file.filename().string());
    const auto head = png(file);
    ASSERT_TRUE(head);
    int differ = 0;
    for (int y = 0; y < head->height; ++y) {
      for (int x = 0; x < head->width / 2; ++x) {
        const std::size_t a = (static_cast<std::size_t>(y) * head->width + x) * 4;
        const std::size_t b = (static_cast<std::size_t>(y) * head->width + (head->width - 1 - x)) * 4;
        for (int c = 0; c < 4; ++c) {
          if (std::abs(int(head->rgba[a + c]) - int(head->rgba[b + c])) > 64) {
            ++differ;
            break;
          }
        }
      }
    }
    EXPECT_LE(differ, head->width * head->height / 200) << "pixels that differ from their mirror image";
  }
  // The lower left corner of every background: ground only, no light
  // lettering over it.
  for (const auto& entry : fs::directory_iterator(kServed / "images/fight/fbg")) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto background = png(entry.path());
    ASSERT_TRUE(background);
    int light = 0;
    for (int y = background->height - 34; y < background->height; ++y) {
      for (int x = 0; x < 220; ++x) {
        const std::size_t p = (static_cast<std::size_t>(y) * background->width + x) * 4;
        if (background->rgba[p] > 235 && background->rgba[p + 1] > 235 && background->rgba[p + 2] > 235)
          ++light;
      }
    }
    EXPECT_EQ(light, 0);
  }
}

// The battle scales its background to the screen's width and centres it, so
// a wide screen shows only a middle band of the picture's rows. The town
// battle's houses, roofs included, lie within the band every device shows.
TEST(BattleImages, TheTownBattlesHousesStandWithinTheRowsEveryScreenShows) {
  const auto background = png(kServed / "images/fight/fbg/fstage02.png");
  ASSERT_TRUE(background);
  struct Screen {
    float width, height;
  };
  double top = 0;
  for (const Screen screen : {Screen{1024, 768}, Screen{480, 320}, Screen{568, 320}}) {
    const double shown = screen.height * background->width / screen.width;
    top = std::max(top, (background->height - shown) / 2);
  }
  // The roofs' slate and the walls' plaster.
  const auto isHouse = [&](int x, int y) {
    const std::size_t p = (static_cast<std::size_t>(y) * background->width + x) * 4;
    const auto near = [&](int c, int v) { return std::abs(int(background->rgba[p + c]) - v) <= 6; };
    return (near(0, 70) && near(1, 70) && near(2, 80)) || (near(0, 200) && near(1, 190) && near(2, 170));
  };
  int above = 0, within = 0;
  for (int y = 0; y < background->height; ++y) {
    for (int x = 0; x < background->width; ++x) {
      if (isHouse(x, y)) ++(y < top ? above : within);
    }
  }
  EXPECT_EQ(above, 0) << "house pixels above row " << top << ", cut on the widest screen";
  EXPECT_GT(within, 10000) << "the houses are there";
}

}  // namespace
