// vx_battle_images_tool: draws the battle's pictures for the sample world.
//
//   vx_battle_images_tool WORLD_DIR RESOURCES_DIR BUNDLE_DIR   (or scripts/make-battle-images.sh)
//
// It reads the battle rows of WORLD_DIR (tools/standin/world) so that every
// name they hold has its picture, and writes:
//
// Into RESOURCES_DIR (tools/standin/resources, what the stand-in's resource
// server hands out on demand):
// - images/fight/fbg/<BG>.png: the backgrounds of the fight rows and the
//   fixed ones (fsyspvp, fstage03, fboss01, fdeep01, fabyss), 1024 x 768;
// - images/fight/ani/<figure>.qy: a pack per battle figure (r<role>, the
//   starting roles also in each body armour as r<role>_<suit>, and the
//   monsters' "act" figures, "m1" for none) holding
//   "<figure>/<dir>/<animation>/<n>.png" for the directions 1 (the side across
//   the field, facing right and down) and 2 (the player's side, seen from
//   behind, facing left and up) and the animations battle-stand (4 frames),
//   battle-attack (5), battle-attackex (6), battle-block (2) and
//   battle-gethit (2); a figure's feet stand its row's "offset" above the
//   frame's bottom;
// - images/fight/eff/effects/<id>.qy: a pack per effect id of the skill rows,
//   "<id>/u/<n>.png" (over the target) and "<id>/d/<n>.png" (under it);
// - images/fight/sname/skilltxt<id>.png: each skill's name;
// - images/ui/characterIcon/monster_icon/monster_icon_<id>.png,
//   head_icon/player_icon_<id>.png and team_icon/player_steam_<id>.png: the
//   heads of the monsters and of the roles the bundle has none for;
// - images/ui/characterIcon/recruit_icon/player_dj_<id>.png: every role's
//   thumbnail, from the waist up, and player_dj_<id>_1.png its hidden
//   variant, a silhouette.
//
// Into BUNDLE_DIR (resources/, shipped with the client; each picture under its
// plain name for the phone and its "-ipad" name for the pad, the same pixels,
// except the number atlases whose cells differ): the status tips and loops,
// the rising tips ADD, BOK, COB, COT, CPR, MIS and PEN, the hit, critical and
// piercing bursts, the skill-ready aura, the death effects, the HP bar, the
// info box, the number atlases, the speed buttons, the buff icons, the result
// panel, titles and buttons, the head frame and level bar, the free speed-up
// badge, and the particle file of each fight row's "par" with its texture.
//
// The pictures are what a player sees: no figure frame, background or head
// carries a label, tag or number; each figure has a colour of its own.
// The drawing is plain arithmetic, the encoders write no time stamps and the
// archives carry a fixed date: the same fonts give the same bytes on every
// run. Only what this program owns is replaced.

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "tools/battle-images/BattleImages.h"

namespace fs = std::filesystem;
using namespace battleimages;

int main(int argc, char** argv) {
  if (argc != 4) {
    fmt::print(stderr, "Usage: {} WORLD_DIR RESOURCES_DIR BUNDLE_DIR\n", kTool);
    return 2;
  }
  const fs::path worldDir(argv[1]);
  const fs::path root(argv[2]);
  const fs::path bundle(argv[3]);
  World world;
  if (!world.load(worldDir)) return 1;
  platform::FontRasterizer fonts;
  if (!uiimages::loadFonts(fonts, bundle, kTool, {kCjkFont, kLatinBold})) return 1;

  std::error_code error;
  for (const char* folder : {"images/fight/fbg", "images/fight/ani", "images/fight/eff", "images/fight/sname",
                             "images/ui/characterIcon/monster_icon", "images/ui/characterIcon/head_icon",
                             "images/ui/characterIcon/team_icon",
                             "images/ui/characterIcon/recruit_icon"}) {
    fs::remove_all(root / folder, error);
  }
  for (const char* folder : {"images/fight", "images/fonts/number_cut.png", "images/fonts/number_cut-ipad.png",
                             "images/fonts/number_add.png", "images/fonts/number_add-ipad.png", "images/ui/fight",
                             "images/ui/timebox/freetime_bg.png", "images/ui/timebox/freetime_bg-ipad.png",
                             "images/ui/characterIcon/big.png", "images/ui/characterIcon/big-ipad.png",
                             "images/ui/button/bt_levelbar.png", "images/ui/button/bt_levelbar-ipad.png"}) {
    fs::remove_all(bundle / folder, error);
  }

  // PNG pictures only: the JPEG settings are never used.
  uiimages::ImageWriter served{root, kTool, uiimages::Colour{}, 85};
  drawBackgrounds(served, world);
  drawFigurePacks(served, world);
  drawEffectPacks(served, world);
  drawSkillNames(served, fonts, world);
  drawHeadIcons(served, world);

  uiimages::ImageWriter shipped{bundle, kTool, uiimages::Colour{}, 85};
  drawBundleEffects(shipped, fonts, world);
  drawBundleInterface(shipped, fonts, world);

  fmt::print("{}: served {} files ({} bytes), bundled {} files ({} bytes)\n", kTool, served.files, served.bytes,
             shipped.files, shipped.bytes);
  return served.ok && shipped.ok ? 0 : 1;
}
