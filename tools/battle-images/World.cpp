// What the picture program reads of the sample world, and the small helpers
// its parts share.
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "platform/foundation/Value.h"
#include "tools/battle-images/BattleImages.h"

namespace fs = std::filesystem;
using namespace uiimages;

namespace battleimages {

namespace {

// Reads the whole of name.json from the folder and parses it. A file that does not open and text
// that does not parse both end as an empty optional with one line on stderr, so the caller only
// has to test the result.
std::optional<platform::Value> readTable(const fs::path& folder, const char* name) {
  std::ifstream in(folder / (std::string(name) + ".json"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto value = in ? platform::parseJson(text.str()) : std::nullopt;
  if (!value) fmt::print(stderr, "{}: cannot read the table {} in {}\n", kTool, name, folder.string());
  return value;
}

int number(const platform::Value& row, const char* key) { return platform::intValue(platform::get(row, key)); }
std::string text(const platform::Value& row, const char* key) {
  return platform::stringValue(platform::get(row, key));
}

}  // namespace

// Reads all six tables before testing them, so one run reports each table that fails, and a false
// return leaves the members untouched. Rows are appended to what the lists already hold, so call
// it once on a fresh World.
bool World::load(const fs::path& folder) {
  auto role = readTable(folder, "role");
  auto equip = readTable(folder, "equip");
  auto monster = readTable(folder, "monster");
  auto skill = readTable(folder, "skill");
  auto state = readTable(folder, "state");
  auto fight = readTable(folder, "fight");
  if (!role || !equip || !monster || !skill || !state || !fight) return false;

  for (const auto& row : platform::listValue(*role)) {
    // The braces fill the struct by position, so the order here has to follow the order of its
    // fields.
    roles.push_back({number(row, "id"), number(row, "armId"), number(row, "sex") == 2, number(row, "quality"),
                     number(row, "offset")});
  }
  for (const auto& row : platform::listValue(*equip)) {
    if (number(row, "part") == 2) suits.push_back(number(row, "id"));
  }
  for (const auto& row : platform::listValue(*monster)) {
    std::string figure = text(row, "act");
    if (figure.empty()) figure = "m1";
    // The first monster of a figure is the one drawn.
    monsterFigures.try_emplace(figure, Monster{number(row, "id"), text(row, "name"), number(row, "type") == 2,
                                               number(row, "offset")});
    // Taken from each row, even one whose figure an earlier monster already claimed.
    monsterIcons.insert(number(row, "id"));
    if (number(row, "type") == 2) bossIcons.insert(number(row, "id"));
  }
  for (const auto& row : platform::listValue(*skill)) {
    skills.push_back({number(row, "id"), text(row, "name")});
    const std::string effect = text(row, "effect");
    // The id is the text before the first '@': "12@3" gives 12. Without an '@', find returns npos
    // and substr keeps the whole text.
    const int id = platform::intValueOfText(effect.substr(0, effect.find('@')));
    if (id > 0) effects.insert(id);
  }
  std::set<std::string> seen;
  for (const auto& row : platform::listValue(*state)) {
    const std::string effect = text(row, "eff");
    // The set drops repeats while the list keeps table order; the first row naming an effect
    // decides its type.
    if (!effect.empty() && seen.insert(effect).second) statuses.push_back({effect, number(row, "type")});
  }
  // The fixed backgrounds: battles against players, the scripted first
  // fight, and those the boss and abyss features hand over (the abyss
  // tower's floors fight on "fabyss", the world boss on "sysbossfight", the
  // guild boss on "skyfight").
  backgrounds = {"fsyspvp", "fstage03", "fboss01", "fdeep01", "fabyss", "sysbossfight", "skyfight"};
  // Runs after the assignment above, which replaces the whole set and would discard names inserted
  // earlier.
  for (const auto& row : platform::listValue(*fight)) {
    if (!text(row, "BG").empty()) backgrounds.insert(text(row, "BG"));
    if (!text(row, "par").empty()) particles.insert(text(row, "par"));
    if (number(row, "icon") > 0) monsterIcons.insert(number(row, "icon"));
  }
  return true;
}

platform::TextStyle outlinedText(const char* font, double size, Colour fill, Colour edge, double outline) {
  platform::TextStyle style = centredText(font, size, fill);
  if (outline > 0) {
    style.stroke.enabled = true;
    // Channels go from 0..255 to 0..1, so 255 becomes 1.0.
    style.stroke.color = {edge.r / 255.0f, edge.g / 255.0f, edge.b / 255.0f, edge.a / 255.0f};
    style.stroke.width = static_cast<float>(outline);
  }
  return style;
}

// Draws the text twice in the same box: first filled and stroked in the edge colour, then the fill
// alone on top. The second pass covers whatever part of the stroke runs into the letters, so a
// thick outline does not thin them.
void drawOutlined(Canvas& c, platform::FontRasterizer& fonts, const std::string& text,
                  const platform::TextStyle& style, double x, double y, double w, double h) {
  platform::TextStyle edge = style;
  edge.fill = style.stroke.color;
  c.text(fonts, text, edge, x, y, w, h);
  platform::TextStyle inner = style;
  inner.stroke.enabled = false;
  c.text(fonts, text, inner, x, y, w, h);
}

// Writes the same pixels under both names, without rescaling.
void saveBoth(ImageWriter& out, const std::string& name, const Canvas& c) {
  out.png(name, c);
  out.png(padName(name), c);
}

}  // namespace battleimages
