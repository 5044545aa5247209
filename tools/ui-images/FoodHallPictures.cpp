// The food hall: the inn's wall and its counter, the food ticket, the two
// pay buttons (ingots, tickets), the leave button, the signs of choosing,
// serving and a full belly, the chopsticks, the empty bowl and, per dish of the sample world,
// the dish on its plate and its name on an upright plate.

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/ui-images/Pictures.h"

namespace uiimages {

namespace {

// One dish of the sample world; drawFoodHallPictures turns each entry into two pictures, the
// filled bowl and the name plate.
struct FoodHallDish {
  // Names the dish's folder under objs/, so ids must be unique: two dishes sharing one would be
  // given the same picture paths.
  int id;
  const char* name;
  // Fills the heap in the bowl; drawBowl also derives the heap's highlight and the food's surface
  // at the rim from it.
  Colour food;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// and references to its entries stay valid.
const std::vector<FoodHallDish>& foodHallDishes() {
  static const std::vector<FoodHallDish> dishes{
      {1, "阳春面", Colour{236, 214, 150}},
      {2, "红烧肉", Colour{150, 52, 30}},
      {3, "清蒸鱼", Colour{210, 200, 180}},
      {4, "八宝鸭", Colour{176, 110, 44}},
  };
  return dishes;
}

// The wall: warm wood panels with darker posts and two red lanterns.
void drawFoodHallWall(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  // Runs from {96, 58, 30} at the top edge to {136, 84, 44} at the bottom; halfway down the red is
  // 96 + 40 * 0.5 = 116.
  c.fill(roundRect(0, 0, w, h, 0), [h](double, double y) {
    const double t = y / h;
    return Colour{static_cast<int>(96 + 40 * t), static_cast<int>(58 + 26 * t), static_cast<int>(30 + 14 * t),
                  255};
  });
  // roundRect takes two opposite corners, not a corner and a size, hence x + 6 * u. On a canvas
  // 568 * u wide the posts start at 0, 96, ... 480 units, six in all.
  for (double x = 0; x < w; x += 96 * u) c.fill(roundRect(x, 0, x + 6 * u, h, 0), kWoodDark);
  c.fill(roundRect(0, h * 0.08, w, h * 0.08 + 5 * u, 0), kWoodDark);
  for (const double x : {0.22, 0.78}) {
    const Shape lantern = ellipse(w * x, h * 0.2, 14 * u, 18 * u);
    c.fill(lantern, Colour{200, 40, 30});
    c.fill(border(lantern, 1 * u), kGold);
  }
}

// The counter in front: a long wooden top edge over dark boards.
void drawFoodHallCounter(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(roundRect(0, 0, w, h, 0), kWood);
  c.fill(roundRect(0, 0, w, 8 * u, 0), kWoodLight);
  c.fill(roundRect(0, 8 * u, w, 10 * u, 0), kWoodDark);
  // The seams start at 12 * u, below the dark line that ends at 10 * u, so they don't cut into the
  // counter's edge.
  for (double x = 30 * u; x < w; x += 120 * u) c.fill(roundRect(x, 12 * u, x + 3 * u, h, 0), kWoodDark);
}

void drawFoodTicket(Canvas& c, platform::FontRasterizer& fonts, double u) {
  const double w = c.width(), h = c.height();
  const Shape paper = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 4 * u);
  c.fill(paper, Colour{236, 206, 120});
  c.fill(border(paper, 1.2 * u), Colour{150, 40, 30});
  c.fill(border(roundRect(5 * u, 5 * u, w - 5 * u, h - 5 * u, 2 * u), 0.8 * u), Colour{150, 40, 30});
  // The word is centred in the whole ticket; its size follows the height, while the frames' widths
  // follow u.
  c.text(fonts, "食券", centredText(kCjkFont, h * 0.42, Colour{150, 40, 30}), 0, 0, w, h);
}

void drawFoodHallSign(Canvas& c, platform::FontRasterizer& fonts, const std::string& text, Colour body,
                      double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, h * 0.3);
  c.fill(plate, withAlpha(body, 235));
  c.fill(border(plate, 1.2 * u), kGold);
  // The shadow has to be added to the style before the text call that uses it.
  platform::TextStyle style = centredText(kCjkFont, h * 0.52, kWhite);
  addShadow(style, Colour{0, 0, 0, 180}, 1 * u);
  c.text(fonts, text, style, 0, 0, w, h);
}

void drawChopsticks(Canvas& c, double u) {
  const double w = c.width(), h = c.height();
  c.fill(polyline({{w * 0.3, h * 0.04}, {w * 0.42, h * 0.96}}, 3 * u), Colour{90, 40, 20});
  c.fill(polyline({{w * 0.7, h * 0.04}, {w * 0.56, h * 0.96}}, 3 * u), Colour{90, 40, 20});
  // The gold tips are painted after the sticks, which would otherwise cover them.
  c.fill(polyline({{w * 0.31, h * 0.06}, {w * 0.33, h * 0.2}}, 3 * u), kGold);
  c.fill(polyline({{w * 0.69, h * 0.06}, {w * 0.67, h * 0.2}}, 3 * u), kGold);
}

// A bowl seen from the side; `food` heaped in it, or none for the empty
// bowl.
void drawBowl(Canvas& c, const Colour* food, double u) {
  const double w = c.width(), h = c.height();
  // The heap goes down first: the bowl painted next hides its lower part, so the food seems to sit
  // inside.
  if (food) {
    c.fill(ellipse(w / 2, h * 0.42, w * 0.4, h * 0.3), *food);
    c.fill(ellipse(w * 0.42, h * 0.34, w * 0.12, h * 0.08), shade(*food, 1.25));
  }
  // The rectangle keeps only the ellipse's lower half, from h * 0.45 down, which gives the bowl
  // its open top.
  const Shape bowl = intersect(ellipse(w / 2, h * 0.45, w * 0.48, h * 0.52), roundRect(0, h * 0.45, w, h, 0));
  c.fill(bowl, Colour{240, 240, 236});
  c.fill(border(bowl, 1 * u), Colour{70, 90, 140});
  // At this height the bowl is still wider than the band, about 0.05 to 0.95 of the width, so the
  // band stays within its sides.
  c.fill(roundRect(w * 0.1, h * 0.6, w * 0.9, h * 0.64, 0), Colour{70, 90, 140});
  // The opening comes last, over the bowl's straight upper edge: darkened food, or grey when the
  // bowl is empty.
  c.fill(ellipse(w / 2, h * 0.46, w * 0.48, h * 0.05), food ? shade(*food, 0.8) : Colour{200, 196, 186});
}

// Splits the name into characters, then gives each an equal row of the plate.
void drawDishName(Canvas& c, platform::FontRasterizer& fonts, const std::string& name, double u) {
  const double w = c.width(), h = c.height();
  const Shape plate = roundRect(1 * u, 1 * u, w - 1 * u, h - 1 * u, 3 * u);
  c.fill(plate, Colour{120, 24, 18, 240});
  c.fill(border(plate, 1 * u), kGold);
  // One character a line, top to bottom.
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < name.size();) {
    // The UTF-8 lead byte tells the length, so names may hold only ASCII and three-byte
    // characters: "阳春面" is nine bytes and gives three pieces. Without the cast, a signed char
    // would be negative here and never reach 0xE0.
    const std::size_t length = (static_cast<unsigned char>(name[i]) >= 0xE0) ? 3 : 1;
    characters.push_back(name.substr(i, length));
    i += length;
  }
  // Leaves 3 * u free at top and bottom. On a plate 26 by 84 units, three characters get (84 - 6)
  // / 3 = 26 units each and letters of 26 * 0.7 = 18.2; a longer name gets lower rows, and min
  // shrinks its letters to match.
  const double row = (h - 6 * u) / static_cast<double>(characters.size());
  for (std::size_t i = 0; i < characters.size(); ++i)
    c.text(fonts, characters[i], centredText(kCjkFont, std::min(row, w) * 0.7, kGold), 0,
           3 * u + row * static_cast<double>(i), w, row);
}

}  // namespace

