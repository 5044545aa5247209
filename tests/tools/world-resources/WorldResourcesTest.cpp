// The stand-in's on-demand pictures that tools/world-resources draws, against
// the sample world's tables: every icon, quest icon, NPC portrait, weapon
// picture and rune tablet a screen can ask for is served, decodes, and is
// drawn at the device's scale (twice the loader's box in phone points, the
// pad's box in its points), so that no screen shows an empty frame or a
// picture half the size of its box.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = vxtest::sourceDir();
const fs::path kWorld = kSource / "tools/standin/world";
const fs::path kServed = kSource / "tools/standin/resources";

platform::Value document(const std::string& name) {
  const auto value = platform::parseJson(vxtest::readFile(kWorld / (name + ".json")));
  EXPECT_TRUE(value) << name;
  return value ? *value : platform::Value{};
}

platform::List table(const std::string& name) {
  const platform::Value value = document(name);
  EXPECT_TRUE(value.is_array()) << name;
  return value.is_array() ? platform::listValue(value) : platform::List{};
}

int number(const platform::Value& row, const char* key) {
  const platform::Value& v = platform::get(row, key);
  return v.is_int64() ? static_cast<int>(v.get_int64()) : 0;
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

// The picture `name` is served and is `size` pixels.
void expectServed(const std::string& name, Size size) {
  const auto found = pngSize(kServed / name);
  ASSERT_TRUE(found) << name << " is missing or does not decode";
  EXPECT_EQ(found->width, size.width) << name;
  EXPECT_EQ(found->height, size.height) << name;
}

// Twice a box in phone points: the phone's retina pixels and the pad's points.
Size device(double phoneWidth, double phoneHeight) {
  return {static_cast<int>(phoneWidth * 2 + 0.5), static_cast<int>(phoneHeight * 2 + 0.5)};
}

TEST(WorldResources, EveryRowOfTheIconTablesHasItsIconAtItsLoadersSize) {
  // The loaders' boxes: 31.5 phone points for items, fates, jewels and
  // mounts, 42 for equipment.
  const struct {
    const char* table;
    const char* format;
    Size size;
  } sets[] = {
      {"item", "images/ui/item/item{}.png", device(31.5, 31.5)},
      {"equip", "images/ui/equipment/equip{}.png", device(42, 42)},
      {"fate", "images/ui/fate/soul{}.png", device(31.5, 31.5)},
      {"gem", "images/ui/jewel/jewel{}.png", device(31.5, 31.5)},
      {"car", "images/ui/carIcons/car{}.png", device(31.5, 31.5)},
  };
  for (const auto& set : sets) {
    int rows = 0;
    for (const auto& row : table(set.table)) {
      // Items of type 0 (money, experience) show the bundle's own pictures.
      if (std::string(set.table) == "item" && number(row, "type") == 0) continue;
      std::string name = set.format;
      name.replace(name.find("{}"), 2, std::to_string(number(row, "id")));
      SCOPED_TRACE(set.table);
      expectServed(name, set.size);
      ++rows;
    }
    EXPECT_GT(rows, 0) << set.table;
  }
}

TEST(WorldResources, EveryQuestIconAndNpcPortraitIsServed) {
  // Quest icons: the quest rows' and their steps' "icon", and the bounty
  // board's sign; the quest tracker's disc is 68 phone points.
  std::set<int> icons{1006};
  const platform::Value quests = document("task");
  ASSERT_TRUE(quests.is_object());
  for (const auto& [id, rows] : quests.as_object()) {
    for (const auto& row : rows.as_array()) {
      icons.insert(number(row, "icon"));
      const auto steps = platform::parseJson(std::string(platform::get(row, "step").as_string()));
      ASSERT_TRUE(steps) << "quest " << id;
      const platform::Value& list = platform::get(*steps, "step");
      ASSERT_TRUE(list.is_array()) << "quest " << id;
      for (const auto& step : list.as_array()) icons.insert(number(step, "icon"));
    }
  }
  icons.erase(0);
  EXPECT_GT(icons.size(), 1u);
  for (int icon : icons)
    expectServed("images/ui/task_icon/task_icon_" + std::to_string(icon) + ".png", device(56, 56));
  // The NPCs' portraits in their message boxes share the folder.
  for (const auto& row : table("npc")) {
    expectServed("images/ui/task_icon/task_icon_" + std::to_string(number(row, "id")) + ".png",
                 device(56, 72));
  }
}

TEST(WorldResources, EveryHeroHasItsWeaponPictureAndEveryWeaponItsRuneTablets) {
  // The hero window asks for the picture of the hero's id, a starting role
  // sharing the picture of the role before it (2 shows 1's); the main role's
  // picture follows the set of its body armour ("<id>_<set>"), and without one
  // it is "<id>_1".
  std::set<int> sets{1};
  for (const auto& row : table("equip")) {
    if (number(row, "part") == 2) sets.insert(number(row, "sid"));
  }
  int heroes = 0;
  for (const auto& row : table("role")) {
    const int id = number(row, "id");
    const bool starting = id >= 1 && id <= 6;
    const int picture = starting && id % 2 == 0 ? id - 1 : id;
    SCOPED_TRACE("role " + std::to_string(id));
    expectServed("images/ui/weapon/" + std::to_string(picture) + ".png", device(80, 80));
    if (starting) {
      for (int set : sets) {
        expectServed("images/ui/weapon/" + std::to_string(picture) + "_" + std::to_string(set) + ".png",
                     device(80, 80));
      }
    }
    ++heroes;
  }
  EXPECT_GE(heroes, 6);
  // Each weapon's two skills as runes: 1 the lit tablet, 2 the dim one.
  for (const auto& row : table("arm")) {
    for (const char* key : {"sk1", "sk2"}) {
      for (int look : {1, 2}) {
        expectServed("images/ui/spirits/spirits" + std::to_string(number(row, key)) + "_" +
                         std::to_string(look) + ".png",
                     device(32.5, 41.5));
      }
    }
  }
}

// Every banner's decorative rings lie inside its gold rim (a line 3 pixels
// wide, 6 in from the edges): round the rim the banner is its plain
// gradient, each pixel the colour of its row's left end.
TEST(WorldResources, TheBannersRingsStayInsideTheirRim) {
  for (const char* file : {"code.png", "firstpay.png", "site.png", "merchant.png"}) {
    SCOPED_TRACE(file);
    const std::string bytes = vxtest::readFile(kServed / "activity" / file);
    const auto png = platform::decodePng(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(png);
    const int w = png->width, h = png->height;
    auto pixel = [&](int x, int y) {
      const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
      return std::array<int, 4>{png->rgba[at], png->rgba[at + 1], png->rgba[at + 2], png->rgba[at + 3]};
    };
    // The band of 5 pixels along each edge, clear of the rim's smoothed
    // outer line.
    int stray = 0;
    std::string first;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool band = x < 5 || x >= w - 5 || y < 5 || y >= h - 5;
        if (!band || pixel(x, y) == pixel(0, y)) continue;
        if (stray++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
      }
    }
    EXPECT_EQ(stray, 0) << "pixels outside the rim that are not the background, the first at " << first;
  }
}

// The first top-up offer is all in its banner: under the title its
// rewards and, 200 x 52 centred at 424 from the top, the red button that
// says where a tap leads (the banner's tap opens the top-up shop).
TEST(WorldResources, TheFirstTopUpBannerShowsItsRewardsAndABuyButton) {
  const std::string bytes = vxtest::readFile(kServed / "activity/firstpay.png");
  const auto png = platform::decodePng(
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(png);
  auto pixel = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * png->width + x) * 4;
    return std::array<int, 3>{png->rgba[at], png->rgba[at + 1], png->rgba[at + 2]};
  };
  const int cx = png->width / 2;
  // The button's red face, left and right of its caption.
  for (int x : {cx - 90, cx + 90}) {
    const auto p = pixel(x, 424);
    EXPECT_GT(p[0], 150) << x;
    EXPECT_LT(p[1], 80) << x;
  }
  // The three reward slots' dark insides, each with a drawn reward in it:
  // more than one colour inside the slot.
  for (int slot = -1; slot <= 1; ++slot) {
    std::set<std::array<int, 3>> colours;
    for (int y = 210; y < 290; y += 4) {
      for (int x = cx + slot * 140 - 40; x < cx + slot * 140 + 40; x += 4) colours.insert(pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << "slot " << slot;
  }
}

}  // namespace
