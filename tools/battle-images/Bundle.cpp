// The battle pictures shipped in the bundle: the effects a character plays
// on itself (status loops and tips, hits, the skill-ready aura, death), the
// rising tips of the record's effect codes, the HP bar and info box, the
// number atlases, the speed buttons, the buff icons, the result panel and its
// buttons, the head frame and level bar, the free speed-up badge, and the
// falling-leaves particles.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "tools/battle-images/BattleImages.h"

using namespace uiimages;

namespace battleimages {

namespace {

constexpr double kPi = std::numbers::pi;
const Colour kWhite{255, 255, 255, 255};
const Colour kBlack{0, 0, 0, 255};
const Colour kGold{240, 190, 80, 255};

// What a status is called on its tip, and its colour.
struct StatusLook {
  const char* text;
  Colour colour;
};
StatusLook statusLook(const std::string& effect) {
  static const std::map<std::string, StatusLook> looks = {
      {"st_burn", {"灼烧", {255, 120, 30, 255}}},  {"st_stun", {"眩晕", {250, 220, 60, 255}}},
      {"st_heal", {"回春", {90, 230, 110, 255}}},  {"st_guard", {"铁壁", {120, 180, 255, 255}}},
      {"st_bleed", {"流血", {220, 30, 40, 255}}},  {"st_break", {"碎甲", {180, 120, 255, 255}}},
      {"st_power", {"聚气", {80, 200, 255, 255}}}, {"st_daunt", {"震慑", {150, 100, 200, 255}}},
      {"st_regen", {"回气", {130, 255, 180, 255}}},
  };
  const auto found = looks.find(effect);
  return found != looks.end() ? found->second : StatusLook{"?", colourOf(static_cast<int>(effect.size()) * 7)};
}

// A rising tip: the text in its colour with a dark outline.
void drawTip(ImageWriter& out, platform::FontRasterizer& fonts, const std::string& name, const std::string& text,
             Colour colour) {
  Canvas c(140, 56);
  drawOutlined(c, fonts, text, outlinedText(kCjkFont, 38, colour, Colour{40, 10, 0, 255}, 5), 0, 0, 140, 56);
  saveBoth(out, name, c);
}

void drawStatusLoop(ImageWriter& out, const World::Status& status) {
  const StatusLook look = statusLook(status.effect);
  constexpr int kFrames = 4;
  for (int t = 0; t < kFrames; ++t) {
    // The loop stands with its bottom 50 below the feet: the ring lies on
    // the ground round them.
    Canvas c(140, 140);
    const double cx = 70, ground = 88, turn = 2 * kPi * t / kFrames;
    const Shape ring = subtract(ellipse(cx, ground, 52, 14), ellipse(cx, ground, 44, 9));
    c.fill(ring, withAlpha(look.colour, 150));
    for (int i = 0; i < 4; ++i) {
      const double a = turn + 2 * kPi * i / 4;
      const double x = cx + 48 * std::cos(a), y = ground + 12 * std::sin(a) - 30 - 20 * ((t + i) % 2);
      c.fill(circle(x, y, 5), withAlpha(shade(look.colour, 1.25), 220));
    }
    saveBoth(out, fmt::format("images/fight/eff/status/{}/{}.png", status.effect, t), c);
  }
}

// A burst of `rays` in `colour`, `size` across. The hit effects stand with
// their bottom 50 below the feet, so the burst's centre is 110 above the
// bottom: on the middle of the body.
void drawBurst(ImageWriter& out, const std::string& folder, Colour colour, int rays, double size) {
  constexpr int kFrames = 4;
  for (int t = 0; t < kFrames; ++t) {
    const int w = static_cast<int>(size);
    const int h = std::max(w, w / 2 + 110);
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h - 110.0, p = (t + 1.0) / kFrames;
    const int alpha = static_cast<int>(255 * (1 - 0.5 * p));
    c.fill(circle(cx, cy, w * 0.12 + w * 0.2 * p), withAlpha(kWhite, alpha));
    for (int i = 0; i < rays; ++i) {
      const double a = 2 * kPi * i / rays + 0.3 * t;
      const double r0 = w * 0.12, r1 = w * (0.25 + 0.22 * p);
      c.fill(convex({{cx + r0 * std::cos(a - 0.18), cy + r0 * std::sin(a - 0.18)},
                     {cx + r1 * std::cos(a), cy + r1 * std::sin(a)},
                     {cx + r0 * std::cos(a + 0.18), cy + r0 * std::sin(a + 0.18)}}),
             withAlpha(colour, alpha));
    }
    saveBoth(out, fmt::format("images/fight/eff/{}/{}.png", folder, t), c);
  }
}

void drawAuras(ImageWriter& out) {
  constexpr int kFrames = 4;
  for (int t = 0; t < kFrames; ++t) {
    // Over the figure: golden flames rising round it from 50 below its feet.
    Canvas up(150, 190);
    for (int i = 0; i < 5; ++i) {
      const double x = 25 + i * 25, base = 186;
      const double top = 40 + 30 * std::fabs(std::sin(t * 0.9 + i * 1.3));
      up.fill(convex({{x - 10, base}, {x + 10, base}, {x + 2, top}}), Colour{255, 200, 60, 110});
    }
    saveBoth(out, fmt::format("images/fight/eff/skill_u/{}.png", t), up);
    // Under it: a golden ring on the ground.
    Canvas down(170, 64);
    const Shape ring = ellipse(85, 32, 70 + 6 * (t % 2), 22 + 2 * (t % 2));
    down.fill(ring, Colour{255, 210, 80, 60});
    down.fill(border(ring, 4), Colour{255, 220, 100, 210});
    saveBoth(out, fmt::format("images/fight/eff/skill_d/{}.png", t), down);
  }
}

void drawDeath(ImageWriter& out) {
  constexpr int kFrames = 5;
  for (int t = 0; t < kFrames; ++t) {
    const double p = (t + 1.0) / kFrames;
    Canvas down(180, 70);
    const Shape dust = ellipse(90, 35, 30 + 55 * p, 10 + 22 * p);
    down.fill(dust, Colour{120, 110, 100, static_cast<int>(170 * (1 - p) + 30)});
    saveBoth(out, fmt::format("images/fight/eff/die_d/{}.png", t), down);
    Canvas up(120, 170);
    for (int i = 0; i < 3; ++i) {
      const double x = 40 + i * 20, y = 110 - 90 * p - i * 10;
      up.fill(circle(x + 8 * std::sin(p * 6 + i), y, 9 - 2 * p), Colour{220, 230, 255, static_cast<int>(220 * (1 - p * 0.7))});
    }
    saveBoth(out, fmt::format("images/fight/eff/die_u/{}.png", t), up);
  }
}

// ---- Interface ----

void drawButton(Canvas& c, platform::FontRasterizer& fonts, const std::string& text, Colour colour, bool pressed) {
  const double w = c.width(), h = c.height();
  const Shape shape = roundRect(2, 2, w - 2, h - 2, h * 0.3);
  const Colour face = pressed ? shade(colour, 0.75) : colour;
  c.fill(shape, shade(face, 0.5));
  c.fill(inset(shape, 3), [&](double, double y) { return y < h / 2 ? shade(face, 1.2) : face; });
  c.fill(border(shape, 2), kGold);
  drawOutlined(c, fonts, text, outlinedText(kCjkFont, h * 0.46, kWhite, shade(face, 0.35), 3), 0, pressed ? 2 : 0, w, h);
}

void drawBars(ImageWriter& out) {
  // The HP bar: a frame 84 x 6 whose inside (1 to 5 from the bottom) holds
  // the left cap (2 wide, at x 1), the middle (78 wide, scaled by the share of
  // HP) and the right cap.
  Canvas bg(84, 6);
  bg.fill(roundRect(0, 0, 84, 6, 2), Colour{20, 12, 8, 230});
  bg.fill(roundRect(1, 1, 83, 5, 1), Colour{70, 20, 20, 255});
  saveBoth(out, "images/fight/p/p-bg.png", bg);
  const Colour red{230, 50, 40, 255};
  Canvas left(2, 4);
  left.fill(roundRect(0, 0, 4, 4, 1), red);
  saveBoth(out, "images/fight/p/p-1.png", left);
  Canvas middle(78, 4);
  middle.fill(roundRect(-1, 0, 79, 4, 0), red);
  middle.fill(roundRect(-1, 0, 79, 1, 0), Colour{255, 140, 120, 255});
  saveBoth(out, "images/fight/p/p-2.png", middle);
  Canvas right(2, 4);
  right.fill(roundRect(-2, 0, 2, 4, 1), red);
  saveBoth(out, "images/fight/p/p-3.png", right);
}

void drawInfoBox(ImageWriter& out, platform::FontRasterizer& fonts) {
  Canvas bg(150, 50);
  const Shape box = roundRect(1, 1, 149, 49, 8);
  bg.fill(box, Colour{20, 20, 30, 210});
  bg.fill(border(box, 2), kGold);
  saveBoth(out, "images/fight/info/bg.png", bg);
  const struct {
    const char* name;
    const char* text;
    Colour colour;
  } labels[] = {{"images/fight/info/c1.png", "气血", {0, 255, 0, 255}}, {"images/fight/info/c2.png", "怒气", {0, 200, 200, 255}}};
  for (const auto& label : labels) {
    Canvas c(50, 20);
    drawOutlined(c, fonts, label.text, outlinedText(kCjkFont, 16, label.colour, kBlack, 2), 0, 0, 50, 20);
    saveBoth(out, label.name, c);
  }
}

// The number atlases: the cells ".", "/", "0" to "9" from left to right (the
// characters 46 to 57), the first two drawn as minus and plus. The phone's
// cells are 16 x 24 points (32 x 48 pixels), the pad's 32 x 49.
void drawNumbers(ImageWriter& out, platform::FontRasterizer& fonts) {
  const struct {
    const char* name;
    Colour fill, edge;
  } atlases[] = {{"images/fonts/number_cut.png", {255, 90, 50, 255}, {90, 10, 0, 255}},
                 {"images/fonts/number_add.png", {110, 255, 90, 255}, {10, 70, 0, 255}}};
  for (const auto& atlas : atlases) {
    for (int height : {48, 49}) {
      Canvas c(12 * 32, height);
      for (int cell = 0; cell < 12; ++cell) {
        const double x = cell * 32.0, mid = height / 2.0;
        if (cell < 2) {
          const Shape bar = roundRect(x + 6, mid - 3, x + 26, mid + 3, 2);
          const Shape sign = cell == 0 ? bar : unite(bar, roundRect(x + 13, mid - 10, x + 19, mid + 10, 2));
          c.fill(sign, atlas.edge);
          c.fill(inset(sign, 1.5), atlas.fill);
          continue;
        }
        drawOutlined(c, fonts, std::to_string(cell - 2), outlinedText(kLatinBold, 40, atlas.fill, atlas.edge, 4), x, 0, 32,
               height);
      }
      out.png(height == 48 ? std::string(atlas.name) : padName(atlas.name), c);
    }
  }
}

void drawSpeedButtons(ImageWriter& out, platform::FontRasterizer& fonts) {
  const char* names[] = {"常速", "快速", "极速"};
  for (int level = 1; level <= 3; ++level) {
    Canvas c(120, 48);
    const Shape shape = roundRect(2, 2, 118, 46, 14);
    c.fill(shape, Colour{30, 30, 40, 210});
    c.fill(border(shape, 2), kGold);
    for (int i = 0; i < level; ++i) {
      const double x = 12 + i * 11;
      c.fill(convex({{x, 14}, {x + 10, 24}, {x, 34}}), Colour{255, 210, 80, 255});
    }
    drawOutlined(c, fonts, names[level - 1], outlinedText(kCjkFont, 22, kWhite, kBlack, 2), 44, 0, 72, 48);
    saveBoth(out, fmt::format("images/fight/speed/speed_{}.png", level), c);
  }
  // The free speed-up badge.
  Canvas badge(30, 30);
  badge.fill(circle(15, 15, 14), Colour{200, 30, 30, 255});
  badge.fill(border(circle(15, 15, 14), 2), kWhite);
  saveBoth(out, "images/ui/timebox/freetime_bg.png", badge);
}

void drawBuffIcons(ImageWriter& out, platform::FontRasterizer& fonts) {
  const struct {
    int id;
    const char* text;
    Colour colour;
  } icons[] = {{2, "食", {230, 140, 50, 255}}, {3, "增", {120, 90, 230, 255}}};
  for (const auto& icon : icons) {
    Canvas c(44, 44);
    c.fill(circle(22, 22, 20), shade(icon.colour, 0.5));
    c.fill(circle(22, 22, 17), icon.colour);
    drawOutlined(c, fonts, icon.text, outlinedText(kCjkFont, 22, kWhite, kBlack, 2), 0, 0, 44, 44);
    saveBoth(out, fmt::format("images/fight/buff_icon/{}.png", icon.id), c);
  }
}

void drawResult(ImageWriter& out, platform::FontRasterizer& fonts) {
  // The panel: 620 x 240; the title hangs from its top, the buttons sit 80
  // below its centre and a defeat's tip 90 above its bottom.
  Canvas panel(620, 240);
  const Shape box = roundRect(2, 2, 618, 238, 22);
  // An opaque body: the battle must not show through the result.
  panel.fill(box, Colour{25, 20, 30, 255});
  panel.fill(border(box, 4), kGold);
  panel.fill(border(inset(box, 8), 1.5), withAlpha(kGold, 140));
  saveBoth(out, "images/ui/fight/fightBg.png", panel);
  const struct {
    const char* name;
    const char* text;
    Colour colour;
  } titles[] = {{"images/ui/fight/winner.png", "胜 利", {255, 200, 60, 255}},
                {"images/ui/fight/defeated.png", "失 败", {170, 170, 180, 255}}};
  for (const auto& title : titles) {
    Canvas c(300, 90);
    const Shape ribbon = convex({{0, 14}, {300, 14}, {280, 80}, {20, 80}});
    c.fill(ribbon, shade(title.colour, 0.35));
    c.fill(border(ribbon, 3), title.colour);
    drawOutlined(c, fonts, title.text, outlinedText(kCjkFont, 50, title.colour, kBlack, 4), 0, 10, 300, 74);
    saveBoth(out, title.name, c);
  }
  const struct {
    const char* base;
    const char* text;
    Colour colour;
  } buttons[] = {{"bt_ok", "确定", {60, 140, 60, 255}},
                 {"bt_again", "再战", {170, 60, 40, 255}},
                 {"bt_exit", "离开", {90, 90, 110, 255}},
                 {"bt_view", "回放", {50, 100, 170, 255}},
                 {"bt_send", "分享", {150, 110, 40, 255}}};
  for (const auto& button : buttons) {
    for (int pressed = 0; pressed < 2; ++pressed) {
      // 136 wide: a defeat's exit and view buttons side by side stay inside
      // the panel (view at the exit's width + 20 from the centre).
      Canvas c(136, 56);
      drawButton(c, fonts, button.text, button.colour, pressed == 1);
      saveBoth(out, fmt::format("images/ui/fight/{}_{}.png", button.base, pressed + 1), c);
    }
  }
  // The victory's view button is one picture, shown in a box 1.2 times its
  // size and scaled 1.2 when pressed.
  Canvas view(100, 44);
  drawButton(view, fonts, "回放", Colour{50, 100, 170, 255}, false);
  saveBoth(out, "images/ui/fight/bt_view.png", view);
}

void drawHeadFrame(ImageWriter& out) {
  // The frame round a side's head (the heads are 120 x 120), and the level
  // bar under it.
  Canvas frame(136, 136);
  const Shape box = roundRect(2, 2, 134, 134, 18);
  frame.fill(box, Colour{30, 25, 20, 160});
  frame.fill(border(box, 4), kGold);
  saveBoth(out, "images/ui/characterIcon/big.png", frame);
  Canvas bar(100, 26);
  const Shape band = roundRect(1, 1, 99, 25, 12);
  bar.fill(band, Colour{250, 220, 120, 255});
  bar.fill(border(band, 2), Colour{120, 80, 20, 255});
  saveBoth(out, "images/ui/button/bt_levelbar.png", bar);
}

// A particle description in the engine's property-list form.
std::string particleList(const std::map<std::string, double>& numbers, const std::string& texture) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : numbers) {
    if (value == std::floor(value) && std::fabs(value) < 1e9) {
      xml += fmt::format("\t<key>{}</key>\n\t<integer>{}</integer>\n", key, static_cast<long long>(value));
    } else {
      xml += fmt::format("\t<key>{}</key>\n\t<real>{}</real>\n", key, value);
    }
  }
  xml += fmt::format("\t<key>textureFileName</key>\n\t<string>{}</string>\n", texture);
  xml += "</dict>\n</plist>\n";
  return xml;
}