void drawFoodHallPictures(Painter& p) {
  const std::string dir = "images/ui/foot/";
  p.both({dir + "bg-1.png", 568, 320, 1024, 768}, drawFoodHallWall);
  p.both({dir + "bg-2.png", 568, 60, 1024, 120}, drawFoodHallCounter);
  p.both({dir + "ticket.png", 70, 40, 105, 60}, [&p](Canvas& c, double u) { drawFoodTicket(c, p.fonts, u); });
  const Colour ingots{190, 130, 40};
  const Colour tickets{160, 50, 40};
  // The suffix is 1 for the normal look and 2 for the pressed one, as in pay1-1.png and
  // pay1-2.png.
  for (const bool pressed : {false, true}) {
    const std::string state = pressed ? "2" : "1";
    p.both({dir + "btn/pay1-" + state + ".png", 110, 36, 165, 54},
           [&p, pressed, ingots](Canvas& c, double u) {
             drawLabelButton(c, p.fonts, "元宝购买", ingots, pressed, u);
           });
    p.both({dir + "btn/pay2-" + state + ".png", 110, 36, 165, 54},
           [&p, pressed, tickets](Canvas& c, double u) {
             drawLabelButton(c, p.fonts, "食券购买", tickets, pressed, u);
           });
    p.both({dir + "btn/quit-" + state + ".png", 80, 32, 120, 48}, [&p, pressed](Canvas& c, double u) {
      drawLabelButton(c, p.fonts, "离开", Colour{110, 70, 40}, pressed, u);
    });
  }
  p.both({dir + "f-select.png", 150, 34, 225, 51}, [&p](Canvas& c, double u) {
    drawFoodHallSign(c, p.fonts, "请选择菜品", Colour{110, 60, 30}, u);
  });
  p.both({dir + "f-start.png", 150, 34, 225, 51}, [&p](Canvas& c, double u) {
    drawFoodHallSign(c, p.fonts, "上菜中……", Colour{60, 100, 50}, u);
  });
  p.both({dir + "f-full.png", 150, 34, 225, 51}, [&p](Canvas& c, double u) {
    drawFoodHallSign(c, p.fonts, "酒足饭饱", Colour{150, 50, 40}, u);
  });
  p.both({dir + "f-chopstick.png", 36, 100, 54, 150}, drawChopsticks);
  // The null food selects the empty bowl; the lambda is needed because drawBowl takes one more
  // argument than the callback passes.
  p.both({dir + "f-cup.png", 110, 70, 165, 105}, [](Canvas& c, double u) { drawBowl(c, nullptr, u); });
  for (const FoodHallDish& dish : foodHallDishes()) {
    const std::string folder = fmt::format("{}objs/{}/", dir, dish.id);
    const Colour food = dish.food;
    // The colour is captured by value, so the pointer given to drawBowl refers to the lambda's own
    // copy and not to a loop variable.
    p.both({folder + "foot.png", 110, 70, 165, 105}, [food](Canvas& c, double u) { drawBowl(c, &food, u); });
    const std::string name = dish.name;
    p.both({folder + "name.png", 26, 84, 39, 126},
           [&p, name](Canvas& c, double u) { drawDishName(c, p.fonts, name, u); });
  }
}

}  // namespace uiimages
