#pragma once
// The parts of vx_battle_images_tool: what it reads of the sample world and
// the drawing of each family of battle pictures. All sizes are in pixels,
// which are the pad's points and twice the phone's.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace battleimages {

inline constexpr const char* kTool = "vx_battle_images_tool";
inline constexpr const char* kLatinBold = "Helvetica-Bold";
inline constexpr const char* kCjkFont = "STHeitiTC-Medium";

// What the battle rows of the sample world name, gathered from its tables
// (tools/standin/world), so that every name a row holds gets its picture.
struct World {
  struct Role {
    int id = 0;
    int armId = 0;  // 1 blade, 2 bow, 3 staff
    bool female = false;
    int quality = 0;
    int offset = 0;  // how far a battle lowers the figure under its point
  };
  struct Monster {
    int id = 0;
    std::string name;
    bool boss = false;
    int offset = 0;
  };
  struct Skill {
    int id = 0;
    std::string name;
  };
  struct Status {
    std::string effect;  // the row's "eff"
    int type = 0;
  };

  std::vector<Role> roles;
  std::vector<int> suits;                              // body armour ids (equipment of part 2)
  std::map<std::string, Monster> monsterFigures;       // battle figure name -> the monster drawn
  std::vector<Skill> skills;
  std::set<int> effects;                               // effect ids of the skill rows
  std::vector<Status> statuses;                        // one per distinct effect name
  std::set<std::string> backgrounds;                   // fight rows' "BG" and the fixed ones
  std::set<std::string> particles;                     // fight rows' "par"
  std::set<int> monsterIcons;                          // fight rows' "icon" and every monster
  std::set<int> bossIcons;                             // the monsters of type 2 (bosses)

  // Reads the tables of `folder`; false with a line on standard error when
  // one cannot be read.
  bool load(const std::filesystem::path& folder);
};

// Text in `font` at `size`, centred in its box, with an outline of `outline`
// pixels in `edge` (none when 0).
platform::TextStyle outlinedText(const char* font, double size, uiimages::Colour fill, uiimages::Colour edge,
                                 double outline);

// Draws `text` with `style` in the box (x, y, w, h): its outline first, then
// the fill over it, so that a wide outline leaves the letters whole.
void drawOutlined(uiimages::Canvas& c, platform::FontRasterizer& fonts, const std::string& text,
                  const platform::TextStyle& style, double x, double y, double w, double h);

// Writes a bundle picture under its plain name (the phone's retina pixels)
// and its pad name (the same pixels: a pad point is two phone points).
void saveBoth(uiimages::ImageWriter& out, const std::string& name, const uiimages::Canvas& c);

// Served by the stand-in's resource server (resource types 11 to 14, and the
// head icons the battle shows for monsters and recruited heroes).
void drawBackgrounds(uiimages::ImageWriter& out, const World& world);
void drawFigurePacks(uiimages::ImageWriter& out, const World& world);
void drawEffectPacks(uiimages::ImageWriter& out, const World& world);
void drawSkillNames(uiimages::ImageWriter& out, platform::FontRasterizer& fonts, const World& world);
void drawHeadIcons(uiimages::ImageWriter& out, const World& world);

// Shipped in the bundle: the status, hit, aura and death effects and the
// rising tips.
void drawBundleEffects(uiimages::ImageWriter& out, platform::FontRasterizer& fonts, const World& world);
// Shipped in the bundle: HP bar, info box, number atlases, speed buttons,
// buff icons, result panel and buttons, head frame, badge, particles.
void drawBundleInterface(uiimages::ImageWriter& out, platform::FontRasterizer& fonts, const World& world);

}  // namespace battleimages