void drawParticles(ImageWriter& out, const World& world) {
  for (const std::string& name : world.particles) {
    if (name != "leaves.plist") {
      fmt::print(stderr, "{}: no particles are drawn for {}\n", kTool, name);
      out.ok = false;
      continue;
    }
    // Leaves drifting down from above the top edge of a pad screen
    // (1024 x 768 points; the phone halves what the Part says it halves).
    const std::map<std::string, double> numbers = {
        {"maxParticles", 40},          {"particleLifespan", 6},        {"particleLifespanVariance", 2},
        {"duration", -1},              {"angle", 250},                 {"angleVariance", 20},
        {"blendFuncSource", 770},      {"blendFuncDestination", 771},  {"startColorRed", 1},
        {"startColorGreen", 1},        {"startColorBlue", 1},          {"startColorAlpha", 1},
        {"finishColorRed", 1},         {"finishColorGreen", 1},        {"finishColorBlue", 1},
        {"finishColorAlpha", 0.2},     {"startParticleSize", 28},      {"startParticleSizeVariance", 10},
        {"finishParticleSize", 20},    {"finishParticleSizeVariance", 6},
        {"sourcePositionx", 512},      {"sourcePositiony", 800},       {"sourcePositionVariancex", 512},
        {"sourcePositionVariancey", 0}, {"emitterType", 0},            {"gravityx", -10},
        {"gravityy", -20},             {"speed", 90},                  {"speedVariance", 30},
        {"rotationStart", 0},          {"rotationStartVariance", 180}, {"rotationEnd", 360},
        {"rotationEndVariance", 180},  {"tangentialAcceleration", 0},  {"radialAcceleration", 0}};
    out.text("images/fight/particles/" + name, particleList(numbers, "leaf.png"));
  }
  Canvas leaf(32, 32);
  const Shape shape = intersect(circle(6, 26, 26), circle(26, 6, 26));
  leaf.fill(shape, Colour{200, 140, 40, 255});
  leaf.fill(polyline({{5, 27}, {27, 5}}, 1.5), Colour{120, 70, 20, 255});
  saveBoth(out, "images/fight/particles/leaf.png", leaf);
}

}  // namespace

void drawBundleEffects(ImageWriter& out, platform::FontRasterizer& fonts, const World& world) {
  for (const World::Status& status : world.statuses) {
    const StatusLook look = statusLook(status.effect);
    drawTip(out, fonts, "images/fight/eff/" + status.effect + ".png", look.text, look.colour);
    drawStatusLoop(out, status);
  }
  const struct {
    const char* code;
    const char* text;
    Colour colour;
  } tips[] = {{"ADD", "增益", {120, 255, 120, 255}}, {"BOK", "格挡", {140, 200, 255, 255}},
              {"COB", "连击", {255, 170, 60, 255}},  {"COT", "反击", {255, 120, 200, 255}},
              {"CPR", "暴击", {255, 70, 40, 255}},   {"MIS", "闪避", {230, 230, 230, 255}},
              {"PEN", "破甲", {200, 120, 255, 255}}};
  for (const auto& tip : tips) drawTip(out, fonts, fmt::format("images/fight/eff/{}.png", tip.code), tip.text, tip.colour);
  drawBurst(out, "hit", Colour{255, 240, 200, 255}, 8, 120);
  drawBurst(out, "cpr", Colour{255, 120, 30, 255}, 12, 150);
  drawBurst(out, "wreck", Colour{190, 110, 255, 255}, 6, 140);
  drawAuras(out);
  drawDeath(out);
}

void drawBundleInterface(ImageWriter& out, platform::FontRasterizer& fonts, const World& world) {
  drawBars(out);
  drawInfoBox(out, fonts);
  drawNumbers(out, fonts);
  drawSpeedButtons(out, fonts);
  drawBuffIcons(out, fonts);
  drawResult(out, fonts);
  drawHeadFrame(out);
  drawParticles(out, world);
}

}  // namespace battleimages
